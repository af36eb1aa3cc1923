// The placeholder estimate window.
#include "app/EstTreeView.h"

#include "app/EstTreeDoc.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"

#include <QLabel>
#include <QVBoxLayout>

CEstTreeView::CEstTreeView(CQvxm4WApp& app) : m_app(app), m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    m_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

CEstTreeView::~CEstTreeView()
{
    if (!m_filePath.empty())
        m_app.windowMap().RemoveWindowEntry(m_filePath, "_Tre");
}

void CEstTreeView::OnInitialUpdate()
{
    if (auto* doc = dynamic_cast<CEstTreeDoc*>(GetDocument())) {
        m_filePath = doc->workPath();
        m_app.windowMap().AddWindowEntry(m_filePath, "_Tre", GetParentFrame());
        m_label->setText(QString::fromStdString(doc->realPath().empty() ? doc->workPath() : doc->realPath()));
    }
    View::OnInitialUpdate();
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->treePane().AttachView(this);
}
