// The read-only lines of a work type.
#include "tree/DetailPreviewView.h"

#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "tree/DetailPreviewDoc.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

// The six headers stand in the same order as the cells array in fill(); a new column has to be
// added in both places.
CDetailPreviewView::CDetailPreviewView(services::WindowServices& services)
    : m_services(services), m_table(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setColumnCount(6);
    m_table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量"),
                                        QStringLiteral("単位"), QStringLiteral("単価"),
                                        QStringLiteral("金額"), QStringLiteral("原価金額")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
}

// An empty path means OnInitialUpdate() never registered this view. The path and kind are the
// view's own copies, so removing the entry does not need the document.
CDetailPreviewView::~CDetailPreviewView()
{
    if (!m_filePath.empty())
        m_services.windowMap.RemoveWindowEntry(m_filePath, m_kind);
}

void CDetailPreviewView::OnInitialUpdate()
{
    if (auto* doc = dynamic_cast<CDetailPreviewDoc*>(GetDocument())) {
        m_filePath = doc->filePath();
        // The node id in decimal is the entry's kind, so node 12 registers as "12" and two nodes
        // of one file get separate entries.
        m_kind = std::to_string(doc->nodeId());
        m_services.windowMap.AddWindowEntry(m_filePath, m_kind, GetParentFrame());
    }
    setFont(m_services.appFont);
    fill();
}

// The result of Reload() is not needed: after a failure the document still holds its earlier
// lines, and fill() shows those again.
void CDetailPreviewView::OnUpdate(framework::View*, std::intptr_t, framework::UpdateHint*)
{
    if (auto* doc = dynamic_cast<CDetailPreviewDoc*>(GetDocument()))
        doc->Reload();
    fill();
}

std::intptr_t CDetailPreviewView::onMessage(framework::Message& message)
{
    if (message.id == services::WindowMap::kUpdateMessage)
        OnUpdate(nullptr, 0, nullptr);
    return 0;
}

void CDetailPreviewView::fill()
{
    auto* doc = dynamic_cast<CDetailPreviewDoc*>(GetDocument());
    if (!doc)
        return;
    const auto& lines = doc->lines();
    // Setting the row count first drops surplus rows from a longer earlier list; setItem() then
    // replaces the remaining cells, and the table owns the items.
    m_table->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const CDetailPreviewDoc::Line& l = lines[static_cast<std::size_t>(row)];
        const std::string cells[] = {l.name, l.quantity, l.unit, l.unitPrice, l.amount, l.cost};
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[column]));
            // Columns 1, 3, 4 and 5 hold figures and align right; name (0) and unit (2) keep the
            // default alignment.
            if (column == 1 || column >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
}
