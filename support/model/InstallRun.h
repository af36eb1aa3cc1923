// The install run of the support tool: find the disc, read its list, copy each file into the
// destination folder with the prompts of the kind, and say when it is over.
#pragma once

#include "framework/core/ProgressSink.h"
#include "framework/core/Prompter.h"
#include "platform/shell/FileOperations.h"
#include "support/model/CopyList.h"
#include "support/model/InstallKinds.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace support {

// The discs the run may read from: the mount points of the removable volumes that are ready, in
// mount-point order. Asked again whenever the run looks for a disc.
class VolumeSource
{
public:
    virtual ~VolumeSource() = default;
    virtual std::vector<std::filesystem::path> volumes() = 0;
};

// Where the disc is looked for: the folders that stand for it (named on the command line, or chosen
// by the user when no disc was found: a copied disc, an unpacked image, a USB stick, a network share),
// each taken as the disc's root, then the volumes of source. A folder stands for the disc for as long
// as the tool runs, so the next command finds it without asking again.
class DiscFolders : public VolumeSource
{
public:
    // choose asks the user for a folder with title as the dialog's title; empty: cancelled.
    using Chooser = std::function<std::filesystem::path(const std::string& title)>;
    explicit DiscFolders(VolumeSource& source, Chooser choose = {});

    // Kept before the volumes, once; not checked here (the command checks what it needs).
    void add(const std::filesystem::path& folder);
    // The user's choice; empty when cancelled or when there is nobody to ask.
    std::filesystem::path choose(const std::string& title);
    const std::vector<std::filesystem::path>& folders() const { return m_folders; }
    std::vector<std::filesystem::path> volumes() override;
    // What holds finds on the first of volumes() where it finds anything; nullopt when none has it.
    std::optional<std::filesystem::path> findOnVolumes(
        const std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>& holds);

private:
    VolumeSource& m_source;
    Chooser m_choose;
    std::vector<std::filesystem::path> m_folders;
};

enum class CopyMode { New, Replace, ReplaceIntoTrash };

// The file operations of a run; the program's are LocalFiles (below), tests use fakes.
class InstallFiles
{
public:
    virtual ~InstallFiles() = default;
    virtual bool exists(const std::filesystem::path& path) = 0; // any entry
    virtual bool isFile(const std::filesystem::path& path) = 0;
    // The entries of a folder (names only); empty when it cannot be read.
    virtual std::vector<std::string> entries(const std::filesystem::path& folder) = 0;
    virtual std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) = 0;
    virtual std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder) = 0;
    // The mount point of the file system that holds path, as the no-space message names it.
    virtual std::string volumeOf(const std::filesystem::path& path) = 0;
    // Makes folder and its parents; true when it is a folder afterwards.
    virtual bool makeFolders(const std::filesystem::path& folder) = 0;
    // The whole file, or nothing when it cannot be read (or is larger than maxBytes).
    virtual std::optional<std::string> readFile(const std::filesystem::path& path,
                                                std::uint64_t maxBytes) = 0;
    // True when path, with its links followed as far as they exist, stays inside folder.
    virtual bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& path) = 0;
    // platform::shell::copyFileChecked (failing when dst exists, or replacing it) or
    // copyFileReplacingIntoTrash.
    virtual platform::shell::CopyResult copy(const std::filesystem::path& src,
                                             const std::filesystem::path& dst, CopyMode mode) = 0;
    // The mode the user's umask gives a new file (0666 less the umask): a file copied from a
    // read-only disc must not stay read-only, and the user's wish for new files holds.
    virtual bool giveNewFileMode(const std::filesystem::path& path) = 0;
    // The folder that refuses a new file at path: the folder it goes into (or, where that is missing,
    // the nearest folder above it that is there) when the user may not write in it; empty otherwise.
    virtual std::filesystem::path folderRefusing(const std::filesystem::path& path) = 0;
};

// The real file system through platform::shell.
class LocalFiles : public InstallFiles
{
public:
    bool exists(const std::filesystem::path& path) override;
    bool isFile(const std::filesystem::path& path) override;
    std::vector<std::string> entries(const std::filesystem::path& folder) override;
    std::optional<std::uint64_t> fileSize(const std::filesystem::path& path) override;
    std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder) override;
    std::string volumeOf(const std::filesystem::path& path) override;
    bool makeFolders(const std::filesystem::path& folder) override;
    std::optional<std::string> readFile(const std::filesystem::path& path, std::uint64_t maxBytes) override;
    bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& path) override;
    platform::shell::CopyResult copy(const std::filesystem::path& src, const std::filesystem::path& dst,
                                     CopyMode mode) override;
    bool giveNewFileMode(const std::filesystem::path& path) override;
    std::filesystem::path folderRefusing(const std::filesystem::path& path) override;
};

// The process's umask (read from /proc/self/status, else set and set back).
unsigned CurrentUmask();

// Opens the progress window of a run (caption, bar from 0 to count) and gives it as a sink; the run
// sets the status line to each file's name, steps once per file line and polls isCancelled after each
// file; finish() (or the sink's end) takes the window away before the final message.
class InstallProgressHost
{
public:
    virtual ~InstallProgressHost() = default;
    virtual std::unique_ptr<framework::ProgressSink> openProgress(const std::string& caption, int count) = 0;
};

// The percent text of the progress window after a step: (pos - lower) * 100 / (upper - lower) and '%';
// 100 stays 100, any other value is taken modulo 100. "100%" for an empty range.
std::string PercentText(int pos, int lower, int upper);

// relative looked up below folder one component at a time, each matching case-insensitively (ASCII
// letters) when the exact name is not there, since a disc's names may differ in case from the list;
// folder / relative as written for components that are not found.
std::filesystem::path FindNoCase(InstallFiles& files, const std::filesystem::path& folder,
                                 const std::string& relative);

// What a command asks while it looks for its disc (captions and texts as the caller gives them).
struct DiscPrompt
{
    std::string caption;
    std::string text;        // the OK/Cancel prompt: insert the disc
    std::string chooseTitle; // the folder dialog's title
    std::string wanted;      // what the folder must hold, as the message names it ("Mst/CopyFile.Lst")
};

// Looks for the disc a command reads from: holds(volume) gives the folder to read from when that
// volume (or a folder standing for the disc) has what the command needs. With askFirst the prompt
// comes before the first look (the install runs), else only once nothing was found. After each OK
// that finds nothing the user may choose a folder that stands for the disc: one that holds what is
// needed is kept in discs and used; one that does not is said plainly (kNotInFolderText, caption
// prompt.caption) and the prompt comes again, as it does when the choice was cancelled. Nothing when
// the prompt is cancelled.
std::optional<std::filesystem::path> FindOnDisc(
    DiscFolders& discs, framework::Prompter& prompter, const DiscPrompt& prompt, bool askFirst,
    const std::function<std::optional<std::filesystem::path>(const std::filesystem::path& volume)>& holds);

enum class CopyStep {
    Stop = 2, // the run ends (with its final message)
    GoOn = 7, // on with the next line
};

class InstallRun
{
public:
    // destination: the folder the files go to; made when missing.
    InstallRun(const InstallKind& kind, std::filesystem::path destination, DiscFolders& discs,
               InstallFiles& files, framework::Prompter& prompter, InstallProgressHost& progress);

    // The whole run: the insert-disc prompt until a disc (or a folder chosen for it) with the list is
    // found (FindOnDisc; Cancel ends the run with no further message), the list read (the first-disc
    // prompt while it cannot be: OK tries again, Cancel ends), the progress window, the lines walked,
    // the final message. Returns true when every file line was copied or answered (false when the run
    // stopped early or was cancelled).
    bool Run();

    // The disc of a disc line: while its path is on no volume, asks kDiscChangeText with its label
    // (and offers a folder for it, FindOnDisc); false on Cancel. When found, the files are read from
    // that volume from now on.
    bool CheckDiskChange(const CopyListLine& line);
    // One file line from the current source folder into the destination.
    CopyStep CopyMasterFile(const CopyListLine& line);

    // The folder the files are read from now (the disc folder of the current disc); set by Run and
    // CheckDiskChange, and by tests.
    void setSourceFolder(std::filesystem::path folder) { m_source = std::move(folder); }
    const std::filesystem::path& sourceFolder() const { return m_source; }
    int copiedCount() const { return m_copied; }

private:
    // The disc folder with a list on the first volume that has one.
    std::optional<std::filesystem::path> findSource();
    // The disc folder of volume when it holds the list.
    std::optional<std::filesystem::path> sourceOn(const std::filesystem::path& volume);
    // kCopyFailedText for name; when the folder of target refuses it, with that folder's name.
    CopyStep reportFailure(const std::string& name, const std::filesystem::path& target = {});

    const InstallKind& m_kind;
    std::filesystem::path m_destination;
    DiscFolders& m_discs;
    InstallFiles& m_files;
    framework::Prompter& m_prompter;
    InstallProgressHost& m_progress;
    std::filesystem::path m_source;
    int m_copied = 0;
};

} // namespace support
