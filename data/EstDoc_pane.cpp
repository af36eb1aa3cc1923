// CEstDoc_pane: the pane's detail document.
#include "data/EstDoc_pane.h"

void CEstDoc_pane::SwitchList(long listId)
{
    m_nListID = listId;
    OpenItemSet();
}

void CEstDoc_pane::SelectNodeInTree()
{
}
