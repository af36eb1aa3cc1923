// CoverLayoutRepository: reads and writes cover layouts (HyosiTable and HyosiData) of an estimate or
// master file and of the form database.
#pragma once

#include "cover/model/CoverFieldText.h"
#include "cover/model/CoverLayout.h"
#include "data/RecordsetHost.h"
#include "framework/core/Prompter.h"
#include "settings/SysSetData.h"

#include <optional>
#include <string>
#include <vector>

namespace cover {

// Each operation opens the record sets it needs and closes them again; nothing is held between calls.
// Database errors propagate as DbException.
class CoverLayoutRepository
{
public:
    // formDatabasePath: the form database (FormMst.mdb of the data folder) that holds the masters.
    CoverLayoutRepository(estdata::RecordsetHost& host, framework::Prompter& prompter,
                          std::string formDatabasePath);

    // An estimate's cover: the layout of its master in the form database, for the paper and
    // orientation of the settings (MasterRowName), with the values the estimate stores for its input
    // items (their rows found as StoredRowCriteria finds them) laid over it. The layout takes the grid,
    // type and master name of the estimate's own row and the paper of the master row
    // (EstimateCoverPaper: the paper the layout is drawn for). With fill, every item is run through
    // FillCoverField and a filled text that differs from the estimate's own row of the item is written
    // back (one transaction; an unnamed item that is no input item writes nothing; a file that cannot
    // be written is left alone). A missing cover
    // row or master row is told through the prompter, and the layout the estimate stores is loaded
    // instead (without field texts), on its own row's paper.
    CoverLayout LoadEstimateCover(const std::string& file, const std::string& cover,
                                  const settings::EstSetData& settings, const CoverFieldSnapshot* fill);
    // The layout stored under cover in file: found false (and no items) when there is none. The master
    // name is the name up to its first "_" (empty without one).
    CoverLayout LoadStoredLayout(const std::string& file, const std::string& cover);
    // Stores the layout under its name in file, in one transaction: the row's paper, orientation and
    // grid, every item (a new item or one whose row is gone is added), and the rows of the layout that
    // no item wrote are deleted. New items get their CtrlIDs and lose their new mark once it commits;
    // a failure leaves the stored layout and the items as they were and throws. A layout whose row is
    // gone writes nothing.
    void SaveLayout(const std::string& file, CoverLayout& layout);
    // Stores an input item's values (Str, InputType, Mask, LinkItemNo, LinkMode) in its own row within
    // tableId (StoredRowCriteria, the key the loader finds it by); a missing row is added as a copy
    // of the item. Returns true when a row was written, false when the row held the values already, the
    // item is no input item or the file has no cover tableId (nothing is written for a cover that is
    // gone). A failed write throws DbException.
    bool SaveItem(const std::string& file, long tableId, const HCtrlData& item);
    // Writes the layout's detail lines, print flags and type into its row of file when they differ
    // from the stored ones. Returns whether the row was written (false also when there is no row).
    bool SaveFormValues(const std::string& file, const CoverLayout& layout);
    // Makes the choices the standard of every master of the form database whose name up to its first
    // "_" is masterName (types 0 and 1): the input item named itemName takes linkText as its Mask (when
    // given), the read-only bit and linkMode (when 0 or more). One transaction. Returns the rows changed;
    // an item without a name changes nothing (it has no row of its own in the other masters).
    int ApplyInputTextToMasters(const std::string& masterName, const std::string& itemName,
                                const std::optional<std::string>& linkText, bool readOnly, int linkMode);
    // Writes the item's Str, Type, StrLength, Color, Order, Mask, InputType, LineDouble, LineStyle,
    // LineWidth, LinkItemNo, LinkMode, Flag, ToolTipText, StrCol and FillCol into the row of the
    // item's Name in every master of the form database whose name up to its first "_" is masterName
    // (types 0 and 1): every paper of the master, the open one included. The place (position mode and
    // numbers, base), font and detail-line fields stay: a position mode without its numbers would move
    // the item on the other papers. One transaction: a failure changes no master and throws
    // DbException.
    // Returns the HyosiNames of the masters written; an item without a name writes nothing (it has no
    // row of its own in the other masters).
    std::vector<std::string> ApplyItemToMasters(const std::string& masterName, const HCtrlData& item);

private:
    struct MasterRow
    {
        long tableId;
        std::string name;
    };
    // The masters (types 0 and 1) of the form database whose name up to its first "_" is masterName.
    std::vector<MasterRow> siblingMasters(const std::string& masterName);

    estdata::RecordsetHost& m_host;
    framework::Prompter& m_prompter;
    std::string m_formDb;
};

// The HyosiName of the master row an estimate's cover made from masterName uses, on screen and on
// paper alike: "<master>_<paper>_<orientation>" of the estimate's form paper (FormSize, FormOrient) by
// the paper table (a paper it does not name: "B5", "横"), in every form group.
std::string MasterRowName(const std::string& masterName, const settings::EstSetData& settings);
std::string MasterRowName(const std::string& masterName, int paperSize, int orientation);

// The paper a cover is laid out and printed on (DEVMODE code; orientation 1 portrait, 2 landscape).
struct CoverPaper
{
    int paperSize = 13;
    int orientation = 2;

    bool operator==(const CoverPaper&) const = default;
};

// The paper MasterRowName names for the estimate's form paper: A4 or B5 of the form, JIS B5 landscape
// for a paper it does not name.
CoverPaper FormPaper(int formSize, int formOrient);

// The paper an estimate's cover is drawn on: that of the row its layout comes from, so that the layout
// is whole on it. The layout is the master row for the estimate's form (MasterRowName of the cover's
// MstPath) where the form database has it, whatever paper the cover's own row was made or pasted on;
// else it is the copy the cover's own row stores. The row's paper where it names a standard one, else
// the form's (FormPaper); the form's too when the estimate has no such cover. The window
// (LoadEstimateCover), the cover printed alone and the estimate's print take the layout from the same
// row. Database errors propagate as DbException.
CoverPaper EstimateCoverPaper(estdata::RecordsetHost& host, const std::string& file, const std::string& cover,
                              const std::string& formDatabasePath, int formSize, int formOrient);

// The criteria (to be joined with the cover's TableID) that find an item's own row among the rows a
// cover stores: its Name and Type. An item without a name (the designer allows them) is found by its
// ItemNo as well, so that two unnamed items never share one row; named items are found as they always
// were. The window's load and save and the print all find values by it.
std::string StoredRowCriteria(const std::string& name, int type, int itemNo);

} // namespace cover
