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

    bool fileGiven = false;   // some argument is not a switch (does not start with '-')
    std::string fileText;     // the whole argument text, one quote removed at each end; after a
                              // crash-reopen marker, the text after it
    bool crashReopen = false; // the text began with kCrashReopenMarker (case-sensitive)
    std::optional<framework::FileKind>
        newFileKind;            // the text is kNewEstimateMarker or kNewMasterMarker (any case)
    bool developerMode = false; // the whole argument text is exactly "-EDIT"

    // args are the arguments after the program name, UTF-8. The text the checks look at is the
    // arguments joined with single blanks (the raw tail of the original command line).
    static StartupCommandLine Parse(const std::vector<std::string>& args);
};

} // namespace app
