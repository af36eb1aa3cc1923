// CoverDesignHost: what the designer's dialogs (the item list, the item property dialogs) need of the
// layout view that owns them. Items are named by their ItemNo (unique in a layout, never reused), so
// that a dialog never holds an item that was deleted or moved in memory.
#pragma once

#include "cover/model/CoverDesign.h"
#include "cover/model/CoverLayout.h"

namespace cover {

class CoverDesignHost
{
public:
    virtual ~CoverDesignHost() = default;

    // The layout being designed (its items, grid, name, master name).
    virtual CoverLayout& designLayout() = 0;
    // The page frame of the current printer's page.
    virtual LayoutRect pageFrame() const = 0;
    // The item with that number; null when there is none (it was deleted).
    virtual HCtrlData* findItem(int itemNo) = 0;
    // The selected item's number, -1 when none.
    virtual int selectedItemNo() const = 0;

    // Keeps the item's line in the item list up to date (with the name check unless skipped; a
    // refused name leaves the line as it was and returns false).
    virtual bool RefreshItemListEntry(int itemNo, bool deleteOnly, bool skipCheck) = 0;
    // Repaints the layout.
    virtual void repaintLayout() = 0;

    virtual void SelectItemByNumber(int itemNo) = 0;
    virtual void ShowItemProperties() = 0;
    virtual void DeleteSelectedItem() = 0;
    virtual void SnapAllItems() = 0;
    virtual void ContinuousPaste() = 0;
    // The form properties dialog on the layout's ItemLine, FormFlag, Type, paper and orientation.
    virtual void RunFormProperties() = 0;

    // Writes the item's properties into the same-named item of every paper of the master (one
    // transaction); reports progress and errors itself.
    virtual void ApplyItemToMasters(int itemNo) = 0;

    // The continuous text setting: on for text items, with the template (the text dialog's item with
    // its template font) and the choices, or off.
    virtual void StartContinuousSetting(const HCtrlData& templ, const ContinuousChoices& choices) = 0;
    virtual void StopContinuousSetting() = 0;
};

} // namespace cover
