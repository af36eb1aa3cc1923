// Window services on fakes for window tests.
#include "testsupport/TestServices.h"

#include "data/SeedFiles.h"
#include "framework/View.h"
#include "settings/HelperFunctions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Compares identities instead of text, so two spellings that PathIdentity maps to one value count
// as one file.
bool sameFile(const std::string& a, const std::string& b)
{
    return settings::PathIdentity(a) == settings::PathIdentity(b);
}

} // namespace

platform::OpenFileTable::RegisterResult FakeFileServices::RegisterOpenFile(const std::string& path,
                                                                           const std::string& workPath)
{
    // The preset answer decides what is recorded: Registered adds a live entry, HeldElsewhere
    // notes the path for ActivateInstanceHolding, and another result changes neither list.
    // Registering a path twice gives two entries.
    if (registerResult == platform::OpenFileTable::RegisterResult::Registered)
        registered.emplace_back(path, workPath);
    else if (registerResult == platform::OpenFileTable::RegisterResult::HeldElsewhere)
        takenElsewhere.push_back(path);
    return registerResult;
}

void FakeFileServices::AttachToMasterPane(framework::View* view)
{
    masterAttached.push_back(view);
    // A view of another kind leaves the earlier lineView in place; among line views the last one
    // attached wins.
    if (auto* lines = dynamic_cast<services::LedgerLineView*>(view))
        lineView = lines;
}

void FakeFileServices::UnregisterOpenFile(const std::string& path)
{
    // Matches the user's path only, whereas FindOpenFile also accepts the work path. One call
    // removes at most one entry, and an unknown path is ignored.
    const auto it = std::find_if(registered.begin(), registered.end(),
                                 [&](const auto& entry) { return sameFile(entry.first, path); });
    if (it != registered.end())
        registered.erase(it);
}

std::optional<platform::OpenFileEntry> FakeFileServices::FindOpenFile(const std::string& path) const
{
    for (const auto& [user, work] : registered)
        if (sameFile(user, path) || sameFile(work, path)) {
            platform::OpenFileEntry entry;
            // Entries in this list stand for files held by the test's own process.
            entry.pid = ::getpid();
            entry.path = user;
            entry.workPath = work;
            return entry;
        }
    return std::nullopt;
}

files::HolderAnswer FakeFileServices::ActivateInstanceHolding(const std::string& path)
{
    const bool taken = std::any_of(takenElsewhere.begin(), takenElsewhere.end(),
                                   [&](const std::string& p) { return sameFile(p, path); });
    // Without a holder the call is not recorded in activated. A path noted as taken elsewhere or
    // found in registered gets the same preset holderAnswer.
    if (!taken && !FindOpenFile(path))
        return files::HolderAnswer::NoHolder;
    activated.push_back(path);
    return holderAnswer;
}

void FakeFileServices::AddRecentFile(const std::string& path)
{
    // Purging first keeps a file from being listed twice: with recent {a, b}, adding b leaves {a}
    // and then gives {b, a}. The new path goes in after the purge, so a Master file added here
    // stays until the next one.
    PurgeRecentFiles(path);
    recent.insert(recent.begin(), path);
}

void FakeFileServices::PurgeRecentFiles(const std::string& path)
{
    std::erase_if(recent, [&](const std::string& entry) {
        // Master entries go at every purge, whatever path is given; an empty path removes only
        // those.
        return settings::GetEstFileType(entry) == framework::FileKind::Master ||
               (!path.empty() && sameFile(entry, path));
    });
}

files::OpenOutcome FakeFileServices::Open(const std::string& shownPath, framework::OpenContext context)
{
    context.shownPath = shownPath;
    // Recorded before onOpen runs, so a callback that inspects opened already finds this call
    // there, with shownPath set in its context.
    opened.push_back({shownPath, context});
    return onOpen ? onOpen(shownPath, context) : files::OpenOutcome::NotOpened;
}

// Members are built in the order the class declares them: folder precedes the stores that keep
// files in it, prompter precedes progress and records, and m_services comes last because it is
// handed the others. The single files object fills four roles, so a test sees registrations,
// recent files, opens and pane calls in one place.
TestServices::TestServices()
    : folder("qvx-services"), prompter([](const std::string& what) { ADD_FAILURE() << what; }),
      store(folder.file("config")), profile(store, "Norvane", "Qvx5L"),
      secrets(folder.file("config") / "secret.key"), settings(secrets),
      progress(prompter), m_services{.prompter = prompter,
                                     .settings = settings,
                                     .settingsChanged = settingsChanged,
                                     .profile = profile,
                                     .windowMap = windowMap,
                                     .progress = progress,
                                     .router = router,
                                     .contextMenus = contextMenus,
                                     .openFiles = files,
                                     .recentFiles = files,
                                     .opener = files,
                                     .templates = templates,
                                     .detailRequests = detailRequests,
                                     .panes = files,
                                     .modifiedFlags = modifiedFlags,
                                     .records = records,
                                     .editBuffers = editBuffers,
                                     .printers = printers,
                                     .colors = colors,
                                     .paths = paths,
                                     .appFont = appFont,
                                     .coverDialogs = coverDialogs}
{
    // records holds a reference to paths, so its dataFolder() returns the value set here although
    // it was built earlier.
    paths.dataFolder = folder.file("data");
    paths.workFolder = folder.file("data") / "TEMP" / "user";
    // The shared company-data and caption-set databases that the program's start makes; estimate
    // windows read them.
    std::filesystem::create_directories(paths.dataFolder);
    estdata::CreateFromSeed(paths.dataFolder / "CorpName.mdb", "CorpName.sql");
    estdata::CreateFromSeed(paths.dataFolder / "Koumoku.mdb", "Koumoku.sql");
}

} // namespace testsupport
