// Installing the external-character font.
#include "support/model/EudcInstall.h"

#include "platform/files/PrivateFolder.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "support/model/InstallRun.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace support {

namespace fs = std::filesystem;
using platform::Format;
using platform::shell::CopyResult;

namespace {

// A relative value of the variable is ignored, as if it were unset. The fallback is then joined to
// HOME, or to /tmp when HOME is unset or empty, so the result is an absolute path whenever HOME is
// one.
fs::path xdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : "/tmp") / fallback;
}

// The families the program draws Japanese text with (print::FontTable).
constexpr const char* kJapaneseFaces[] = {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"};

// Quotes are left as they are, because the result goes only into element text and not into an
// attribute value.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct EudcFile
{
    const char* name;  // on the disc (any case) and in the font folder
    const char* shown; // in the messages
    bool required;     // the font itself; the editor's file goes along only where the disc has it
};
constexpr EudcFile kEudcFiles[] = {
    {kEudcEditorFile, "EUDC.EUF", false},
    {kEudcFontFile, kEudcFontShown, true},
};

} // namespace

std::string MakeBackupName(const std::string& path, const std::function<bool(const std::string&)>& exists)
{
    std::string name;
    for (int n = 0; n <= 99; ++n) {
        // name lives outside the loop so that the last candidate tried, the one ending in 99, is
        // still there to return when every name is taken.
        name = path + std::to_string(n);
        if (!exists(name))
            break;
    }
    return name;
}

fs::path UserFontFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "fonts" / "qvx5";
}

fs::path FontConfigFile()
{
    // fontconfig reads from conf.d only files whose names start with a digit and end in .conf, so
    // both ends of this name matter.
    return xdgFolder("XDG_CONFIG_HOME", ".config") / "fontconfig" / "conf.d" / "60-qvx5-eudc.conf";
}

std::string FontConfigText(const std::string& family)
{
    std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written by the Quovex support tool: the external characters of the Japanese faces. -->\n"
        "<fontconfig>\n";
    for (const char* face : kJapaneseFaces) {
        text += "  <alias binding=\"weak\">\n";
        text += Format("    <family>%s</family>\n", face);
        // The family comes out of a font file and may hold characters that XML reserves, so it is
        // escaped; the faces are constants above and need no escaping.
        text += Format("    <accept><family>%s</family></accept>\n", xmlEscaped(family).c_str());
        text += "  </alias>\n";
    }
    text += "</fontconfig>\n";
    return text;
}

bool WriteWhenDifferent(const fs::path& path, const std::string& text, bool* changed)
{
    if (changed)
        *changed = false;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            // An identical file is left untouched, with changed still false, and counts as
            // success.
            if (old.str() == text)
                return true;
        }
    }
    std::error_code ec;
    // The result is not looked at here: if the folder could not be made, opening the temporary
    // file in it fails and the check after the flush returns false.
    platform::files::makeFolderIn(xdgFolder("XDG_CONFIG_HOME", ".config"), path.parent_path());
    // The temporary file is in the target's own folder because a rename can replace a file in one
    // step only within one file system. The process id keeps two running copies of the tool from
    // writing to the same temporary file.
    const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // A full disk may show only when the buffered text is written out, so the flush has to
        // come before the stream is tested.
        out.flush();
        if (!out) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    if (changed)
        *changed = true;
    return true;
}

std::optional<std::string> SystemFontTools::familyOf(const fs::path& fontFile)
{
    QProcess scan;
    scan.start(QStringLiteral("fc-scan"),
               {QStringLiteral("--format=%{family[0]}"), QString::fromStdString(fontFile.string())});
    // A program that cannot be started also ends here, since the wait then returns false. The wait
    // blocks the caller for up to 30 seconds.
    if (!scan.waitForFinished(30000) || scan.exitStatus() != QProcess::NormalExit || scan.exitCode() != 0)
        return std::nullopt;
    const QString family = QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
    if (family.isEmpty())
        return std::nullopt;
    return family.toStdString();
}

bool SystemFontTools::refreshCache(const fs::path& folder)
{
    QProcess cache;
    cache.start(QStringLiteral("fc-cache"), {QString::fromStdString(folder.string())});
    // This blocks the caller for up to two minutes. Running out of time counts as a failure, just
    // like a non-zero exit code.
    return cache.waitForFinished(120000) && cache.exitStatus() == QProcess::NormalExit &&
           cache.exitCode() == 0;
}

std::optional<fs::path> EudcSourceOn(const fs::path& volume)
{
    LocalFiles files;
    // FindNoCase returns a path even when nothing matches, so isFile decides. The folder is
    // returned rather than the file, because CopyEudcFiles looks up each name in it again.
    if (files.isFile(FindNoCase(files, volume, kEudcFontFile)))
        return volume;
    return std::nullopt;
}

// The tools and the prompter are kept as references and must outlive this object; the paths are
// its own.
EudcInstall::EudcInstall(fs::path sourceFolder, fs::path fontFolder, fs::path configFile, FontTools& tools,
                         framework::Prompter& prompter)
    : m_sourceFolder(std::move(sourceFolder)), m_fontFolder(std::move(fontFolder)),
      m_configFile(std::move(configFile)), m_tools(tools), m_prompter(prompter)
{
}

bool EudcInstall::CopyEudcFiles()
{
    bool ok = true;
    std::error_code ec;
    platform::files::makeFolderIn(xdgFolder("XDG_DATA_HOME", ".local/share"), m_fontFolder);
    LocalFiles files;
    for (const EudcFile& file : kEudcFiles) {
        // Only the optional editor file is skipped when it is missing. A missing font goes on to
        // the copy below, so its absence is reported as a failed copy instead of passing
        // unnoticed.
        const fs::path source = FindNoCase(files, m_sourceFolder, file.name);
        if (!file.required && !files.isFile(source))
            continue;
        const fs::path destination = m_fontFolder / file.name;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing copy. The test for a free backup name below works the same way.
        if (fs::exists(fs::symlink_status(destination, ec))) {
            const std::string backup = MakeBackupName(destination.string(), [](const std::string& name) {
                std::error_code e;
                return fs::exists(fs::symlink_status(name, e));
            });
            // Without its backup the existing copy is kept: it may be the only one left.
            if (platform::shell::copyFileChecked(destination, backup, false) != CopyResult::Copied) {
                m_prompter.MessageBox(Format(kEudcBackupFailedText, file.shown), kEudcErrorCaption);
                ok = false;
                continue;
            }
        }
        // The new copy replaces the old in one rename, so no delete comes before it.
        if (platform::shell::copyFileChecked(source, destination, false) != CopyResult::Copied) {
            m_prompter.MessageBox(Format(kEudcCopyFailedText, file.shown), kEudcErrorCaption);
            ok = false;
        }
    }
    return ok;
}

bool EudcInstall::InstallEudcFont(bool& needRestart)
{
    if (!CopyEudcFiles())
        return false;
    // Set before the configuration and the cache are tried, so the caller learns of the new font
    // files even when a later step fails. When the copy fails it is left unchanged, so the caller
    // must give it a starting value.
    needRestart = true;
    // A font whose name cannot be read does not stop the install; the configuration then names the
    // family "EUDC".
    const std::string family = m_tools.familyOf(m_fontFolder / kEudcFontFile).value_or("EUDC");
    if (!WriteWhenDifferent(m_configFile, FontConfigText(family))) {
        m_prompter.MessageBox(Format(kEudcConfigFailedText, m_configFile.c_str()), kEudcErrorCaption);
        return false;
    }
    // The cache is rebuilt even when the configuration file was already right, because the font
    // files themselves have just been replaced.
    if (!m_tools.refreshCache(m_fontFolder)) {
        m_prompter.MessageBox(Format(kEudcCacheFailedText, m_fontFolder.c_str()), kEudcErrorCaption);
        return false;
    }
    m_prompter.MessageBox(kEudcDoneText, kEudcInstallCaption);
    return true;
}

} // namespace support
