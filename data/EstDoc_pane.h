// CEstDoc_pane: the detail document of the master-ledger pane; as CEstDoc, but it leaves the tree's
// selection alone.
#pragma once

#include "data/EstDoc.h"

class CEstDoc_pane : public CEstDoc
{
public:
    using CEstDoc::CEstDoc;

protected:
    void SelectNodeInTree() override;
};
