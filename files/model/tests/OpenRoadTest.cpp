// The open road on the real shared lists (a table of open estimates, a crash-recovery list and a
// profile in a temporary folder) with a fake of the application's side: where a file opens, its work
// copy, its kind and read-only state, what it enters in the lists and what a failed open leaves.
#include "files/model/OpenRoad.h"

#include "files/model/OpenFileLists.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "settings/SystemSettings.h"
#include "settings/WorkCopyName.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using files::OpenOutcome;

// The application's side: records what the road asks and answers as the test says.
struct FakeHost : files::OpenHost
{
    struct Call
    {
        std::string workPath;
        framework::OpenContext context;
        std::string copied; // what the work copy held when the document was made
    };

    bool OpenDocument(const std::string& workPath, const framework::OpenContext& context) override
    {
        std::ifstream in(workPath, std::ios::binary);
        calls.push_back({workPath, context, std::string(std::istreambuf_iterator<char>(in), {})});
        return opens;
    }
    std::string ShownEstimateWorkPath() const override { return shown; }
    void BringToFront() override { ++broughtToFront; }
    void StartInstance(const std::string& argument) override { started.push_back(argument); }

    bool opens = true;
    std::string shown;
    std::vector<Call> calls;
    int broughtToFront = 0;
    std::vector<std::string> started;
};

class OpenRoadTest : public ::testing::Test
{
protected:
    OpenRoadTest()
    {
        std::error_code ec;
        settings::MakeWorkFolder(m_work, ec);
        m_lists.LoadRecentFiles(5);
    }

    // A file with text content at name in the test's folder; the road copies it as it is.
    std::string file(const std::string& name, const std::string& content = "estimate")
    {
        const fs::path path = m_dir.file(name);
        std::ofstream(path) << content;
        return path.string();
    }
    std::vector<std::string> workFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_work))
            if (e.path().filename() != settings::CrashRecoveryList::kFileName &&
                e.path().filename().string().find(".lock") == std::string::npos)
                names.push_back(e.path().string());
        return names;
    }
    std::vector<std::string> crashEntries() const
    {
        std::error_code ec;
        return settings::CrashRecoveryList(m_work).Entries(ec);
    }

    testsupport::TempDir m_dir{"qvx-open-road"};
    const fs::path m_work = m_dir.file("work");
    framework::ScriptedPrompter m_prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
    platform::RegistryStore m_store{m_dir.file("config")};
    platform::Profile m_profile{m_store, "Norvane", "Qvx5L"};
    platform::SecretStore m_secrets{m_dir.file("config") / "secret.key"};
    settings::SystemSettings m_settings{m_secrets};
    FakeHost m_host;
    files::OpenFileLists m_lists{m_dir.file("run") / "open-estimates", m_work, m_profile, m_prompter, m_host};
    files::OpenRoad m_road{m_host, m_lists, m_lists, m_prompter, m_settings, m_work};
};

TEST_F(OpenRoadTest, AFileOpensThroughAWorkCopyAndEntersTheLists)
{
    const std::string user = file("見積 A.QV1", "the user's estimate");
    framework::OpenContext context;
    context.inPane = true;
    ASSERT_EQ(m_road.Open(user, context), OpenOutcome::Opened);

    ASSERT_EQ(m_host.calls.size(), 1u);
    const FakeHost::Call& call = m_host.calls[0];
    EXPECT_EQ(fs::path(call.workPath).parent_path(), m_work);
    EXPECT_EQ(call.copied, "the user's estimate");
    EXPECT_EQ(call.context.shownPath, user);
    EXPECT_EQ(call.context.kind, framework::FileKind::Estimate);
    EXPECT_TRUE(call.context.inPane);
    ASSERT_TRUE(m_lists.FindOpenFile(user));
    EXPECT_EQ(m_lists.FindOpenFile(user)->workPath, call.workPath);
    EXPECT_EQ(crashEntries(), std::vector<std::string>{call.workPath});
    EXPECT_EQ(m_lists.RecentFileEntries(), std::vector<std::string>{user});
    EXPECT_EQ(m_settings.Sys().DefaultPath, m_dir.path().string());
    EXPECT_FALSE(m_road.IsOpening());
    EXPECT_TRUE(m_prompter.shown().empty());
}

// The kind comes from the name, the extension in any case; it decides the default folder the file's
// folder becomes, and master files never stay in the recent files. Asked for the tree pane, an estimate
// goes there and so does a master shown for reference (the master pane); a master opened for editing
// has its tree window of its own.
TEST_F(OpenRoadTest, TheNameDecidesTheKindAndTheFolderItIsRemembered)
{
    constexpr auto E = framework::FileKind::Estimate;
    constexpr auto M = framework::FileKind::Master;
    const struct
    {
        const char* name;
        bool normal;
        framework::FileKind kind;
        bool estimateFolder; // else the master folder
        bool recent;
        bool inPane;
    } cases[] = {
        {"a.QV1", true, E, true, true, true},    {"b.qv1", true, E, true, true, true},
        {"c.QM2", true, M, false, false, false}, {"d.qM2", true, M, false, false, false},
        {"e.QV1", false, E, false, true, true},  // an open for the master pane
        {"f.QM2", false, M, false, false, true}, // a master for the master pane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir.file(std::string("folder of ") + c.name);
        fs::create_directories(folder);
        const std::string user = (folder / c.name).string();
        std::ofstream(user) << "file";
        framework::OpenContext context;
        context.normal = c.normal;
        context.forEdit = c.normal; // the master pane's opens are for reference
        context.inPane = true;
        m_host.calls.clear();
        ASSERT_EQ(m_road.Open(user, context), OpenOutcome::Opened);
        ASSERT_EQ(m_host.calls.size(), 1u);
        EXPECT_EQ(m_host.calls[0].context.kind, c.kind);
        EXPECT_EQ(m_host.calls[0].context.inPane, c.inPane);
        EXPECT_EQ(c.estimateFolder ? m_settings.Sys().DefaultPath : m_settings.Sys().DefaultMatPath,
                  folder.string());
        const auto& recent = m_lists.RecentFileEntries();
        EXPECT_EQ(std::find(recent.begin(), recent.end(), user) != recent.end(), c.recent);
    }
}

TEST_F(OpenRoadTest, ReadOnlyIsTheUsersWishForAFileOfTheirsOnly)
{
    const std::string user = file("読取.QV1");
    framework::OpenContext context;
    context.readOnly = true;
    ASSERT_EQ(m_road.Open(user, context), OpenOutcome::Opened);
    EXPECT_TRUE(m_host.calls.back().context.readOnly);

    // A file made in the work folder opens where it is, for writing.
    const std::string made = (m_work / "5f_1_0_.QV1").string();
    std::ofstream(made) << "new";
    context.direct = true;
    ASSERT_EQ(m_road.Open(made, context), OpenOutcome::Opened);
    const FakeHost::Call& call = m_host.calls.back();
    EXPECT_FALSE(call.context.readOnly);
    EXPECT_EQ(call.workPath, made);
    EXPECT_EQ(call.context.shownPath, made);
    EXPECT_EQ(m_lists.FindOpenFile(made)->workPath, made);
    EXPECT_EQ(m_lists.RecentFileEntries(), std::vector<std::string>{user}); // no place of its own yet
}

// One file in one instance, one estimate per instance.
TEST_F(OpenRoadTest, WhereAFileOpensHereElsewhereOrNowhere)
{
    const std::string held = file("持つ.QV1");
    ASSERT_EQ(m_road.Open(held, {}), OpenOutcome::Opened);
    ASSERT_EQ(m_host.calls.size(), 1u);

    // Held by this instance: it comes to the front, nothing opens twice.
    EXPECT_EQ(m_road.Open(held, {}), OpenOutcome::HeldElsewhere);
    EXPECT_EQ(m_host.broughtToFront, 1);
    EXPECT_EQ(m_host.calls.size(), 1u);

    // This instance shows an estimate: another file goes to a new instance; the one it shows, opened
    // directly, does nothing.
    m_host.shown = m_host.calls[0].workPath;
    const std::string other = file("他.QV1");
    EXPECT_EQ(m_road.Open(other, {}), OpenOutcome::HandedOn);
    EXPECT_EQ(m_host.started, std::vector<std::string>{other});
    framework::OpenContext direct;
    direct.direct = true;
    direct.forEdit = false;
    m_lists.UnregisterOpenFile(held);
    EXPECT_EQ(m_road.Open(m_host.shown, direct), OpenOutcome::NotOpened);
    EXPECT_EQ(m_host.started.size(), 1u);
    EXPECT_EQ(m_host.calls.size(), 1u);

    // An open for the master pane asks neither.
    framework::OpenContext ledger;
    ledger.normal = false;
    ledger.forEdit = false;
    EXPECT_EQ(m_road.Open(other, ledger), OpenOutcome::Opened);
    EXPECT_EQ(m_host.calls.size(), 2u);

    m_road.HandOver("ERR_FILE_OPEN_FILE.QV1_DMY/w/left.QV1");
    EXPECT_EQ(m_host.started.back(), "ERR_FILE_OPEN_FILE.QV1_DMY/w/left.QV1");
    EXPECT_TRUE(m_prompter.shown().empty());
}

// Whatever stops an open, nothing of it stays: no entry in the table, none in the crash-recovery
// list, no work copy, no recent file; and the user is told once, or not at all when the document
// already did.
TEST_F(OpenRoadTest, AFailedOpenLeavesNothingBehind)
{
    const std::string user = file("失敗.QV1");
    const std::string master = file("失敗.QM2");
    const std::string gone = m_dir.file("消えた.QV1").string();
    const fs::path folder = m_dir.file("フォルダ.QM2");
    fs::create_directories(folder);
    const struct
    {
        const char* what;
        std::string path;
        bool documentOpens;
        std::string message; // "" none
        const char* caption;
    } cases[] = {
        {"the document does not open", user, false, "", ""},
        {"the file is gone", gone, true,
         gone + "は既に削除されているか、ほか場所に移動されているため開けません", "ファイルのオープンエラー"},
        {"a folder named like a master", folder.string(), true,
         "エラーのため[" + folder.string() + "]が開けませんでした。\n原本ファイルではありません。",
         "ファイルのオープンエラー"},
        {"a master that does not open", master, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.opens = c.documentOpens;
        const std::size_t shown = m_prompter.shown().size();
        if (!c.message.empty())
            m_prompter.answer(framework::IDOK);
        EXPECT_EQ(m_road.Open(c.path, {}), OpenOutcome::Failed);
        ASSERT_EQ(m_prompter.shown().size(), shown + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(m_prompter.shown().back().text, c.message);
            EXPECT_EQ(m_prompter.shown().back().caption, c.caption);
        }
        EXPECT_FALSE(m_lists.FindOpenFile(c.path));
        EXPECT_TRUE(crashEntries().empty());
        EXPECT_TRUE(workFiles().empty());
        EXPECT_TRUE(m_lists.RecentFileEntries().empty());
        EXPECT_EQ(m_lists.table().count(), 0);
    }
}

TEST_F(OpenRoadTest, AFullTableRefusesTheOpenWithItsMessage)
{
    platform::OpenFileTable& table = m_lists.table();
    for (int i = 0; i < platform::OpenFileTable::kMaxEntries; ++i)
        ASSERT_EQ(table.registerFile("/nowhere/" + std::to_string(i) + ".QV1", "w"),
                  platform::OpenFileTable::RegisterResult::Registered);
    const std::string user = file("満杯.QV1");
    m_prompter.answer(framework::IDOK);
    EXPECT_EQ(m_road.Open(user, {}), OpenOutcome::Failed);
    ASSERT_EQ(m_prompter.shown().size(), 1u);
    EXPECT_EQ(m_prompter.shown().back().text, "これ以上ファイルを開けません");
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(crashEntries().empty());
    EXPECT_TRUE(workFiles().empty());

    // Opened for reference, a file does not enter the table, so it opens all the same.
    framework::OpenContext reference;
    reference.forEdit = false;
    EXPECT_EQ(m_road.Open(user, reference), OpenOutcome::Opened);
    table.unregisterAll();
}

} // namespace
