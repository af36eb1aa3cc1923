// Writing the per-user desktop entry, MIME types, icons and default openers.
#include "launchers/FileTypeRegistration.h"

#include "launchers/DesktopFiles.h"
#include "launchers/Spawn.h"
#include "platform/files/PrivateFolder.h"
#include "platform/text/Utf8.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace launchers {

namespace fs = std::filesystem;

namespace {

// Puts the desktop entries, MIME types and icons into the user's data folder and makes the program
// the default opener of the types that have none. RegisterFileTypes asks seenBySystem for a file
// first and, where no data dir has it, lets writeWhenDifferent compare and replace the user's
// copy; a tool runs only after a real write, so a repeated launch leaves matching files untouched.
// The entries come from entryWithExec, which puts the value built by ExecValue into the embedded
// text. The defaults come last, since they depend on the program's entry having been found or
// written.
fs::path envFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // A relative value counts as unset. With HOME unset or empty as well, XDG_DATA_HOME comes to
    // /tmp/.local/share.
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : "/tmp") / fallback;
}

// The fallback is chosen before the items are filtered, so it stands in only for an unset or empty
// variable. Empty and relative items are dropped and the order is kept: "/a::b:/c" gives /a and
// /c.
std::vector<fs::path> envList(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::string list = value && value[0] ? value : fallback;
    std::vector<fs::path> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ':');)
        if (!item.empty() && item[0] == '/')
            out.emplace_back(item);
    return out;
}

// A file that cannot be opened reads as empty text; ok, where given, tells it apart from a file
// that is really empty.
std::string readAll(const fs::path& path, bool* ok = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (ok)
        *ok = static_cast<bool>(in);
    std::ostringstream out;
    if (in)
        out << in.rdbuf();
    return out.str();
}

// True when path holds text afterwards; written tells whether it had to be written. home is the base
// folder path lies in ($XDG_DATA_HOME or $XDG_CONFIG_HOME): made as qvx5 makes it, 0700 with the
// folders missing above it, the folders below it with the usual mode.
bool writeWhenDifferent(const fs::path& home, const fs::path& path, std::string_view text, bool& written)
{
    written = false;
    bool there = false;
    // The test of there is needed beside the comparison: a missing file reads as empty and would
    // otherwise pass for an empty text that is already in place.
    if (readAll(path, &there) == text && there)
        return true;
    std::error_code ec;
    // No result is looked at here: without the folder the temporary file cannot be opened, and the
    // flush test below returns false.
    platform::files::makeFolderIn(home, path.parent_path());
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the target in one step; a reader sees the old text or the new one, not a part. The
    // process id keeps two launchers running at once from sharing a temporary file.
    const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing here brings a failed open or a full disk to light while the target is still
        // untouched; the stream's destructor would report nothing.
        if (!out.flush()) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    written = true;
    return true;
}

// An entry of ours with its Exec line made for program.
std::optional<std::string> entryWithExec(const char* name, std::string_view execName,
                                         const std::string& program, const std::string& fieldCode)
{
    const std::optional<std::string> value = ExecValue(program, fieldCode);
    if (!value)
        return std::nullopt;
    std::string entry(embeddedFile(name));
    // The text looked for is the whole embedded line with the line breaks around it,
    // "\nExec=Qvxm5W %f\n" for the program, so a key that merely ends in Exec does not match.
    std::string exec = "\nExec=" + std::string(execName);
    if (!fieldCode.empty())
        exec += " " + fieldCode;
    exec += "\n";
    const std::size_t at = entry.find(exec);
    if (at != std::string::npos)
        entry.replace(at, exec.size(), "\nExec=" + *value + "\n");
    return entry;
}

// Whether a mimeapps.list names a default for type in its [Default Applications] group.
bool namesDefault(const std::string& list, const std::string& type)
{
    std::stringstream in(list);
    bool inDefaults = false;
    for (std::string line; std::getline(in, line);) {
        // Without this, a list with CR LF line ends would not match the group header, and a key
        // with an empty value would seem to have one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Another group's header ends the group, so a type under [Added Associations] does not
            // count as a default.
            inDefaults = line == "[Default Applications]";
            continue;
        }
        // The '=' keeps a longer type name from matching. The length test asks for something after
        // it: "application/x-qvx5-master=" names no default.
        if (inDefaults && line.rfind(type + "=", 0) == 0 && line.size() > type.size() + 1)
            return true;
    }
    return false;
}

// The list with "type=qvx5.desktop;" added to its [Default Applications] group (made when missing).
std::string withDefault(const std::string& list, const std::string& type)
{
    const std::string entry = type + "=" + kDesktopEntryName + ";\n";
    const std::string header = "[Default Applications]\n";
    const std::size_t at = list.rfind(header, 0) == 0 ? 0 : list.find("\n" + header);
    if (at == std::string::npos) {
        std::string out = list;
        // A header joined to an unfinished last line would not be read as a group.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        return out + header + entry;
    }
    const std::size_t insert = at == 0 ? header.size() : at + 1 + header.size();
    return list.substr(0, insert) + entry + list.substr(insert);
}

// Waits for the tool to end. One that is not on PATH, ends on a signal or exits with a status
// other than 0 gives false; userCopy ignores that, so the written file stays.
bool runTool(const char* tool, const fs::path& folder)
{
    const SpawnResult r = Spawn(tool, {folder.string()}, true);
    return r.error == 0 && r.exitStatus && *r.exitStatus == 0;
}

// Whether the desktop sees relative (say "applications/qvx5.desktop") in one of its data dirs.
bool seenBySystem(const DesktopFolders& folders, const fs::path& relative)
{
    // An error while looking counts as not found, so the user gets a copy. Only the data dirs are
    // asked, not the user's own data folder.
    std::error_code ec;
    for (const fs::path& dir : folders.dataDirs)
        if (fs::exists(dir / relative, ec))
            return true;
    return false;
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment()
{
    DesktopFolders f;
    f.dataHome = envFolder("XDG_DATA_HOME", ".local/share");
    f.configHome = envFolder("XDG_CONFIG_HOME", ".config");
    f.dataDirs = envList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    f.configDirs = envList("XDG_CONFIG_DIRS", "/etc/xdg");
    return f;
}

std::optional<std::string> ExecValue(const std::string& program, const std::string& fieldCode)
{
    if (!platform::utf8::isValid(program))
        return std::nullopt;
    // The argument, quoted where it needs it.
    std::string quoted;
    bool needsQuotes = false;
    // Single bytes are enough: in valid UTF-8 the bytes of a longer character are 0x80 or above
    // and match none of the characters tested here.
    for (char c : program) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t' && c != '\r') || u == 0x7F || c == '%')
            return std::nullopt;
        if (std::string_view(" \t\n\r\"'\\><~|&;$*?#()`=").find(c) != std::string_view::npos)
            needsQuotes = true;
        // These four are also in the list above, so a backslash added here ends up inside quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = '"' + quoted + '"';
    // The string value: escapes for '\' and the characters that would end the line.
    std::string out;
    // This must come after the quoting, because a reader undoes the string escapes first. The path
    // /x/$a becomes "/x/\$a" and then "/x/\\$a".
    for (char c : quoted) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    // The field code stays outside the quotes, as an argument of its own, and skips the test that
    // refuses a '%' in the path.
    if (!fieldCode.empty())
        out += ' ' + fieldCode;
    return out;
}

std::optional<std::string> UserDesktopEntry(const std::string& launcherPath)
{
    // The name and field code must match the embedded Exec line, since entryWithExec searches for
    // exactly that text.
    return entryWithExec(kDesktopEntryName, "Qvxm5W", launcherPath, "%f");
}

std::optional<std::string> UserSupportEntry(const std::string& supportPath)
{
    return entryWithExec(kSupportEntryName, "Qvxm5Spt", supportPath, "");
}

RegistrationResult RegisterFileTypes(const DesktopFolders& folders, const fs::path& programFolder)
{
    RegistrationResult result;
    result.systemInstalled = true;
    std::error_code ec;
    bool written = false;
    // Returns true when the desktop can find the file, in a data dir or as the user's copy. The
    // data dirs are asked before the text, so a refused folder name matters only when an entry
    // would have to be written.
    const auto userCopy = [&](const fs::path& relative, const std::optional<std::string>& text,
                              const char* tool, const fs::path& toolFolder) {
        if (seenBySystem(folders, relative))
            return true;
        result.systemInstalled = false;
        const fs::path path = folders.dataHome / relative;
        if (!text) {
            result.folderRefused = true;
            return false;
        }
        if (!writeWhenDifferent(folders.dataHome, path, *text, written))
            return false;
        // When the copy already matched, no tool runs and the launch is not held up, as runTool
        // waits for its end.
        if (written) {
            result.written.push_back(path);
            if (tool)
                runTool(tool, toolFolder);
        }
        return true;
    };

    userCopy(fs::path("mime/packages") / kMimeFileName, std::string(embeddedFile(kMimeFileName)),
             "update-mime-database", folders.dataHome / "mime");
    // The results are dropped: an icon that cannot be written does not keep the entries from being
    // registered.
    for (const DesktopIcon& icon : kDesktopIcons)
        userCopy(fs::path("icons/hicolor/scalable") / icon.context / icon.file,
                 std::string(embeddedFile(icon.file)), nullptr, {});
    const fs::path applications = folders.dataHome / "applications";
    const fs::path support = programFolder / "Qvxm5Spt";
    if (fs::exists(support, ec))
        userCopy(fs::path("applications") / kSupportEntryName, UserSupportEntry(support.string()),
                 "update-desktop-database", applications);
    // A default may only name an entry the desktop can find.
    const bool entrySeen = userCopy(fs::path("applications") / kDesktopEntryName,
                                    UserDesktopEntry((programFolder / "Qvxm5W").string()),
                                    "update-desktop-database", applications);
    // A refused or unwritable entry leaves mimeapps.list as it is.
    if (!entrySeen)
        return result;

    // Our entry becomes the default opener only of a type that has none anywhere.
    std::vector<fs::path> lists{folders.configHome / "mimeapps.list",
                                folders.dataHome / "applications/mimeapps.list"};
    for (const fs::path& dir : folders.configDirs)
        lists.push_back(dir / "mimeapps.list");
    for (const fs::path& dir : folders.dataDirs)
        lists.push_back(dir / "applications/mimeapps.list");
    std::vector<std::string> texts;
    for (const fs::path& list : lists)
        texts.push_back(readAll(list));
    // The first text is the user's own list, the only one that is changed. The additions gather in
    // user and are written once.
    std::string user = texts.front();
    for (const char* type : kFileTypes) {
        bool named = false;
        // A default in a system list counts as much as one in the user's list and is not
        // overridden.
        for (const std::string& text : texts)
            named = named || namesDefault(text, type);
        if (!named) {
            user = withDefault(user, type);
            result.defaultsSet.emplace_back(type);
        }
    }
    if (!result.defaultsSet.empty() && writeWhenDifferent(folders.configHome, lists.front(), user, written) &&
        written)
        result.written.push_back(lists.front());
    return result;
}

} // namespace launchers
