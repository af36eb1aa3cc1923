// The placeholder estimate window.
#include "app/EstTreeView.h"

#include "app/EstTreeDoc.h"
#include "app/GlobalHelpers.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

#include <QLabel>
#include <QVBoxLayout>

// Shows the path of an open estimate in a label. OnInitialUpdate takes the paths from the
// document, enters the frame in the window map and, as its last step, moves the view into the tree
// pane if the document asks for it.
CEstTreeView::CEstTreeView(services::WindowServices& services)
    : m_services(services), m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    m_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

CEstTreeView::~CEstTreeView()
{
    // An empty path means no entry was made; otherwise path and key must equal those used in
    // OnInitialUpdate.
    if (!m_filePath.empty())
        m_services.windowMap.RemoveWindowEntry(m_filePath, "_Tre");
}

void CEstTreeView::OnInitialUpdate()
{
    bool inPane = false;
    if (auto* doc = dynamic_cast<CEstTreeDoc*>(GetDocument())) {
        m_filePath = doc->workPath();
        m_services.windowMap.AddWindowEntry(m_filePath, "_Tre", GetParentFrame());
        m_label->setText(QString::fromStdString(doc->realPath().empty() ? doc->workPath() : doc->realPath()));
        inPane = doc->openContext().inPane;
    }
    ApplyAppFont(this, m_services.appFont);
    View::OnInitialUpdate();
    if (inPane)
        m_services.panes.AttachToTreePane(this);
}
