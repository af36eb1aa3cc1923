// A fixture for the window tests of the cover windows: a shown main window with the cover templates
// on test services, the form database from its seed, an estimate built from the test kit's text,
// covers made in it from a master as the estimate tree makes them (a row naming the master, then a
// copy of the master's items), and the estimate's tree window as the cover windows reach it: its
// settings with the print block, and the commands it is sent.
#pragma once

#include "cover/CoverTemplates.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "data/SeedFiles.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/MdiWorkspace.h"
#include "framework/View.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "print/model/FormDatabase.h"
#include "services/CoverWindow.h"
#include "services/EstimateWindow.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace covertest {

// The master row the default settings' paper (JIS B5 landscape) takes.
inline constexpr const char* kMasterRow = "見積書表紙_B5_横";

// The tree window's view in the role the cover windows reach it in: the file's settings, the print
// state, and the commands sent to it.
class StandInTreeView : public framework::View, public services::EstimateWindow
{
public:
    bool openWorkTypeWindow(long, framework::WindowOpen) override { return false; }
    bool rebuildTree() override { return false; }
    bool printBusy() const override { return busy; }
    void printWorkType(long, framework::View*, int, bool) override {}
    settings::EstSetData* estimateSettings() override { return &settings; }
    bool onCommand(int id) override
    {
        commands.push_back(id);
        return true;
    }
    bool hasCommandHandler(int) const override { return true; }

    settings::EstSetData settings;
    bool busy = false;
    std::vector<int> commands;
};

class CoverWindowFixture : public ::testing::Test
{
protected:
    explicit CoverWindowFixture(const char* estimate = "L a q=1 p=100000 q2=1 p2=50000\n")
    {
        std::filesystem::create_directories(m_ts.paths.dataFolder);
        estdata::CreateFromSeed(print::FormDatabasePath(m_ts.records), "FormMst.sql");
        m_formDb = print::FormDatabasePath(m_ts.records).string();
        m_path = m_ts.folder.file("estimate.QV1").string();
        m_settings.WorkPath = m_path;
        testsupport::BuildEstimate(m_path, estimate, m_settings);
        m_tree->settings = m_settings;
        m_treeFrame->setView(m_tree);
        m_ts.windowMap.AddWindowEntry(m_path, services::WindowKey::Tree(), m_treeFrame);
        for (const char* name :
             {services::CoverWindow::kEstimateTemplate, services::CoverWindow::kMasterTemplate})
            m_ts.templates.add(std::make_unique<framework::DocTemplate>(
                name,
                cover::CoverTemplateParts(
                    m_ts.services(), [this] { return m_restoring; }, [this] { return m_shuttingDown; }),
                m_ts.prompter, &m_workspace));
        m_main.setCentralWidget(m_area);
        m_main.resize(1200, 800);
        m_main.show();
    }
    ~CoverWindowFixture() override
    {
        m_ts.templates.CloseAllDocuments();
        settle();
        delete m_treeFrame;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // A new cover of the estimate made from a master row of the form database.
    long makeCover(const std::string& name, const std::string& masterRow = kMasterRow)
    {
        cover::CHyosiTablSet master(m_ts.records);
        master.OpenFile(m_formDb);
        EXPECT_TRUE(master.FindName(masterRow)) << masterRow;
        cover::CHyosiTablSet own(m_ts.records);
        own.OpenFile(m_path);
        own.AddNew();
        own.m_HyosiName = name;
        own.m_MstPath = masterRow.substr(0, masterRow.find('_'));
        own.m_Order = master.m_Order;
        own.m_Type = master.m_Type;
        own.m_PaperSize = master.m_PaperSize;
        own.m_Orientation = master.m_Orientation;
        own.m_CopNameID = master.m_CopNameID;
        own.Update();
        EXPECT_TRUE(own.FindName(name));
        EXPECT_TRUE(cover::CopyCoverCells(m_ts.records, m_formDb, master.m_TableID, m_path, own.m_TableID));
        m_ts.modifiedFlags.clear(m_path);
        return own.m_TableID;
    }

    // Opens a cover's window as the tree does: a new document of the template, then the cover.
    cover::CHyosiFrame* openWindow(const std::string& file, const std::string& name, int mode, int flag = 0)
    {
        framework::DocTemplate* t = m_ts.templates.find(mode == 0 ? services::CoverWindow::kEstimateTemplate
                                                                  : services::CoverWindow::kMasterTemplate);
        framework::Document* document = t->OpenDocumentFile("");
        services::CoverWindow* window = services::CoverWindowOf(document);
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        window->openCover(file, name, mode, flag);
        settle();
        return dynamic_cast<cover::CHyosiFrame*>(window);
    }

    // An estimate's cover in the list form.
    cover::CHyosiInpView* open(const std::string& name)
    {
        cover::CHyosiFrame* frame = openWindow(m_path, name, 0);
        return frame ? frame->inputView() : nullptr;
    }

    // The cover frame around a widget of it.
    static cover::CHyosiFrame* frameOf(QWidget* widget)
    {
        for (; widget; widget = widget->parentWidget())
            if (auto* frame = dynamic_cast<cover::CHyosiFrame*>(widget))
                return frame;
        return nullptr;
    }

    // The stored value of the cover's input item of that name.
    std::optional<std::string> stored(const std::string& cover, const std::string& item,
                                      const char* column = "Str")
    {
        auto db = platform::db::Database::open(m_path);
        auto st = db->prepare(std::string("SELECT d.") + column +
                              " FROM HyosiData d JOIN HyosiTable t ON d.TableID = t.TableID "
                              "WHERE t.HyosiName = ?1 AND d.Name = ?2 AND d.Type = 1");
        st.bindAll({cover, item});
        if (!st.step())
            return std::nullopt;
        return st.columnText(0);
    }

    // Keys go to whatever has the focus in the view: the editor when it shows.
    static void key(cover::CHyosiInpView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view->editor();
        QTest::keyClick(target, k, modifiers);
        settle();
    }

    void activateMain()
    {
        m_main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }

    testsupport::TestServices m_ts;
    QMainWindow m_main;
    QMdiArea* m_area = new QMdiArea;
    framework::MdiWorkspace m_workspace{m_area};
    settings::EstSetData m_settings;
    std::string m_path;
    std::string m_formDb;
    framework::ChildFrame* m_treeFrame = new framework::ChildFrame;
    StandInTreeView* m_tree = new StandInTreeView;
    bool m_restoring = false;
    bool m_shuttingDown = false;
};

} // namespace covertest
