// The install run and its file operations.
#include "support/model/InstallRun.h"

#include "platform/text/Format.h"
#include "settings/WriteAccess.h"

#include <QStorageInfo>
#include <QString>
#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace support {

namespace fs = std::filesystem;
using framework::IDCANCEL;
using framework::IDNO;
using framework::IDOK;
using platform::Format;
using platform::shell::CopyResult;

namespace {

// A list names a few hundred files; anything far larger is not a list.
constexpr std::uint64_t kMaxListBytes = 16u << 20;

// Only the ASCII letters are folded, so "COPYFILE.LST" equals "CopyFile.Lst". The bytes of other
// UTF-8 characters lie outside A-Z and are compared exactly.
bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// --- LocalFiles ---

bool LocalFiles::exists(const fs::path& path)
{
    std::error_code ec;
    // The link itself is examined, so a dangling link exists here although isFile, which follows
    // links, says no. A copy therefore sees that the name is taken.
    return fs::exists(fs::symlink_status(path, ec));
}

bool LocalFiles::isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> LocalFiles::entries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // Both the opening and each step report through ec, so an unreadable folder gives an empty or
    // shortened list instead of an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

std::optional<std::uint64_t> LocalFiles::fileSize(const fs::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

std::optional<std::uint64_t> LocalFiles::freeSpace(const fs::path& folder)
{
    return platform::shell::freeSpace(folder);
}

std::string LocalFiles::volumeOf(const fs::path& path)
{
    fs::path p = path;
    std::error_code ec;
    // The destination may not have been made yet, so the nearest existing ancestor is asked
    // instead: for /home/u/a/b with only /home/u present, that is /home/u. The comparison with the
    // parent stops the climb at the root.
    while (!fs::exists(p, ec) && p.has_parent_path() && p.parent_path() != p)
        p = p.parent_path();
    const QStorageInfo info(QString::fromStdString(p.string()));
    return info.isValid() ? info.rootPath().toStdString() : p.string();
}

bool LocalFiles::makeFolders(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories returns false for a folder that is already there, so success is judged by
    // whether the folder exists afterwards.
    return fs::is_directory(folder, ec);
}

std::optional<std::string> LocalFiles::readFile(const fs::path& path, std::uint64_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    // The last, short block makes read fail but still leaves a count: a file of 5000 bytes arrives
    // as 4096 and then 904, and the next round gets 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after every block, so a huge file is given up at most one block past the limit
        // rather than read to its end.
        if (bytes.size() > maxBytes)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool LocalFiles::staysInside(const fs::path& folder, const fs::path& path)
{
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and accepts a tail that
    // does not. A link within the folder that leads out of it is thus noticed, and a file still to
    // be copied can be tested too.
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const fs::path rel = resolved.lexically_relative(base);
    // With /a/b as the folder, /a/b/c gives "c" and passes, /a/x gives "../x" and is refused, and
    // the folder itself gives "." and is refused.
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

CopyResult LocalFiles::copy(const fs::path& src, const fs::path& dst, CopyMode mode)
{
    if (mode == CopyMode::ReplaceIntoTrash)
        return platform::shell::copyFileReplacingIntoTrash(src, dst);
    return platform::shell::copyFileChecked(src, dst, mode == CopyMode::New);
}

bool LocalFiles::giveNewFileMode(const fs::path& path)
{
    // These are the rights a newly made file would get: with a umask of 022 the mode becomes 0644,
    // which lets the owner write to a file that was read-only on the disc.
    return ::chmod(path.c_str(), 0666 & ~static_cast<mode_t>(CurrentUmask())) == 0;
}

fs::path LocalFiles::folderRefusing(const fs::path& path)
{
    const fs::path folder = settings::ExistingFolderFor(path);
    // An empty result means that no folder is to blame: either no existing folder was found or the
    // one found can be written to.
    return folder.empty() || settings::CanWriteInFolder(folder) ? fs::path() : folder;
}

unsigned CurrentUmask()
{
    // Read without changing it: another thread may be making a file at this moment.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                // The value is octal text after a tab, which stoul skips: "0022" read with base 8
                // gives 022. A value that cannot be parsed leaves the loop for the fallback below.
                return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
            } catch (const std::exception&) {
                break;
            }
        }
    }
    // umask returns the old mask only while setting a new one, so without the line in /proc it is
    // set for a moment and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<unsigned>(mask) & 0777;
}

// --- the disc ---

DiscFolders::DiscFolders(VolumeSource& source, Chooser choose) : m_source(source), m_choose(std::move(choose))
{
}

void DiscFolders::add(const fs::path& folder)
{
    // Folders are compared as spelled, so two spellings of the same folder are both kept.
    if (!folder.empty() && std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
        m_folders.push_back(folder);
}

fs::path DiscFolders::choose(const std::string& title)
{
    // Without a chooser the answer is an empty path, which FindOnDisc treats like a dialog that
    // was cancelled.
    return m_choose ? m_choose(title) : fs::path();
}

std::vector<fs::path> DiscFolders::volumes()
{
    // Folders added earlier come first and so win over the volumes of m_source when both hold what
    // is wanted. The source is asked anew on each call.
    std::vector<fs::path> all = m_folders;
    for (fs::path& volume : m_source.volumes())
        if (std::find(all.begin(), all.end(), volume) == all.end())
            all.push_back(std::move(volume));
    return all;
}

std::optional<fs::path>
DiscFolders::findOnVolumes(const std::function<std::optional<fs::path>(const fs::path&)>& holds)
{
    for (const fs::path& volume : volumes())
        if (std::optional<fs::path> found = holds(volume))
            return found;
    return std::nullopt;
}

std::optional<fs::path>
FindOnDisc(DiscFolders& discs, framework::Prompter& prompter, const DiscPrompt& prompt, bool askFirst,
           const std::function<std::optional<fs::path>(const fs::path& volume)>& holds)
{
    // holds both tests a volume and names the result, so the path returned may be a folder inside
    // the volume. The search is repeated after each OK, since the user may have changed the disc
    // meanwhile.
    const auto look = [&] { return discs.findOnVolumes(holds); };
    if (!askFirst)
        if (std::optional<fs::path> found = look())
            return found;
    for (;;) {
        if (prompter.MessageBox(prompt.text, prompt.caption,
                                framework::MB_OKCANCEL | framework::MB_ICONEXCLAMATION) == IDCANCEL)
            return std::nullopt;
        if (std::optional<fs::path> found = look())
            return found;
        // No disc: a folder may stand for it.
        const fs::path folder = discs.choose(prompt.chooseTitle);
        // Cancelling the folder dialog only leads back to the question; Cancel in the question
        // itself is what ends the search.
        if (folder.empty())
            continue;
        if (std::optional<fs::path> found = holds(folder)) {
            // A folder is remembered only once it has proved to hold the wanted file, so a wrong
            // choice is not searched again, while a right one also serves later disc changes.
            discs.add(folder);
            return found;
        }
        prompter.MessageBox(Format(kNotInFolderText, folder.c_str(), prompt.wanted.c_str()), prompt.caption,
                            framework::MB_ICONEXCLAMATION);
    }
}

// --- the run ---

std::string PercentText(int pos, int lower, int upper)
{
    // A list without files gives an empty range; this counts as finished and keeps the division
    // below from dividing by zero.
    if (upper <= lower)
        return "100%";
    // The product is formed in long long because a large position times 100 may not fit an int.
    // Position 3 in a range of 0 to 8 gives 300 / 8 = 37.
    int value = static_cast<int>(static_cast<long long>(pos - lower) * 100 / (upper - lower));
    // Exactly 100 is kept, while a value beyond it wraps round: 250 is shown as 50%.
    if (value != 100)
        value %= 100;
    return Format("%d%c", value, '%');
}

fs::path FindNoCase(InstallFiles& files, const fs::path& folder, const std::string& relative)
{
    fs::path at = folder;
    bool found = true;
    for (const fs::path& part : fs::path(relative)) {
        const std::string name = part.string();
        if (name.empty())
            continue;
        // The exact spelling is tried first and the folder is listed only when that fails. Once a
        // part has no match, the remaining parts are appended as given without a lookup, so a path
        // always comes back and the caller must test whether it exists.
        if (found && !files.exists(at / name)) {
            found = false;
            for (const std::string& entry : files.entries(at)) {
                if (equalNoCase(entry, name)) {
                    at /= entry;
                    found = true;
                    break;
                }
            }
            if (found)
                continue;
        }
        at /= name;
    }
    return at;
}

InstallRun::InstallRun(const InstallKind& kind, fs::path destination, DiscFolders& discs, InstallFiles& files,
                       framework::Prompter& prompter, InstallProgressHost& progress)
    : m_kind(kind), m_destination(std::move(destination)), m_discs(discs), m_files(files),
      m_prompter(prompter), m_progress(progress)
{
}

std::optional<fs::path> InstallRun::sourceOn(const fs::path& volume)
{
    // Both the folder and the list in it are matched in any case. The folder is returned with the
    // disc's own spelling, ready to serve as m_source.
    const fs::path folder = FindNoCase(m_files, volume, m_kind.discFolder);
    if (m_files.isFile(FindNoCase(m_files, folder, kListFileName)))
        return folder;
    return std::nullopt;
}

std::optional<fs::path> InstallRun::findSource()
{
    return m_discs.findOnVolumes([this](const fs::path& volume) { return sourceOn(volume); });
}

bool InstallRun::Run()
{
    const DiscPrompt prompt{m_kind.insertCaption, m_kind.insertText, kChooseDiscTitle,
                            std::string(m_kind.discFolder) + "/" + kListFileName};
    // With askFirst set, the user is asked for the disc even if one is already at hand. Cancel
    // here ends the run without the final message.
    const std::optional<fs::path> source = FindOnDisc(
        m_discs, m_prompter, prompt, true, [this](const fs::path& volume) { return sourceOn(volume); });
    if (!source)
        return false;
    m_source = *source;

    std::optional<std::string> bytes;
    for (;;) {
        bytes = m_files.readFile(FindNoCase(m_files, m_source, kListFileName), kMaxListBytes);
        if (bytes)
            break;
        if (m_prompter.MessageBox(m_kind.firstDiscText, m_kind.firstDiscCaption,
                                  framework::MB_OKCANCEL | framework::MB_ICONEXCLAMATION) == IDCANCEL) {
            m_prompter.MessageBox(m_kind.finalText, m_kind.finalCaption);
            return false;
        }
        // When no volume has the list at this moment, the old source stays and the next round
        // tries to read it once more.
        if (std::optional<fs::path> again = findSource())
            m_source = *again;
    }
    const CopyList list = ParseCopyList(*bytes);

    // This becomes false only when the run is stopped early. A file that was skipped, or failed
    // and was answered with OK, leaves it true.
    bool complete = true;
    // The window goes before the final message; the object only after it.
    std::unique_ptr<framework::ProgressSink> progress =
        m_progress.openProgress(m_kind.progressCaption, list.fileCount);
    for (const CopyListLine& line : list.lines) {
        if (line.kind == CopyListLine::Kind::FirstDisc)
            continue;
        if (line.kind == CopyListLine::Kind::DiscChange) {
            if (!CheckDiskChange(line)) {
                complete = false;
                break;
            }
            continue;
        }
        progress->setText(line.path);
        const CopyStep step = CopyMasterFile(line);
        // Skipped and failed files advance the bar too, matching fileCount, which counts every
        // file line but no disc line. A cancel is looked at only after the current file has been
        // dealt with.
        progress->step();
        if (step == CopyStep::Stop || progress->isCancelled()) {
            complete = false;
            break;
        }
    }
    progress->finish();
    m_prompter.MessageBox(m_kind.finalText, m_kind.finalCaption);
    return complete;
}

bool InstallRun::CheckDiskChange(const CopyListLine& line)
{
    const DiscPrompt prompt{m_kind.discChangeCaption, Format(kDiscChangeText, line.label.c_str()),
                            Format(kChooseDiscChangeTitle, line.label.c_str()), line.path};
    // With askFirst off, the volumes are searched silently first, so no question appears when the
    // next disc's content is already within reach.
    const std::optional<fs::path> source = FindOnDisc(
        m_discs, m_prompter, prompt, false, [&](const fs::path& volume) -> std::optional<fs::path> {
            // A path outside the disc is never looked for: the line can only be cancelled.
            if (!line.safe)
                return std::nullopt;
            const fs::path path = FindNoCase(m_files, volume, line.path);
            if (!m_files.exists(path) || !m_files.staysInside(volume, path))
                return std::nullopt;
            // The new disc may be mounted elsewhere than the one before.
            return FindNoCase(m_files, volume, m_kind.discFolder);
        });
    if (!source)
        return false;
    m_source = *source;
    return true;
}

CopyStep InstallRun::reportFailure(const std::string& name, const fs::path& target)
{
    std::string text = Format(kCopyFailedText, name.c_str());
    // A caller that gives no target gets the plain message; otherwise a folder that cannot be
    // written to is named as the likely cause.
    if (const fs::path folder = target.empty() ? fs::path() : m_files.folderRefusing(target); !folder.empty())
        text += "\n" + settings::FolderNotWritableText(folder);
    const int answer = m_prompter.MessageBox(text, m_kind.missingCaption,
                                             framework::MB_OKCANCEL | framework::MB_ICONEXCLAMATION);
    return answer == IDOK ? CopyStep::GoOn : CopyStep::Stop;
}

CopyStep InstallRun::CopyMasterFile(const CopyListLine& line)
{
    const std::string& name = line.path;
    // A name that would leave the folders is refused as a failed copy, before any path is made of it.
    if (!line.safe)
        return reportFailure(name);
    if (!m_files.makeFolders(m_destination))
        return reportFailure(name, m_destination / name);
    // The source is found in any case, but the destination keeps the spelling of the list.
    const fs::path src = FindNoCase(m_files, m_source, name);
    const fs::path dst = m_destination / name;
    // The list check looked only at the text of the path; this one follows links on both sides,
    // and it comes before the file is read or replaced.
    if (!m_files.staysInside(m_source, src) || !m_files.staysInside(m_destination, dst))
        return reportFailure(name);

    if (!m_files.isFile(src)) {
        const int answer =
            m_prompter.MessageBox(Format(m_kind.missingText, name.c_str()), m_kind.missingCaption,
                                  framework::MB_OKCANCEL | framework::MB_ICONEXCLAMATION);
        return answer == IDOK ? CopyStep::GoOn : CopyStep::Stop;
    }
    const bool replace = m_files.exists(dst);
    // No keeps the existing file and goes on with the next one, without counting this one as
    // copied.
    if (replace && m_prompter.MessageBox(Format(kReplaceText, name.c_str()), kReplaceCaption,
                                         framework::MB_YESNO | framework::MB_ICONQUESTION) == IDNO)
        return CopyStep::GoOn;

    // The space is checked before anything is moved: the old file goes to the trash only once the new
    // copy is complete beside it (copyFileReplacingIntoTrash), and stays when the copy fails.
    const std::optional<std::uint64_t> size = m_files.fileSize(src);
    const std::optional<std::uint64_t> free = m_files.freeSpace(dst.parent_path());
    CopyResult result = CopyResult::Failed;
    // The check applies only when both numbers are known; otherwise the copy itself has to find
    // out. A file exactly as large as the free space is still tried.
    if (size && free && *free < *size) {
        result = CopyResult::NoSpace;
    } else if (m_files.makeFolders(dst.parent_path())) {
        result = m_files.copy(src, dst, replace ? CopyMode::ReplaceIntoTrash : CopyMode::New);
    }
    switch (result) {
    case CopyResult::Copied:
        ++m_copied;
        // Not checked: the copy is in place; at worst it keeps the disc's read-only mode.
        m_files.giveNewFileMode(dst);
        return CopyStep::GoOn;
    // A full destination stops the run without offering to go on, unlike the other failures, where
    // the user may choose OK.
    case CopyResult::NoSpace:
        m_prompter.MessageBox(Format(m_kind.noSpaceText, m_files.volumeOf(m_destination).c_str()),
                              m_kind.noSpaceCaption);
        return CopyStep::Stop;
    case CopyResult::SourceMissing:
    case CopyResult::Failed:
        break;
    }
    return reportFailure(name, dst);
}

} // namespace support
