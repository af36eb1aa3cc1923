// A fixture for the window tests of the detail view: a shown main window with the detail template on
// test services, an estimate built from the test kit's text, and a work type's lines opened as the tree
// opens them.
#pragma once

#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstUndoBuf.h"
#include "detail/DetailDocument.h"
#include "detail/DetailTemplates.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/MdiWorkspace.h"
#include "services/EditBuffers.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TestServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class DetailWindowFixture : public ::testing::Test
{
protected:
    // estimate: the test kit's text; fileName: the estimate's name in the test's folder.
    DetailWindowFixture(const char* estimate, const char* fileName)
    {
        m_ts.paths.programFolder = testsupport::BuildProgramFolder();
        m_ts.templates.add(std::make_unique<framework::DocTemplate>(
            detail::kDetailTemplateName, detail::DetailTemplateParts(m_ts.services(), false), m_ts.prompter,
            &m_workspace));
        m_main.setCentralWidget(m_area);
        m_main.resize(1400, 800);
        m_main.show();
        m_path = m_ts.folder.file(fileName).string();
        m_settings.Est.WorkPath = m_path;
        m_est = testsupport::BuildEstimate(m_path, estimate, m_settings.Est);
    }
    ~DetailWindowFixture() override { m_ts.templates.CloseAllDocuments(); }

    // Opens the detail window of a node as the tree does.
    CEstView* open(const std::string& node)
    {
        m_ts.detailRequests.push({m_path, m_est.id(node), false, true});
        framework::Document* document =
            m_ts.templates.find(detail::kDetailTemplateName)->OpenDocumentFile("");
        settle();
        auto* detailDocument = dynamic_cast<detail::DetailDocument*>(document);
        return detailDocument ? detailDocument->view() : nullptr;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // A point in the grid: the given column of a line's upper row (scrolled into view first).
    static QPoint at(CEstView* view, int columnId, long line)
    {
        const int column = view->FindColumn(columnId);
        view->EnsureCellVisible(column, line);
        const detail::GridRect band = view->geometry().lineRect(line);
        return {view->geometry().columnX(column) + 3, band.top + 3};
    }
    static QWidget* grid(CEstView* view) { return view->gridArea()->viewport(); }
    // The view as its grid area reaches it: drops and tooltips at a point of the grid.
    static detail::GridHost& host(CEstView* view) { return *view; }
    // The document's change notice to its views, as after an undo: the lines are read again.
    static void rereadLines(CEstView* view) { view->GetDocument()->UpdateAllViews(nullptr, 0x10); }

    testsupport::TestServices m_ts;
    QMainWindow m_main;
    QMdiArea* m_area = new QMdiArea;
    framework::MdiWorkspace m_workspace{m_area};
    settings::SysSetData m_settings;
    std::string m_path;
    testsupport::BuiltEstimate m_est;
};

// The fixture for the line commands: the undo store and the copy buffer attached as the main window
// attaches its own, with the steps the tests of those commands share.
class DetailEditFixture : public DetailWindowFixture
{
protected:
    DetailEditFixture(const char* estimate, const char* fileName) : DetailWindowFixture(estimate, fileName)
    {
        m_ts.editBuffers.attach(m_undo, m_buffer);
    }
    ~DetailEditFixture() override
    {
        m_ts.templates.CloseAllDocuments();
        m_ts.editBuffers.detach(m_undo);
    }

    // The main window made active: keys and focus checks need it.
    void activateMain()
    {
        m_main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }

    // Undoes the file's last step as the main window's undo does, and the view reads its lines again.
    void undoLast(CEstView* view)
    {
        ASSERT_EQ(m_undo.Undo(view->estDoc()->GetFileItemSet(), m_path, "_ALL"), 1);
        rereadLines(view);
        settle();
    }

    static void chooseInNextPopup(const QString& text) { testsupport::ChooseInNextPopup(text); }

    CEstUndoBuf m_undo{m_ts.records, nullptr};
    estdata::CopyBuffer m_buffer{m_ts.records, m_ts.folder.path() / "work"};
};
