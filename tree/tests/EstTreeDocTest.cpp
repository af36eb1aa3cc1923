// The estimate document and its tree view made by a template on window services with fakes, opened
// through the open road as the program opens files: what each open context registers, reports and
// leaves behind, without the application object.
#include "tree/EstTreeDoc.h"

#include "files/model/OpenRoad.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "platform/db/Database.h"
#include "settings/WorkCopyName.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestServices.h"
#include "testsupport/Unprivileged.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using files::OpenOutcome;
using platform::OpenFileTable;
using Pair = std::pair<std::string, std::string>;

// The application's side of the open road: the tree template makes the document.
class TemplateHost : public files::OpenHost
{
public:
    explicit TemplateHost(framework::DocTemplate& trees) : m_trees(trees) {}

    bool OpenDocument(const std::string& path, const framework::OpenContext& context) override
    {
        workPath = path;
        document = dynamic_cast<CEstTreeDoc*>(m_trees.OpenDocumentFile(path, context, false));
        return document != nullptr;
    }
    std::string ShownEstimateWorkPath() const override { return {}; }
    void BringToFront() override {}
    void StartInstance(const std::string&) override {}

    std::string workPath;            // what the road handed over last
    CEstTreeDoc* document = nullptr; // what came of it

private:
    framework::DocTemplate& m_trees;
};

class EstTreeDocTest : public ::testing::Test
{
protected:
    EstTreeDocTest() : m_template("EstTree", parts(), m_services.prompter)
    {
        testsupport::BuildEstimate(m_user, "W A\n  L x q=1 p=10\n");
        testsupport::BuildEstimate(m_work, "W A\n  L x q=1 p=10\n");
        std::error_code ec;
        settings::MakeWorkFolder(m_services.paths.workFolder, ec);
    }
    ~EstTreeDocTest() override
    {
        m_template.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    framework::DocTemplate::Parts parts()
    {
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* { return new CEstTreeView(m_services.services()); };
        p.frame = []() -> framework::ChildFrame* { return new CEstTreeFrame; };
        return p;
    }

    // The document alone, on the file at path, as its template makes it.
    CEstTreeDoc* open(const framework::OpenContext& context, const std::string& path)
    {
        return dynamic_cast<CEstTreeDoc*>(m_template.OpenDocumentFile(path, context, false));
    }
    // shownPath through the open road; the document is m_host.document, its work path m_host.workPath.
    OpenOutcome openThroughRoad(const std::string& shownPath, const framework::OpenContext& context)
    {
        m_host.workPath.clear();
        m_host.document = nullptr;
        return m_road.Open(shownPath, context);
    }

    testsupport::TestServices m_services;
    testsupport::FakeFileServices& m_files = m_services.files;
    const std::string m_user = m_services.folder.file("見積 A.QV1").string();
    const std::string m_work = m_services.folder.file("5f_1_0_見積 A.QV1").string();
    framework::DocTemplate m_template;
    TemplateHost m_host{m_template};
    files::OpenRoad m_road{
        m_host, m_files, m_files, m_services.prompter, m_services.settings, m_services.paths.workFolder};
};

TEST_F(EstTreeDocTest, TheOpenContextDecidesWhatTheOpenRegisters)
{
    struct Case
    {
        const char* what;
        std::string shownPath;
        framework::OpenContext context;
        std::vector<Pair> registered; // "work" stands for the work copy the road made
        bool inCrashList;
        bool recent;
        bool modified;
        bool inPane;
    };
    const auto with = [&](auto edit) {
        framework::OpenContext c;
        edit(c);
        return c;
    };
    const Case cases[] = {
        {"a work copy of the user's file, for the pane",
         m_user,
         with([](auto& c) { c.inPane = true; }),
         {{m_user, "work"}},
         true,
         true,
         false,
         true},
        {"a recovered work copy, opened directly",
         m_work,
         with([&](auto& c) { c.direct = c.recovered = true; }),
         {{m_work, m_work}},
         true,
         false,
         true,
         false},
        {"a master for reference in the ledger pane",
         m_user,
         with([](auto& c) { c.normal = c.forEdit = false; }),
         {},
         false,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_files.recent.clear();
        ASSERT_EQ(openThroughRoad(c.shownPath, c.context), OpenOutcome::Opened);
        CEstTreeDoc* doc = m_host.document;
        ASSERT_TRUE(doc);
        const std::string work = m_host.workPath;
        if (c.context.direct) {
            EXPECT_EQ(work, m_work);
        } else {
            EXPECT_EQ(std::filesystem::path(work).parent_path(), m_services.paths.workFolder);
        }
        EXPECT_EQ(doc->workPath(), work);
        EXPECT_EQ(doc->shownPath(), c.context.direct ? m_work : m_user);
        // The window's title names the estimate ("[code]:name"), a recovered work copy marked as such.
        EXPECT_EQ(doc->GetTitle(),
                  std::string(c.context.recovered ? "【復元ファイル】" : "") + " []:テスト見積");
        std::vector<Pair> registered = c.registered;
        for (Pair& entry : registered)
            if (entry.second == "work")
                entry.second = work;
        EXPECT_EQ(m_files.registered, registered);
        EXPECT_EQ(m_files.crashEntries.count(work), c.inCrashList ? 1u : 0u);
        EXPECT_EQ(m_files.recent, c.recent ? std::vector<std::string>{m_user} : std::vector<std::string>{});
        EXPECT_EQ(doc->IsModified(), c.modified);
        ASSERT_TRUE(m_services.windowMap.FindWindowEntry(work, services::WindowKey::Tree()));
        EXPECT_EQ(m_files.attached.size(), c.inPane ? 1u : 0u);
        m_files.attached.clear();

        // Closing leaves the table, the crash list and the window map as they were.
        doc->SetModifiedFlag(false);
        m_template.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_files.registered.empty());
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_FALSE(m_services.windowMap.FindWindowEntry(work, services::WindowKey::Tree()));
    }
    EXPECT_TRUE(m_services.prompter.shown().empty());
}

TEST_F(EstTreeDocTest, AFileTakenByAnotherInstanceReportsThroughTheOutcomeAndLeavesNoTrace)
{
    struct Case
    {
        OpenFileTable::RegisterResult result;
        files::HolderAnswer holder;
        OpenOutcome outcome;
        std::string message; // "": none
    };
    const std::string notAnswering =
        "ファイル[" + m_user +
        "]は、別に起動しているQuovexで開かれていますが、そのQuovexが応答しません。\n"
        "そのQuovexを終了してから、もう一度開いてください。";
    const Case cases[] = {
        {OpenFileTable::RegisterResult::HeldElsewhere, files::HolderAnswer::CameForward,
         OpenOutcome::HeldElsewhere, ""},
        // The holder ended meanwhile: the caller reports it.
        {OpenFileTable::RegisterResult::HeldElsewhere, files::HolderAnswer::NoHolder, OpenOutcome::NotOpened,
         ""},
        // It runs but cannot take the file: the user learns why nothing came forward.
        {OpenFileTable::RegisterResult::HeldElsewhere, files::HolderAnswer::NotAnswering, OpenOutcome::Failed,
         notAnswering},
        {OpenFileTable::RegisterResult::Full, files::HolderAnswer::CameForward, OpenOutcome::Failed,
         "これ以上ファイルを開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        m_files.registerResult = c.result;
        m_files.holderAnswer = c.holder;
        m_files.activated.clear();
        m_files.takenElsewhere.clear();
        if (!c.message.empty())
            m_services.prompter.answer(framework::IDOK);
        const std::size_t shown = m_services.prompter.shown().size();
        framework::OpenContext context;
        context.inPane = true;
        EXPECT_EQ(openThroughRoad(m_user, context), c.outcome);
        EXPECT_EQ(m_host.document, nullptr);
        EXPECT_EQ(m_files.activated, c.result == OpenFileTable::RegisterResult::HeldElsewhere
                                         ? std::vector<std::string>{m_user}
                                         : std::vector<std::string>{});
        ASSERT_EQ(m_services.prompter.shown().size(), shown + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(m_services.prompter.shown().back().text, c.message);
        }
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_TRUE(m_files.recent.empty());
        EXPECT_TRUE(m_files.attached.empty());
        EXPECT_TRUE(m_template.documents().empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_services.windowMap.AllWindows().empty());
        EXPECT_TRUE(std::filesystem::is_empty(m_services.paths.workFolder)); // no work copy left behind
    }
}

// The second fault: an open that fails after the file entered the table of open estimates must take
// it out again, or the file stays "held" by this instance.
TEST_F(EstTreeDocTest, AFileWhoseSettingsCannotBeReadOpensNothingAndLeavesNoTrace)
{
    platform::db::Database::open(m_user)->execute("ALTER TABLE EstData DROP COLUMN Set_Tax");
    m_services.prompter.answer({framework::IDOK, framework::IDOK}); // the database's error, then ours
    EXPECT_EQ(openThroughRoad(m_user, {}), OpenOutcome::Failed);
    EXPECT_EQ(m_host.document, nullptr);
    ASSERT_EQ(m_services.prompter.shown().size(), 2u);
    EXPECT_EQ(m_services.prompter.shown().back().text, "エラーのため[" + m_user + "]が開けませんでした。");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_files.registered.empty());
    EXPECT_TRUE(m_files.crashEntries.empty());
    EXPECT_TRUE(m_files.recent.empty());
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_host.workPath, services::WindowKey::Tree()));
    EXPECT_FALSE(std::filesystem::exists(m_host.workPath)); // the unused work copy is gone
}

TEST_F(EstTreeDocTest, AFileWhoseWorkTypesLoopIsRefusedAsDamagedAndNotRecalculated)
{
    // K0 holds S0 and S0 holds x; each case gives rows another UpperID in the lines (EstItem), the
    // tree rows (TreeData) or both. The file asks for a recalculation, which over a circle would drop
    // K0's 10 from the total of 15 (K0 is no longer in the top list). The open finds the circles in its
    // read of the tree, wherever they are: apart from the tree, through "_Top", among plain lines.
    struct Edit
    {
        const char* row;   // "_Top": the root row
        const char* upper; // nullptr: the row is deleted
        bool lines, treeRows;
    };
    struct Case
    {
        const char* what;
        std::vector<Edit> edits;
        bool opens;
    };
    const Case cases[] = {
        {"K0 under its own lower level S0", {{"K0", "S0", true, true}}, false},
        {"the circle in the lines only", {{"K0", "S0", true, false}}, false},
        {"the circle in the tree rows only", {{"K0", "S0", false, true}}, false},
        {"a line under itself", {{"x", "x", true, false}}, false},
        {"a work type's line under itself", {{"S0", "S0", true, false}}, false},
        {"a work type's tree row under itself", {{"S0", "S0", false, true}}, false},
        {"two plain lines under each other", {{"x", "y", true, false}, {"y", "x", true, false}}, false},
        {"the root line under a work type", {{"_Top", "K0", true, false}}, false},
        {"the root tree row under a work type", {{"_Top", "K0", false, true}}, false},
        {"a lost parent is no circle", {{"K0", nullptr, true, true}}, true},
        {"a work type's line lost, its tree row kept", {{"K0", nullptr, true, false}}, true},
        {"a line under a plain line is no circle", {{"x", "y", true, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::BuiltEstimate built =
            testsupport::BuildEstimate(m_work, "W K0\n  W S0\n    L x q=1 p=10\nL y q=1 p=5\n");
        const auto figures = [&] {
            auto db = platform::db::Database::open(m_work, platform::db::OpenMode::ReadOnly);
            return std::to_string(db->queryValue("SELECT Mode FROM EstData")->toInt64()) + " " +
                   db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Code = '_Top'")->toText();
        };
        const auto id = [&](const char* name) {
            return std::string(name) == "_Top" ? built.topId : built.id(name);
        };
        {
            auto db = platform::db::Database::open(m_work);
            db->execute("UPDATE EstData SET Mode = 1");
            for (const Edit& edit : c.edits) {
                const long row = id(edit.row);
                for (const auto& [on, table, key] : {std::tuple{edit.lines, "EstItem", "ListID"},
                                                     std::tuple{edit.treeRows, "TreeData", "KosyuID"}}) {
                    if (!on)
                        continue;
                    if (edit.upper)
                        db->execute(std::string("UPDATE ") + table + " SET UpperID = ?1 WHERE " + key +
                                        " = ?2",
                                    {id(edit.upper), row});
                    else
                        db->execute(std::string("DELETE FROM ") + table + " WHERE " + key + " = ?1", {row});
                }
            }
        }
        const std::string before = figures();
        const std::size_t shown = m_services.prompter.shown().size();
        if (!c.opens)
            m_services.prompter.answer(framework::IDOK);
        framework::OpenContext context;
        context.shownPath = m_user;
        CEstTreeDoc* doc = open(context, m_work);
        if (c.opens) {
            ASSERT_TRUE(doc);
            EXPECT_EQ(m_services.prompter.shown().size(), shown);
            doc->ClearFileModified();
            m_template.CloseAllDocuments();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_EQ(doc, nullptr);
        ASSERT_EQ(m_services.prompter.shown().size(), shown + 1);
        EXPECT_EQ(m_services.prompter.shown().back().text,
                  "エラーのため[" + m_user + "]が開けませんでした。\nファイルが壊れています。");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_files.registered.empty());
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_TRUE(m_files.recent.empty());
        EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, services::WindowKey::Tree()));
        EXPECT_EQ(figures(), before); // nothing recalculated: the request and the total of 15 stay
        EXPECT_EQ(before, "1 150000");
    }
}

TEST_F(EstTreeDocTest, AReadOnlyFileOpensOnlyWhenTheUserAgreesAndThenReadOnly)
{
    testsupport::UnprivilegedRun user; // root may write a read-only file
    if (user.asRoot())
        return user.runChild();
    namespace fs = std::filesystem;
    fs::permissions(m_user, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    for (const int answer : {framework::IDNO, framework::IDYES}) {
        SCOPED_TRACE(answer);
        m_services.prompter.answer(answer);
        const OpenOutcome outcome = openThroughRoad(m_user, {});
        CEstTreeDoc* doc = m_host.document;
        EXPECT_EQ(m_services.prompter.shown().back().caption, "読み取り専用ファイル確認");
        if (answer == framework::IDNO) {
            EXPECT_EQ(outcome, OpenOutcome::Failed); // the user's own answer: nothing more to tell
            EXPECT_EQ(doc, nullptr);
            EXPECT_TRUE(m_files.registered.empty());
            EXPECT_TRUE(m_files.crashEntries.empty());
            EXPECT_FALSE(m_host.workPath.empty());
            EXPECT_FALSE(fs::exists(m_host.workPath)) << "no work copy stays";
            continue;
        }
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->IsReadOnly());
        EXPECT_EQ(doc->settings().CanOverwrite, 0);
        EXPECT_EQ(doc->GetTitle().substr(0, 1), "*");
        // A read-only file never asks to save, however it changed.
        m_services.modifiedFlags.raise(doc->workPath());
        EXPECT_TRUE(doc->views().front()->GetParentFrame()->close());
    }
    fs::permissions(m_user, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(EstTreeDocTest, AnEmptyLineTableGetsItsRootRowAndTheFileIsModified)
{
    platform::db::Database::open(m_work)->execute("DELETE FROM EstItem");
    framework::OpenContext context;
    context.shownPath = m_user;
    CEstTreeDoc* doc = open(context, m_work);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->database()->queryValue("SELECT COUNT(*) FROM EstItem WHERE Code = '_Top'")->toInt64(), 1);
    EXPECT_TRUE(doc->IsFileModified());
    // The tree shows the file as it is after the root row was added, not as the open first read it.
    const long top = doc->database()->queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top'")->toInt64();
    auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
    ASSERT_TRUE(view);
    const tree::TreeNode* node = view->model().FindTreeMap(top);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->kind, tree::NodeKind::WorkType);
    doc->ClearFileModified();
}

// Database errors while the file is opened: a file gone since the open began has its own message; any
// other error names the file and gives the error's description and number on the second line.
TEST_F(EstTreeDocTest, DatabaseErrorsAtTheOpenSayWhatHappened)
{
    const std::string gone = m_services.folder.file("5f_2_0_消えた.QV1").string();
    {
        auto db = platform::db::Database::open(m_work);
        db->execute("DELETE FROM EstItem");
        db->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON EstItem BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    const struct
    {
        const char* what;
        std::string path;
        std::string text;
    } cases[] = {
        {"the opened file is gone", gone,
         "ﾌｧｲﾙ[" + gone + "]は既に削除されているか、別の場所に移動されてるため開くことができませんでした。"},
        {"the root row cannot be written", m_work,
         "エラーのため[" + m_user + "]が開けませんでした。\nデータベースのエラーです。 (refused) No.3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_services.prompter.answer(framework::IDOK);
        framework::OpenContext context;
        context.shownPath = m_user;
        EXPECT_EQ(open(context, c.path), nullptr);
        ASSERT_FALSE(m_services.prompter.shown().empty());
        EXPECT_EQ(m_services.prompter.shown().back().text, c.text);
        EXPECT_EQ(m_services.prompter.shown().back().flags & framework::MB_ICONMASK,
                  framework::MB_ICONWARNING);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_files.registered.empty());
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_TRUE(m_files.recent.empty());
    }
}

// The third fault: paths keep the user's spelling; identities compare by the canonical path.
TEST_F(EstTreeDocTest, PathsKeepTheirSpellingAndCompareByIdentity)
{
    namespace fs = std::filesystem;
    const fs::path folder = m_services.folder.file("Mixed Case");
    fs::create_directories(folder);
    const std::string work = (folder / "Work 見積.qV1").string();
    fs::copy_file(m_work, work);
    framework::OpenContext context;
    context.direct = true;
    ASSERT_EQ(openThroughRoad(work, context), OpenOutcome::Opened);
    CEstTreeDoc* doc = m_host.document;
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->workPath(), work);
    EXPECT_EQ(doc->fileKind(), framework::FileKind::Estimate); // the extension in any case
    EXPECT_TRUE(m_services.windowMap.FindWindowEntry((folder / "." / "Work 見積.qV1").string(),
                                                     services::WindowKey::Tree()));
    EXPECT_FALSE(m_services.windowMap.FindWindowEntry((folder / "WORK 見積.QV1").string(),
                                                      services::WindowKey::Tree()));
    EXPECT_EQ(m_services.windowMap.FindWindowEntry(work, services::WindowKey::Tree())->path, work);
}

// Whether a write lock on path can be had from another process.
bool anotherProcessCanWriteLock(const std::string& path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(EstTreeDocTest, TheUsersFileIsLockedAgainstWritersWhileOpenAndAfterASave)
{
    framework::OpenContext context;
    context.shownPath = m_user;
    CEstTreeDoc* doc = open(context, m_work);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->holdsUserFileLock());
    EXPECT_FALSE(anotherProcessCanWriteLock(m_user));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(anotherProcessCanWriteLock(m_user)); // the saved file is a new one, locked again
    m_template.CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(anotherProcessCanWriteLock(m_user));
}

} // namespace
