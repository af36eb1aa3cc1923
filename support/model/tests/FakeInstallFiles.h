// An in-memory file system and volume source for the install run's tests.
#pragma once

#include "framework/core/ScriptedPrompter.h"
#include "support/model/InstallRun.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace supporttest {

namespace fs = std::filesystem;
using platform::shell::CopyResult;

// Stands in for the file system, volumes, message boxes and progress window that an install run
// uses, so a test can set up a disc and read the outcome from plain fields. FakeFiles keys its
// files, modes and failure sets by exact path text, and copying moves content between entries of
// one map. HookedPrompter lets a test change that state just before a scripted answer is given,
// and FakeProgress collects what its sinks report. Tests fill the fields before a run or from the
// hook, and read them afterwards.
class FakeFiles : public support::InstallFiles
{
public:
    std::map<std::string, std::string> files; // path -> content
    std::set<std::string> folders;
    std::map<std::string, unsigned> modes;
    std::vector<std::string> trash;      // paths moved there, in order
    std::set<std::string> failingCopies; // destinations whose copy fails
    std::set<std::string> unreadable;    // files whose reading fails
    // Compared with each copy on its own: copy() never lowers it, so several copies do not use the
    // space up.
    std::uint64_t free = 1u << 30;
    std::vector<std::string> copies; // destinations copied

    void addFile(const std::string& path, const std::string& content, unsigned mode = 0444)
    {
        files[path] = content;
        modes[path] = mode;
        // Registers each ancestor but not the root, whose parent is itself: for
        // /media/cd/Mst/A.QM2 these are /media/cd/Mst, /media/cd and /media.
        for (fs::path p = fs::path(path).parent_path(); p != p.parent_path(); p = p.parent_path())
            folders.insert(p.string());
    }

    bool exists(const fs::path& path) override
    {
        return files.count(path.string()) || folders.count(path.string());
    }
    bool isFile(const fs::path& path) override { return files.count(path.string()) != 0; }
    std::vector<std::string> entries(const fs::path& folder) override
    {
        // The set drops duplicates and sorts the names, which keep the case they were stored in.
        // An unknown folder gives an empty list, as an empty one does.
        std::set<std::string> names;
        for (const auto& [p, c] : files)
            if (fs::path(p).parent_path() == folder)
                names.insert(fs::path(p).filename().string());
        for (const std::string& p : folders)
            if (fs::path(p).parent_path() == folder)
                names.insert(fs::path(p).filename().string());
        return {names.begin(), names.end()};
    }
    std::optional<std::uint64_t> fileSize(const fs::path& path) override
    {
        auto it = files.find(path.string());
        if (it == files.end())
            return std::nullopt;
        return it->second.size();
    }
    std::optional<std::uint64_t> freeSpace(const fs::path&) override { return free; }
    std::string volumeOf(const fs::path&) override { return "/home"; }
    bool makeFolders(const fs::path& folder) override
    {
        if (files.count(folder.string()))
            return false;
        for (fs::path p = folder; p != p.parent_path(); p = p.parent_path())
            folders.insert(p.string());
        return true;
    }
    std::optional<std::string> readFile(const fs::path& path, std::uint64_t) override
    {
        auto it = files.find(path.string());
        if (it == files.end() || unreadable.count(path.string()))
            return std::nullopt;
        return it->second;
    }
    bool staysInside(const fs::path& folder, const fs::path& path) override
    {
        // Works on the path text alone: /media/cd/Mst/../../secret becomes /media/secret, which
        // from /media/cd/Mst is ../../secret and so outside. The folder itself gives "." and
        // counts as inside; an absolute path against a relative one gives an empty result and is
        // refused.
        const fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
        return !rel.empty() && *rel.begin() != "..";
    }
    CopyResult copy(const fs::path& src, const fs::path& dst, support::CopyMode mode) override
    {
        if (!files.count(src.string()))
            return CopyResult::SourceMissing;
        if (failingCopies.count(dst.string()) || folders.count(dst.string()))
            return CopyResult::Failed;
        // Equality is refused, and an old file at the destination is not counted as space to gain.
        // This and the other failure returns come before any change, so a failed copy leaves the
        // old file, the trash and the modes as they were.
        if (free <= files[src.string()].size())
            return CopyResult::NoSpace;
        const bool there = files.count(dst.string()) != 0;
        if (there && mode == support::CopyMode::New)
            return CopyResult::Failed;
        if (there && mode == support::CopyMode::ReplaceIntoTrash)
            trash.push_back(dst.string());
        files[dst.string()] = files[src.string()];
        modes[dst.string()] = modes[src.string()];
        copies.push_back(dst.string());
        return CopyResult::Copied;
    }
    // The mode of a new file under the usual umask 022.
    bool giveNewFileMode(const fs::path& path) override
    {
        modes[path.string()] = 0644;
        return true;
    }
    // Every folder may be written.
    fs::path folderRefusing(const fs::path&) override { return {}; }
};

class FakeVolumes : public support::VolumeSource
{
public:
    std::vector<fs::path> mounted;
    std::vector<fs::path> volumes() override { return mounted; }
};

// Runs a hook before each box is answered from the script (a disc is inserted while a prompt is open).
class HookedPrompter : public framework::Prompter
{
public:
    framework::ScriptedPrompter script{[](const std::string& what) { ADD_FAILURE() << what; }};
    std::function<void(const std::string& text)> beforeAnswer;

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        // The script has not seen this box yet, so during the hook shown() still ends with the box
        // before.
        if (beforeAnswer)
            beforeAnswer(text);
        return script.MessageBox(text, caption, flags);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : script.shown())
            out.push_back(s.text);
        return out;
    }
};

class FakeProgress : public support::InstallProgressHost
{
public:
    struct Sink : framework::ProgressSink
    {
        FakeProgress& owner;
        explicit Sink(FakeProgress& o) : owner(o) {}
        void setText(std::string_view text) override { owner.statusTexts.emplace_back(text); }
        void setRange(int, int) override {}
        void addRange(int) override {}
        void step() override { ++owner.steps; }
        // Stays false while cancelAfter is negative; otherwise turns true once that many steps are
        // counted and remains so, as the sink only adds to steps.
        bool isCancelled() override { return owner.cancelAfter >= 0 && owner.steps >= owner.cancelAfter; }
        void finish() override { owner.finished = true; }
    };
    std::string caption;
    // Still -1 after a run that opened no progress window.
    int count = -1;
    int steps = 0;
    int cancelAfter = -1; // the cancel button is pressed during this step
    bool finished = false;
    std::vector<std::string> statusTexts;

    std::unique_ptr<framework::ProgressSink> openProgress(const std::string& c, int n) override
    {
        caption = c;
        count = n;
        // The sink writes into this object, which must outlive it. steps and finished are not
        // reset here, so their values carry over into a second run.
        return std::make_unique<Sink>(*this);
    }
};

} // namespace supporttest
