// The master ledger pane: hosting the master's views, its toolbars and the commands they send.
#include "master/MstViewPane.h"

#include "framework/Document.h"
#include "framework/View.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace master {

CMstViewPane::CMstViewPane(framework::CommandTarget& next, QWidget* parent)
    : QDockWidget(QStringLiteral("原本台帳"), parent), m_next(next), m_actions(m_router, this)
{
    setObjectName(QStringLiteral("MstPane"));
    setProperty("controlId", kControlId);
    m_router.setMainFrame(this);
    m_router.setApplication(&m_next);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_wndCaption = new QLabel(content);
    m_wndCaption->setProperty("controlId", kCaptionId);
    m_wndCaption->setTextFormat(Qt::PlainText);
    m_wndCaption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(m_wndCaption);
    m_stack = new QStackedWidget(content);
    m_wndEmptyText = new QLabel(QString::fromUtf8(kEmptyText), m_stack);
    m_wndEmptyText->setProperty("controlId", kEmptyTextId);
    m_wndEmptyText->setTextFormat(Qt::PlainText);
    m_wndEmptyText->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_wndEmptyText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stack->addWidget(m_wndEmptyText);
    layout->addWidget(m_stack, 1);
    setWidget(content);
}

CMstViewPane::~CMstViewPane()
{
    ReleaseViews();
}

int CMstViewPane::AttachView(framework::View* view)
{
    (void)view; // hosting comes with the pane's views
    return 1;
}

void CMstViewPane::ReleaseViews()
{
    m_pTreeView.clear();
    m_pDetailView.clear();
    m_pLastView.clear();
}

void CMstViewPane::ShowTree(long listId)
{
    (void)listId;
}

void CMstViewPane::SetCaption(const std::string& caption)
{
    m_wndCaption->setText(QString::fromStdString(caption));
}

std::string CMstViewPane::masterShownPath() const
{
    return {};
}

} // namespace master
