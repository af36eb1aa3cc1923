// Document life cycle through a template: open, views and frames, updates, save prompts, closing.
#include "framework/Document.h"

#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/MdiWorkspace.h"
#include "framework/View.h"
#include "framework/core/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

using Log = std::vector<std::string>;

// Writes each overridden life-cycle call to the shared log, so a test can compare the exact order
// of events. The success flags are held by reference, so a change made by the test also affects a
// document that is already open.
class TestDocument : public Document
{
public:
    TestDocument(Log& log, bool& openSucceeds, bool& saveSucceeds)
        : m_log(log), m_openSucceeds(openSucceeds), m_saveSucceeds(saveSucceeds)
    {
    }
    ~TestDocument() override { m_log.push_back("destroyed"); }
    bool OnOpenDocument(const std::string& path) override
    {
        m_log.push_back("open " + path);
        // The context is read inside the open call, so a "shown" entry proves that it was set
        // before opening began.
        if (!openContext().shownPath.empty())
            m_log.push_back("shown " + openContext().shownPath);
        // With the flag false the base class is not called at all; the attempt is already in the
        // log by then.
        return m_openSucceeds && Document::OnOpenDocument(path);
    }
    bool OnSaveDocument(const std::string& path) override
    {
        m_log.push_back("save " + path);
        return m_saveSucceeds && Document::OnSaveDocument(path);
    }
    void OnCloseDocument() override
    {
        // Logged before the base call, so "close" stands ahead of whatever that call leads to,
        // including "destroyed".
        m_log.push_back("close");
        Document::OnCloseDocument();
    }

private:
    Log& m_log;
    bool& m_openSucceeds;
    bool& m_saveSucceeds;
};

class TestView : public View
{
public:
    TestView(Log& log, int number) : m_log(log), m_name("view" + std::to_string(number)) {}
    void OnInitialUpdate() override { m_log.push_back(m_name + " initial"); }
    void OnUpdate(View*, std::intptr_t hint, UpdateHint*) override
    {
        // The hint is written in decimal: 0x200 appears as "update 512".
        m_log.push_back(m_name + " update " + std::to_string(hint));
    }
    void OnActivateView(bool activate, View*, View*) override
    {
        m_log.push_back(m_name + (activate ? " active" : " inactive"));
    }

private:
    Log& m_log;
    std::string m_name;
};

class DocumentFixture : public ::testing::Test
{
protected:
    // The prompter gets a failure callback, so a box without a queued answer fails the running
    // test instead of aborting the program.
    DocumentFixture()
        : prompter([](const std::string& what) { ADD_FAILURE() << what; }), workspace(&area),
          docTemplate(registry.add(std::make_unique<DocTemplate>(
              "estimate",
              DocTemplate::Parts{
                  [this] { return std::make_unique<TestDocument>(log, openSucceeds, saveSucceeds); },
                  [this] { return new TestView(log, ++viewCount); },
                  {}},
              prompter, &workspace)))
    {
        area.resize(800, 600);
        area.show();
    }

    // Null for no frame and also for two or more. Tests that dereference the result directly rely
    // on exactly one window being open.
    ChildFrame* onlyFrame(Document* document)
    {
        const std::vector<ChildFrame*> frames = document->frames();
        return frames.size() == 1 ? frames.front() : nullptr;
    }

    // No event loop runs in these tests, so objects waiting in deleteLater() stay until this call.
    // The null receiver covers the whole thread, and naming the event type delivers nothing else.
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Members are built in this order and destroyed in reverse. The registry, which owns the
    // template, therefore goes before the workspace, area, prompter, flags and log that the
    // template and its factories refer to.
    Log log;
    bool openSucceeds = true;
    bool saveSucceeds = true;
    // Raised before a view is built, so the first one in a test is "view1". It is not reset within
    // a test: a second document opened there gets "view2".
    int viewCount = 0;
    ScriptedPrompter prompter;
    QMdiArea area;
    MdiWorkspace workspace;
    DocTemplateRegistry registry;
    DocTemplate& docTemplate;
};

} // namespace

TEST_F(DocumentFixture, openShowsTheFileAndClosingAnUnchangedOneAsksNothing)
{
    Document* document = docTemplate.OpenDocumentFile("/data/見積 A.QV1");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(registry.find("estimate"), &docTemplate);
    EXPECT_EQ(document->GetPathName(), "/data/見積 A.QV1");
    EXPECT_EQ(document->GetTitle(), "見積 A.QV1");
    ChildFrame* frame = onlyFrame(document);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("見積 A.QV1"));
    EXPECT_EQ(workspace.activeFrame(), frame);
    // The view gets its initial update after the file is read and before it becomes active.
    EXPECT_EQ(log, (Log{"open /data/見積 A.QV1", "view1 initial", "view1 active"}));

    log.clear();
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(log, (Log{"view1 inactive", "close", "destroyed"}));
    EXPECT_TRUE(registry.documents().empty());
    // The document is already gone when close() returns, but the window object may still await
    // deletion, so the workspace is checked after this.
    deleteClosedWindows();
    EXPECT_TRUE(workspace.frames().empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(DocumentFixture, closingAModifiedDocumentAsksWhetherToSave)
{
    struct Case
    {
        int answer;
        bool saveWorks;
        // True when a save was attempted, whether or not it worked: IDYES with a failing save has
        // saved true and closed false.
        bool saved;
        bool closed;
    };
    const Case cases[] = {
        {IDYES, true, true, true},
        {IDYES, false, true, false}, // a failed save keeps the window
        {IDNO, true, false, true},
        {IDCANCEL, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        saveSucceeds = c.saveWorks;
        Document* document = docTemplate.OpenDocumentFile("/data/a.QV1");
        ASSERT_NE(document, nullptr);
        document->SetModifiedFlag();
        log.clear();
        prompter.answer(c.answer);

        EXPECT_EQ(onlyFrame(document)->close(), c.closed);
        // The mask drops icon and default-button bits and leaves the button set. Boxes accumulate
        // over the loop, so back() is the one from this case.
        EXPECT_EQ(prompter.shown().back().flags & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_NE(prompter.shown().back().text.find("/data/a.QV1"), std::string::npos);
        // The save must be the first entry after the log was cleared, ahead of any deactivation or
        // closing. The empty check protects front() when Cancel left nothing in the log.
        const bool savedNow = !log.empty() && log.front() == "save /data/a.QV1";
        EXPECT_EQ(savedNow, c.saved);
        EXPECT_EQ(registry.documents().empty(), c.closed);
        // The pointer may be used only in this branch; a closed document has been destroyed.
        if (!c.closed) {
            EXPECT_TRUE(document->IsModified());
            document->SetModifiedFlag(false);
            docTemplate.CloseAllDocuments();
        }
        deleteClosedWindows();
        EXPECT_TRUE(workspace.frames().empty());
    }
}

TEST_F(DocumentFixture, failedOpenClosesTheDocumentAgainAndLeavesNoWindow)
{
    openSucceeds = false;
    EXPECT_EQ(docTemplate.OpenDocumentFile("/data/broken.QV1"), nullptr);
    // No view entry appears: the failure comes before any initial update or activation.
    EXPECT_EQ(log, (Log{"open /data/broken.QV1", "close", "destroyed"}));
    EXPECT_TRUE(registry.documents().empty());
    EXPECT_TRUE(workspace.frames().empty());
}

TEST_F(DocumentFixture, theDocumentKeepsItsOpenContext)
{
    const OpenContext context{.shownPath = "/home/u/見積.QV1", .readOnly = true};
    Document* document = docTemplate.OpenDocumentFile("/work/copy.QV1", context);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->openContext().shownPath, "/home/u/見積.QV1");
    EXPECT_TRUE(document->openContext().readOnly);
    EXPECT_EQ(log, (Log{"open /work/copy.QV1", "shown /home/u/見積.QV1", "view1 initial", "view1 active"}));
    docTemplate.CloseAllDocuments();
    EXPECT_TRUE(registry.documents().empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(DocumentFixture, secondWindowOfADocumentSharesUpdatesAndOnlyTheLastOneAsks)
{
    Document* document = docTemplate.OpenDocumentFile({});
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "無題1");
    ChildFrame* first = onlyFrame(document);
    ChildFrame* second = docTemplate.CreateNewFrame(document);
    // OpenDocumentFile does this step itself for the first window; a frame from CreateNewFrame
    // needs it as a separate call.
    docTemplate.InitialUpdateFrame(second, document);
    // Window numbers appear on both titles once there are two windows, and go again when one is
    // left.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("無題1:1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("無題1:2"));

    log.clear();
    // The sending view is skipped, so view1 logs nothing here; the null sender below reaches both
    // views.
    document->UpdateAllViews(first->view(), 0x200);
    document->UpdateAllViews(nullptr, 7);
    EXPECT_EQ(log, (Log{"view2 update 512", "view1 update 7", "view2 update 7"}));

    document->SetModifiedFlag();
    EXPECT_TRUE(first->close()); // another window still shows the document
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(document->views().size(), 1u);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("無題1"));

    prompter.answer(IDNO);
    EXPECT_TRUE(second->close());
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_TRUE(registry.documents().empty());
}

TEST_F(DocumentFixture, saveAllAsksEachModifiedDocumentAndStopsAtCancel)
{
    Document* a = docTemplate.OpenDocumentFile("/data/a.QV1");
    Document* b = docTemplate.OpenDocumentFile("/data/b.QV1");
    Document* c = docTemplate.OpenDocumentFile("/data/c.QV1");
    ASSERT_TRUE(a && b && c);
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    c->SetModifiedFlag();
    log.clear();
    // Two answers for three modified documents: a is saved, Cancel at b ends the round, and c is
    // not asked. A third box would find no answer and fail the test.
    prompter.answer({IDYES, IDCANCEL});
    EXPECT_FALSE(registry.SaveAllModified());
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(log, Log{"save /data/a.QV1"});
    EXPECT_FALSE(a->IsModified());
    EXPECT_TRUE(b->IsModified());
    b->SetModifiedFlag(false);
    c->SetModifiedFlag(false);
}

TEST_F(DocumentFixture, activationMovesToTheNewWindowAndBackWhenItCloses)
{
    Document* a = docTemplate.OpenDocumentFile("/data/a.QV1");
    Document* b = docTemplate.OpenDocumentFile("/data/b.QV1");
    ASSERT_TRUE(a && b);
    // The old view becomes inactive only after the new one has had its initial update, and before
    // the new one becomes active.
    EXPECT_EQ(log, (Log{"open /data/a.QV1", "view1 initial", "view1 active", "open /data/b.QV1",
                        "view2 initial", "view1 inactive", "view2 active"}));
    log.clear();
    EXPECT_TRUE(onlyFrame(b)->close());
    // Activation returns to the remaining window before the closing document is told to close.
    EXPECT_EQ(log, (Log{"view2 inactive", "view1 active", "close", "destroyed"}));
    EXPECT_EQ(workspace.activeFrame(), onlyFrame(a));
}

TEST_F(DocumentFixture, destroyingTheMainWindowsAreaClosesTheDocumentsInIt)
{
    auto mainArea = std::make_unique<QMdiArea>();
    MdiWorkspace mainWorkspace(mainArea.get());
    docTemplate.setWorkspace(&mainWorkspace);
    ASSERT_NE(docTemplate.OpenDocumentFile("/data/a.QV1"), nullptr);
    log.clear();
    // Deletes the area while mainWorkspace still exists and refers to it. Unlike closing a frame,
    // this logs no "view1 inactive".
    mainArea.reset();
    EXPECT_EQ(log, (Log{"close", "destroyed"}));
    EXPECT_TRUE(registry.documents().empty());
    // The template outlives the local workspace, so its pointer must be put back before that one
    // goes out of scope.
    docTemplate.setWorkspace(&workspace);
}
