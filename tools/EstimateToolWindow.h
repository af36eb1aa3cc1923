// EstimateToolWindow: a window of an estimate as the rate tools see it: its engine and file, the work
// type at its caret or shown, its selected lines or marked work types. The estimate tree and the
// detail-line view implement it.
#pragma once

#include <string>
#include <vector>

class CEstEditCtrl;
class CEstLineEngine;
class QWidget;
namespace settings {
struct EstSetData;
}

namespace services {
struct WindowServices;
}

namespace tools {

class EstimateToolWindow
{
public:
    virtual ~EstimateToolWindow() = default;

    virtual services::WindowServices& windowServices() = 0;
    virtual QWidget* dialogParent() = 0;
    // The engine of the window's file (nullptr before the file is open).
    virtual CEstLineEngine* engine() = 0;
    virtual std::string workPath() const = 0;
    virtual const settings::EstSetData& settings() = 0;
    // The settings read again from where the file keeps them, before a recalculation computes with
    // them (a detail view holds a copy of the file's settings; the tree's record is the file's own).
    virtual void refreshSettings() {}
    virtual bool isMaster() const = 0;
    virtual bool readOnly() const = 0;
    // The ListID of the work type at the caret (the tree) or shown (a detail view) and the title for
    // the dialogs' captions (its name, or "[code]name" of the estimate for the top work type); 0 when
    // there is none.
    virtual long caretWorkType(std::string* title) const = 0;
    // The marked work types in tree order (a detail view: none).
    virtual std::vector<long> markedWorkTypes() const = 0;
    // A detail view: its lines are the range, and the selected ones (Order1 first..last, true) may be.
    virtual bool isDetailView() const { return false; }
    virtual bool selectedLines(long* first, long* last) const
    {
        (void)first, (void)last;
        return false;
    }
    // A detail view: its cell editor and the cursor column's id (5 quantity, 7 unit price, 8 amount,
    // any other id for the rest), which the calculator writes into.
    virtual CEstEditCtrl* cellEditor(int* columnId)
    {
        (void)columnId;
        return nullptr;
    }
    // A detail view: Order1 of the cursor line, and the cursor moved to another line (its column and
    // sub-row kept).
    virtual long cursorLine() const { return -1; }
    virtual void moveToLine(long line) { (void)line; }
    // A detail view: the level of the shown work type (0 for the top work type, one more per level
    // below), and its columns built again (the line-number column follows the automatic line marks).
    virtual int nodeLevel() const { return 0; }
    virtual void rebuildColumns() {}
    // A detail view: what the user typed into its cell and has not yet stored is stored, before a
    // command works on the lines (a rate or rounding run, a recalculation), so that it works on it.
    virtual void storePendingEdit() {}
    // After a committed run or a recalculation the window shows the file again.
    virtual void afterChange() = 0;
    // The keyboard goes into the window where its keys act (the tree; a list's cell editor, else its
    // grid); false when the window is not shown.
    virtual bool takeKeyboard() { return false; }
};

} // namespace tools
