// Writing the per-user desktop entry, MIME types, icons and default openers.
#include "launchers/FileTypeRegistration.h"

#include "launchers/DesktopFiles.h"
#include "launchers/Spawn.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace launchers {

namespace fs = std::filesystem;

namespace {

fs::path envFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : "/tmp") / fallback;
}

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

// True when path holds text afterwards; written tells whether it had to be written.
bool writeWhenDifferent(const fs::path& path, std::string_view text, bool& written)
{
    written = false;
    bool there = false;
    if (readAll(path, &there) == text && there)
        return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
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

// An argument of the Exec key: quoted when it needs it, '"', '`', '$' and '\' escaped inside the
// quotes; then, as for any string value, '\' doubled; '%' doubled for the field codes.
std::string execArgument(const std::string& arg)
{
    std::string quoted;
    bool needsQuotes = false;
    for (char c : arg) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`=").find(c) != std::string_view::npos)
            needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = '"' + quoted + '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out;
}

// Whether a mimeapps.list names a default for type in its [Default Applications] group.
bool namesDefault(const std::string& list, const std::string& type)
{
    std::stringstream in(list);
    bool inDefaults = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == "[Default Applications]";
            continue;
        }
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
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        return out + header + entry;
    }
    const std::size_t insert = at == 0 ? header.size() : at + 1 + header.size();
    return list.substr(0, insert) + entry + list.substr(insert);
}

bool runTool(const char* tool, const fs::path& folder)
{
    const SpawnResult r = Spawn(tool, {folder.string()}, true);
    return r.error == 0 && r.exitStatus && *r.exitStatus == 0;
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment(const fs::path& launcherFolder)
{
    DesktopFolders f;
    f.dataHome = envFolder("XDG_DATA_HOME", ".local/share");
    f.configHome = envFolder("XDG_CONFIG_HOME", ".config");
    if (!launcherFolder.empty())
        f.dataDirs.push_back(launcherFolder.parent_path() / "share");
    for (fs::path& dir : envList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        f.dataDirs.push_back(std::move(dir));
    f.configDirs = envList("XDG_CONFIG_DIRS", "/etc/xdg");
    return f;
}

std::string UserDesktopEntry(const std::string& launcherPath)
{
    std::string entry(embeddedFile(kDesktopEntryName));
    const std::string exec = "Exec=Qvxm5W %f";
    const std::size_t at = entry.find(exec);
    if (at != std::string::npos)
        entry.replace(at, exec.size(), "Exec=" + execArgument(launcherPath) + " %f");
    return entry;
}

RegistrationResult RegisterFileTypes(const DesktopFolders& folders, const std::string& launcherPath)
{
    RegistrationResult result;
    std::error_code ec;
    for (const fs::path& dir : folders.dataDirs) {
        if (fs::exists(dir / "applications" / kDesktopEntryName, ec) &&
            fs::exists(dir / "mime/packages" / kMimeFileName, ec)) {
            result.systemInstalled = true;
            break;
        }
    }

    if (!result.systemInstalled) {
        bool written = false;
        const fs::path mime = folders.dataHome / "mime/packages" / kMimeFileName;
        if (writeWhenDifferent(mime, embeddedFile(kMimeFileName), written) && written) {
            result.written.push_back(mime);
            runTool("update-mime-database", folders.dataHome / "mime");
        }
        const fs::path entry = folders.dataHome / "applications" / kDesktopEntryName;
        if (writeWhenDifferent(entry, UserDesktopEntry(launcherPath), written) && written) {
            result.written.push_back(entry);
            runTool("update-desktop-database", folders.dataHome / "applications");
        }
        for (const DesktopIcon& icon : kDesktopIcons) {
            const fs::path path = folders.dataHome / "icons/hicolor/scalable" / icon.context / icon.file;
            if (writeWhenDifferent(path, embeddedFile(icon.file), written) && written)
                result.written.push_back(path);
        }
    }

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
    std::string user = texts.front();
    for (const char* type : kFileTypes) {
        bool named = false;
        for (const std::string& text : texts)
            named = named || namesDefault(text, type);
        if (!named) {
            user = withDefault(user, type);
            result.defaultsSet.emplace_back(type);
        }
    }
    if (!result.defaultsSet.empty()) {
        bool written = false;
        if (writeWhenDifferent(lists.front(), user, written) && written)
            result.written.push_back(lists.front());
    }
    return result;
}

} // namespace launchers
