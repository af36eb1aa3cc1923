// CEstDoc_pane: the detail document of the master-ledger pane; as CEstDoc, but it leaves the tree's
// selection alone, and its one view shows one work type after another of the same master.
#pragma once

#include "data/EstDoc.h"

class CEstDoc_pane : public CEstDoc
{
public:
    using CEstDoc::CEstDoc;

    // Makes listId the document's work type and opens its lines (the pane's view switches in place).
    void SwitchList(long listId);

protected:
    void SelectNodeInTree() override;
};
