// The command line of the program as the start-up reads it: a file to open, the crash-reopen
// marker, the new-estimate and new-master markers, and the developer switch "-EDIT".
#pragma once

#include "framework/core/FileKind.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct StartupCommandLine
{
    // The markers, followed directly by a path (crash reopen) or standing alone (new files).
    static constexpr const char* kCrashReopenMarker = "ERR_FILE_OPEN_FILE.QV1_DMY";
    static constexpr const char* kNewEstimateMarker = "NEW_MAKE_EST_FILE.QV1_DMY";
    static constexpr const char* kNewMasterMarker = "NEW_MAKE_MST_FILE.QV1_DMY";
    static constexpr const char* kDeveloperSwitch = "-EDIT";
    static constexpr const char* kEndOfSwitches = "--";

    bool fileGiven = false;   // some name was given
    std::string fileText;     // the names as given, joined with single blanks (one name: itself, quotes
                              // and all); after a crash-reopen marker, the text after it
    bool crashReopen = false; // the text began with kCrashReopenMarker (case-sensitive)
    std::optional<framework::FileKind>
        newFileKind;                          // the text is kNewEstimateMarker or kNewMasterMarker (any case)
    bool developerMode = false;               // the whole command line is exactly "-EDIT"
    std::vector<std::string> unknownSwitches; // the switches that are not "-EDIT", in their order

    // args are the arguments after the program name, UTF-8, as the program was given them. An argument
    // that begins with '-' (longer than "-") is a switch, up to "--": every argument after it is a name.
    static StartupCommandLine Parse(const std::vector<std::string>& args);

    // The arguments of the program: those Qt left (it takes its own options, "-style" and the like, out
    // of the command line) up to the first "--", then the original ones after it, which are names even
    // where one looks like an option of Qt's.
    static std::vector<std::string> ProgramArguments(const std::vector<std::string>& original,
                                                     const std::vector<std::string>& leftByQt);

    // The message about unknownSwitches (empty when there are none).
    std::string UnknownSwitchText() const;
};

} // namespace app
