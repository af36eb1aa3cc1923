// Reading the start-up command line.
#include "app/core/StartupCommandLine.h"

#include <cstring>
#include <strings.h>

namespace app {

StartupCommandLine StartupCommandLine::Parse(const std::vector<std::string>& args)
{
    StartupCommandLine c;
    std::string tail;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i > 0)
            tail += ' ';
        tail += a;
        if (!a.empty() && a[0] != '-')
            c.fileGiven = true;
    }
    c.developerMode = tail == "-EDIT";
    if (!c.fileGiven)
        return c;

    std::string text = tail;
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    const std::size_t markerLength = std::strlen(kCrashReopenMarker);
    if (text.compare(0, markerLength, kCrashReopenMarker) == 0) {
        c.crashReopen = true;
        text.erase(0, markerLength);
    } else if (::strcasecmp(text.c_str(), kNewEstimateMarker) == 0) {
        c.newFileKind = framework::FileKind::Estimate;
    } else if (::strcasecmp(text.c_str(), kNewMasterMarker) == 0) {
        c.newFileKind = framework::FileKind::Master;
    }
    c.fileText = text;
    return c;
}

} // namespace app
