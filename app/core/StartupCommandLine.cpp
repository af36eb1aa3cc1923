// Reading the start-up command line.
#include "app/core/StartupCommandLine.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace app {

// Sorts the arguments into switches and name parts, then looks for a marker in the joined name.
// Markers are tested only after joining, so the text decides and not a single argument.
// ProgramArguments prepares the list that Parse can read, and UnknownSwitchText turns the switches
// Parse collected into a message.
StartupCommandLine StartupCommandLine::Parse(const std::vector<std::string>& args)
{
    StartupCommandLine c;
    std::string text;
    bool namesOnly = false;
    for (const std::string& a : args) {
        if (!namesOnly && a == kEndOfSwitches) {
            namesOnly = true;
        } else if (!namesOnly && a.size() > 1 && a[0] == '-') {
            if (a != kDeveloperSwitch)
                c.unknownSwitches.push_back(a);
        } else if (!a.empty()) {
            if (c.fileGiven)
                text += ' ';
            text += a;
            c.fileGiven = true;
        }
    }
    // "-EDIT" beside any other argument is neither reported as unknown nor turns the mode on.
    c.developerMode = args.size() == 1 && args.front() == kDeveloperSwitch;
    if (!c.fileGiven)
        return c;

    const std::size_t markerLength = std::strlen(kCrashReopenMarker);
    // A text shorter than the marker simply compares unequal.
    if (text.compare(0, markerLength, kCrashReopenMarker) == 0) {
        c.crashReopen = true;
        text.erase(0, markerLength);
    } else if (::strcasecmp(text.c_str(), kNewEstimateMarker) == 0) {
        // The whole text must match, so a marker with a path behind it stays an ordinary name;
        // fileText keeps the marker.
        c.newFileKind = framework::FileKind::Estimate;
    } else if (::strcasecmp(text.c_str(), kNewMasterMarker) == 0) {
        c.newFileKind = framework::FileKind::Master;
    }
    c.fileText = text;
    return c;
}

std::vector<std::string> StartupCommandLine::ProgramArguments(const std::vector<std::string>& original,
                                                              const std::vector<std::string>& leftByQt)
{
    // This copy stops before "--" and the one below starts with it, so the separator appears once:
    // {"-x", "--"} left from {"-x", "--", "-reverse"} gives all three again.
    std::vector<std::string> out(leftByQt.begin(),
                                 std::find(leftByQt.begin(), leftByQt.end(), kEndOfSwitches));
    const auto end = std::find(original.begin(), original.end(), kEndOfSwitches);
    if (end != original.end())
        out.insert(out.end(), end, original.end());
    return out;
}

std::string StartupCommandLine::UnknownSwitchText() const
{
    if (unknownSwitches.empty())
        return {};
    std::string listed;
    for (const std::string& s : unknownSwitches)
        listed += "「" + s + "」";
    return "コマンドラインの " + listed +
           " は使えないスイッチです。無視して起動します。\n"
           "名前が「-」で始まるファイルを開くときは、「./" +
           unknownSwitches.front() + "」または「-- " + unknownSwitches.front() +
           "」のように指定してください。";
}

} // namespace app
