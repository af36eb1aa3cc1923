// The main window: the MDI area the estimate windows live in. Menus, bars and panes come with
// their own windows; this frame answers the messages other instances send.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/MdiWorkspace.h"
#include "framework/MessageReceiver.h"

#include <QMainWindow>

class CQvxm4WApp;

class CMainFrame : public framework::MessageWindow<QMainWindow>, public framework::CommandTarget
{
public:
    static constexpr unsigned kReloadRecentFiles = 0x413; // WM_USER + 19

    explicit CMainFrame(CQvxm4WApp& app);
    ~CMainFrame() override;

    framework::MdiWorkspace& workspace() { return m_workspace; }

    std::intptr_t onMessage(framework::Message& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFileMenu();

    CQvxm4WApp& m_app;
    framework::MdiWorkspace m_workspace;
};
