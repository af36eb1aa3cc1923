// The estimate document and its tree view made by a template on window services with fakes: what
// each open context registers, reports and leaves behind, without the application object.
#include "app/EstTreeDoc.h"

#include "app/EstTreeFrame.h"
#include "app/EstTreeView.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "testsupport/TestServices.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using platform::OpenFileTable;
using Pair = std::pair<std::string, std::string>;

class EstTreeDocTest : public ::testing::Test
{
protected:
    // parts() runs while the members are still being built. That works because its lambdas only
    // capture this and are called when a document is opened, and because m_services is declared
    // before m_template.
    EstTreeDocTest() : m_template("EstTree", parts(), m_services.prompter)
    {
        estdata::CreateFromSeed(m_user, "EstData.sql");
        estdata::CreateFromSeed(m_work, "EstData.sql");
    }
    ~EstTreeDocTest() override
    {
        // Documents and windows use m_services, so they are closed here, before the members are
        // destroyed. Deletions left to deleteLater() are then run by hand, as the test has no
        // event loop running to do it.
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

    // Opens the file at path, which in these tests is the work copy; the user's file travels in
    // context.realPath. The result is null when the open fails, and the context may be changed by
    // the call.
    CEstTreeDoc* open(framework::OpenContext& context, const std::string& path)
    {
        return dynamic_cast<CEstTreeDoc*>(m_template.OpenDocumentFile(path, context, false));
    }

    testsupport::TestServices m_services;
    // A reference into m_services, so it must stay declared after it.
    testsupport::FakeFileServices& m_files = m_services.files;
    const std::string m_user = m_services.folder.file("見積 A.qvl").string();
    const std::string m_work = m_services.folder.file("5f_1_0_見積 A.qvl").string();
    framework::DocTemplate m_template;
};

TEST_F(EstTreeDocTest, TheOpenContextDecidesWhatTheDocumentRegisters)
{
    struct Case
    {
        const char* what;
        framework::OpenContext context;
        // Pairs of real path and work path, as the fake's table holds them after the open.
        std::vector<Pair> registered;
        bool inCrashList;
        bool recent;
        bool modified;
        bool inPane;
    };
    // Starts from a default context for the user's file and applies one row's changes, so each row
    // names only what differs.
    const auto with = [&](auto edit) {
        framework::OpenContext c;
        c.realPath = m_user;
        edit(c);
        return c;
    };
    // The three rows differ in more than the table. The recovered copy has no user's file behind
    // it, so it is registered as its own real path, stays out of the recent files and starts out
    // modified. The master for reference is neither registered nor put in the crash list, yet
    // still counts as recent.
    const Case cases[] = {
        {"a work copy of the user's file, for the pane",
         with([](auto& c) { c.inPane = true; }),
         {{m_user, m_work}},
         true,
         true,
         false,
         true},
        {"a recovered work copy, opened directly",
         with([&](auto& c) {
             c.realPath = m_work;
             c.direct = c.recovered = true;
         }),
         {{m_work, m_work}},
         true,
         false,
         true,
         false},
        {"a master for reference in the ledger pane",
         with([](auto& c) { c.normal = c.forEdit = false; }),
         {},
         false,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing does not empty the recent list, so it is cleared here to keep one row's entry
        // out of the next row's check.
        m_files.recent.clear();
        // A copy, because opening takes the context by non-const reference and reports back
        // through it, while the row stays const.
        framework::OpenContext context = c.context;
        CEstTreeDoc* doc = open(context, m_work);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(context.openedElsewhere);
        EXPECT_EQ(doc->workPath(), m_work);
        EXPECT_EQ(doc->realPath(), c.context.direct ? m_work : m_user);
        // The title is the file name of the real path with its extension: "見積 A.qvl" for the
        // user's file, and the name with the "5f_1_0_" prefix for the recovered copy.
        EXPECT_EQ(doc->GetTitle(), std::filesystem::path(doc->realPath()).filename().string());
        EXPECT_EQ(m_files.registered, c.registered);
        EXPECT_EQ(m_files.crashEntries.count(m_work), c.inCrashList ? 1u : 0u);
        EXPECT_EQ(m_files.recent, c.recent ? std::vector<std::string>{m_user} : std::vector<std::string>{});
        EXPECT_EQ(doc->IsModified(), c.modified);
        // The view's window is entered under the work path in every row, even where the file
        // itself is not registered.
        ASSERT_TRUE(m_services.windowMap.FindWindowEntry(m_work, "_Tre"));
        EXPECT_EQ(m_files.attached.size(), c.inPane ? 1u : 0u);
        m_files.attached.clear();

        // Closing leaves the table, the crash list and the window map as they were.
        doc->SetModifiedFlag(false);
        m_template.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_files.registered.empty());
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, "_Tre"));
    }
    // No row may raise a box, neither on opening nor on closing.
    EXPECT_TRUE(m_services.prompter.shown().empty());
}

TEST_F(EstTreeDocTest, AFileTakenByAnotherInstanceReportsThroughTheContextAndLeavesNoTrace)
{
    struct Case
    {
        OpenFileTable::RegisterResult result;
        bool holderAnswers;
        bool openedElsewhere;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {OpenFileTable::RegisterResult::HeldElsewhere, true, true, nullptr},
        {OpenFileTable::RegisterResult::HeldElsewhere, false, false, nullptr}, // the opener reports it
        {OpenFileTable::RegisterResult::Full, true, false, "これ以上ファイルを開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        m_files.registerResult = c.result;
        m_files.holderAnswers = c.holderAnswers;
        m_files.activated.clear();
        // The answer has to be queued before the open, since the box comes up inside it.
        if (c.message)
            m_services.prompter.answer(framework::IDOK);
        // The prompter keeps its boxes across rows, so each row counts from here.
        const std::size_t shown = m_services.prompter.shown().size();
        framework::OpenContext context;
        context.realPath = m_user;
        context.inPane = true;
        EXPECT_EQ(open(context, m_work), nullptr);
        EXPECT_EQ(context.openedElsewhere, c.openedElsewhere);
        // The holder is asked to come forward by the user's path, not the work path, and is asked
        // whether or not it answers. A full table has no holder, so nobody is asked.
        EXPECT_EQ(m_files.activated, c.result == OpenFileTable::RegisterResult::HeldElsewhere
                                         ? std::vector<std::string>{m_user}
                                         : std::vector<std::string>{});
        // Only the full table raises a box here. A holder that does not answer leaves
        // openedElsewhere false and no message.
        ASSERT_EQ(m_services.prompter.shown().size(), shown + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(m_services.prompter.shown().back().text, c.message);
        }
        EXPECT_TRUE(m_files.crashEntries.empty());
        EXPECT_TRUE(m_files.recent.empty());
        EXPECT_TRUE(m_files.attached.empty());
        EXPECT_TRUE(m_template.documents().empty());
        // Runs the pending deletions of the failed open, so that the window map is checked after
        // the windows are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(m_services.windowMap.FindWindowEntry(m_work, "_Tre"));
    }
}

} // namespace
