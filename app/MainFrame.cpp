// The main window.
#include "app/MainFrame.h"

#include "app/Qvxm4WApp.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenuBar>

CMainFrame::CMainFrame(CQvxm4WApp& app)
    : m_app(app)
    , m_workspace(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Quovex ライト版"));
    setCentralWidget(m_workspace.area());
    resize(1024, 720);
    buildFileMenu();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("開く(&O)..."), this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(m_app.settings().Sys().DefaultPath),
                                                          QStringLiteral("見積書ファイル (*.qvl *.QVL);;見積書ﾏｽﾀｰ (*.QM2 *.qm2)"));
        if (!path.isEmpty())
            m_app.OpenDocumentFile(path.toStdString());
    });
    file->addSeparator();
    file->addAction(QStringLiteral("終了(&X)"), this, &QWidget::close);
}

std::intptr_t CMainFrame::onMessage(framework::Message& message)
{
    if (message.id == kReloadRecentFiles) {
        m_app.ReloadRecentFiles();
        return 1;
    }
    return 0;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_app.OnMainFrameClose())
        event->accept();
    else
        event->ignore();
}
