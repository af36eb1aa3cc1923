// TreeToolHost: the estimate window for the rate tools.
#include "tree/TreeToolHost.h"

#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

// Gives the rate tools their access to the estimate window: its engine, settings, work types and
// keyboard focus. Tools read the caret's work type or the marked ones as ids, and afterChange then
// refreshes the tree so that it shows what they changed.
TreeToolHost::TreeToolHost(CEstTreeView& view, services::WindowServices& services)
    : m_view(view), m_services(services)
{
}

bool TreeToolHost::takeKeyboard()
{
    if (!m_view.isVisible())
        return false;
    m_view.setFocus(Qt::OtherFocusReason); // the tree itself takes it
    return true;
}

QWidget* TreeToolHost::dialogParent()
{
    return &m_view;
}

CEstLineEngine* TreeToolHost::engine()
{
    return m_view.engine();
}

std::string TreeToolHost::workPath() const
{
    return m_view.estDoc() ? m_view.estDoc()->workPath() : m_view.filePath();
}

const settings::EstSetData& TreeToolHost::settings()
{
    return m_view.estDoc() ? m_view.estDoc()->settings() : m_noSettings;
}

bool TreeToolHost::isMaster() const
{
    return m_view.model().isMaster();
}

bool TreeToolHost::readOnly() const
{
    return m_view.estDoc() && m_view.estDoc()->IsReadOnly();
}

// Returns 0 when the caret is on no usable work type, and title is then left untouched. The title
// may be null if only the id is wanted; the top work type gives its displayed text, the others
// their first name row.
long TreeToolHost::caretWorkType(std::string* title) const
{
    const tree::TreeNode* node = m_view.treeCtrl() ? m_view.treeCtrl()->caretNode() : nullptr;
    if (!node || node->kind != tree::NodeKind::WorkType || node->id == 0)
        return 0;
    if (title)
        *title = node == m_view.model().topWorkType() ? node->text : node->name1;
    return node->id;
}

std::vector<long> TreeToolHost::markedWorkTypes() const
{
    std::vector<long> ids;
    m_view.model().CountMarked(m_view.model().topWorkType(), &ids);
    return ids;
}

void TreeToolHost::afterChange()
{
    m_view.RefreshTree();
}
