# Helpers shared by every folder's CMakeLists.txt.

# Warnings are errors in our own code.
function(qvx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # GCC 12 reports false -Wrestrict warnings inside std::string at -O2 and above (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# qvx_add_library(<name> [HEADLESS] [SHARED] SOURCES ... )
# One library per folder; includes are by path from the source root.
# HEADLESS libraries may never link Qt Widgets, directly or through another of our targets:
# the check runs once every folder has been read.
function(qvx_add_library name)
  cmake_parse_arguments(ARG "HEADLESS;SHARED" "" "SOURCES" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  qvx_warnings(${name})
  if(ARG_HEADLESS)
    set_property(GLOBAL APPEND PROPERTY QVX_HEADLESS_TARGETS ${name})
  endif()
endfunction()

# qvx_add_tests(<name> [GUI] SOURCES ... LIBS ...)
# One GoogleTest executable per folder. GUI tests get a QApplication on the offscreen platform.
# Every test process runs with fresh temporary XDG folders and HOME (see testsupport/).
function(qvx_add_tests name)
  if(NOT QVX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qvx_warnings(${name})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE testsupport_guimain ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE testsupport_main ${ARG_LIBS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testsupport/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

function(_qvx_collect_links target out)
  set(seen ${${out}})
  if(target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  if(TARGET ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      if(lib AND NOT lib MATCHES "NOTFOUND$" AND NOT lib MATCHES "^\\$<")
        _qvx_collect_links(${lib} seen)
      endif()
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_qvx_check_headless)
  get_property(targets GLOBAL PROPERTY QVX_HEADLESS_TARGETS)
  foreach(t IN LISTS targets)
    set(all "")
    _qvx_collect_links(${t} all)
    foreach(lib IN LISTS all)
      if(lib MATCHES "Qt6::Widgets|Qt::Widgets|Qt6::PrintSupport|Qt::PrintSupport")
        message(FATAL_ERROR "${t} is headless and must not link ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qvx_check_headless)

# qvx_embed_files(<target> <namespace> <header-name> FILES ...)
# Compiles text files (SQL seeds, key tables, first-run profile) into <target> as
# std::string_view constants looked up by file name.
function(qvx_embed_files target ns header)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(cpp ${gen_dir}/${target}_embedded.cpp)
  set(abs_files "")
  foreach(f IN LISTS ARG_FILES)
    list(APPEND abs_files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DOUT=${cpp} -DNS=${ns} -DHEADER=${header} "-DFILES=${abs_files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${abs_files} ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding files into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
