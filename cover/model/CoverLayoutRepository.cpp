// Loading and saving cover layouts.
#include "cover/model/CoverLayoutRepository.h"

#include "cover/model/HyosiDataSet.h"
#include "cover/model/HyosiTablSet.h"
#include "data/JetText.h"
#include "data/PrinterSettings.h"
#include "platform/db/Transaction.h"
#include "settings/HelperFunctions.h"

#include <unordered_map>
#include <utility>

namespace cover {

namespace {

// Names compare as the tables compare them (ASCII letters without regard to case).
std::string foldName(std::string name)
{
    // In UTF-8 the bytes of a non-ASCII character lie outside A to Z, so Japanese names pass
    // through unchanged.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// Copies the row's values but not its name, master name or items, which the callers set
// themselves. A grid step of 0 leaves the layout's default of 144 or 120 in place.
void takeRow(CoverLayout& layout, const CHyosiTablSet& row)
{
    layout.tableId = row.m_TableID;
    if (row.m_Grid_X != 0)
        layout.gridX = row.m_Grid_X;
    if (row.m_Grid_Y != 0)
        layout.gridY = row.m_Grid_Y;
    layout.type = row.m_Type;
    layout.itemLine = row.m_ItemLine;
    layout.formFlag = row.m_FormFlag;
    layout.paperSize = row.m_PaperSize;
    layout.orientation = row.m_Orientation;
    layout.found = true;
}

void readItems(CoverLayout& layout, const std::string& file, long tableId, estdata::RecordsetHost& host)
{
    // The table filter is set before OpenFile so that it applies to the rows the recordset opens
    // with.
    CHyosiDataSet items(host);
    items.SetTableFilter(tableId);
    items.OpenFile(file);
    for (; !items.IsEOF(); items.MoveNext())
        layout.items.push_back(HCtrlData::FromRow(items));
}

// The paper of a layout row: its own where it names a standard paper and an orientation, else fallback.
CoverPaper rowPaper(const CHyosiTablSet& row, const CoverPaper& fallback)
{
    // Size and orientation are taken together or not at all: a standard size with orientation 0
    // gives the whole fallback, never the row's size with the fallback's orientation.
    if (estdata::IsStandardPaper(row.m_PaperSize) && (row.m_Orientation == 1 || row.m_Orientation == 2))
        return {row.m_PaperSize, row.m_Orientation};
    return fallback;
}

// Replaces the raw paper values that takeRow copied, so it has to be called after takeRow.
void takePaper(CoverLayout& layout, const CoverPaper& paper)
{
    layout.paperSize = paper.paperSize;
    layout.orientation = paper.orientation;
}

// One stored row of an estimate's cover, as the overlay needs it.
struct StoredRow
{
    // ctrlId addresses the row when a filled text is written back; the other fields replace the
    // master's values in an input item.
    long ctrlId;
    std::string str, mask;
    int inputType, linkItemNo, linkMode;
};

} // namespace

// Uses the form sheet of the settings, so the name follows the chosen form and not the paper
// stored with the cover.
std::string MasterRowName(const std::string& masterName, const settings::EstSetData& settings)
{
    const estdata::FormSheet sheet = estdata::FormSheetOf(settings);
    return MasterRowName(masterName, sheet.paperSize, sheet.orientation);
}

// Joins the parts with "_", the character at which siblingMasters and LoadStoredLayout cut a row
// name to get the master back. A paper without a name counts as B5 landscape, so "abc" becomes
// "abc_B5_横".
std::string MasterRowName(const std::string& masterName, int paperSize, int orientation)
{
    std::string size, orient;
    if (!settings::GetPaperSizeName(paperSize, orientation, size, orient)) {
        size = "B5";
        orient = "横";
    }
    return masterName + "_" + size + "_" + orient;
}

CoverPaper FormPaper(int formSize, int formOrient)
{
    // Only A4 and JIS B5 count as form papers; another size gives a default CoverPaper. An
    // orientation other than 1 is taken as 2.
    if (formSize == estdata::kPaperA4 || formSize == estdata::kPaperJisB5)
        return {formSize, formOrient == 1 ? 1 : 2};
    return {};
}

// Goes through the rows in a fixed order: without a row for the cover the form's paper is the
// answer; a master row for this form comes next, and the cover's own row is used only when there
// is no such master. LoadEstimateCover makes the same choice, so the two must be changed together
// or paper and layout would come from different rows.
CoverPaper EstimateCoverPaper(estdata::RecordsetHost& host, const std::string& file, const std::string& cover,
                              const std::string& formDatabasePath, int formSize, int formOrient)
{
    const CoverPaper form = FormPaper(formSize, formOrient);
    CHyosiTablSet own(host);
    own.SetReadOnly(true);
    own.OpenFile(file);
    if (!own.FindName(cover))
        return form;
    if (!own.m_MstPath.empty()) {
        CHyosiTablSet master(host);
        master.SetReadOnly(true);
        master.OpenFile(formDatabasePath);
        if (master.FindName(MasterRowName(own.m_MstPath, formSize, formOrient)))
            return rowPaper(master, form);
    }
    return rowPaper(own, form);
}

// A named row is found by name and type, so it is still found after its item number changes; an
// unnamed one needs the number too. The parentheses matter because AND binds tighter than OR and
// SaveItem puts a table condition in front. Type 1 and item 7 without a name give ([Name]='' OR
// [Name] Is Null) AND [Type]=1 AND [ItemNo]=7. The key in LoadEstimateCover follows the same rule.
std::string StoredRowCriteria(const std::string& name, int type, int itemNo)
{
    if (name.empty())
        return "([Name]='' OR [Name] Is Null) AND [Type]=" + std::to_string(type) +
               " AND [ItemNo]=" + std::to_string(itemNo);
    return "[Name]=" + estdata::JetQuote(name) + " AND [Type]=" + std::to_string(type);
}

CoverLayoutRepository::CoverLayoutRepository(estdata::RecordsetHost& host, framework::Prompter& prompter,
                                             std::string formDatabasePath)
    : m_host(host), m_prompter(prompter), m_formDb(std::move(formDatabasePath))
{
}

// Reads the cover as the file holds it, without master or filling. An unknown cover gives a layout
// with just its name and found false.
CoverLayout CoverLayoutRepository::LoadStoredLayout(const std::string& file, const std::string& cover)
{
    CoverLayout layout;
    layout.name = cover;
    CHyosiTablSet row(m_host);
    row.OpenFile(file);
    if (!row.FindName(cover))
        return layout;
    takeRow(layout, row);
    // The master name ends at the first "_": "abc_A4_縦" gives "abc", and a name without one gives
    // an empty master name.
    const auto underscore = row.m_HyosiName.find('_');
    layout.masterName =
        underscore == std::string::npos ? std::string() : row.m_HyosiName.substr(0, underscore);
    readItems(layout, file, row.m_TableID, m_host);
    return layout;
}

// Builds the cover from two sources: the items come from the master row's table in the form
// database, and what was typed into the input items comes from the estimate's file. With fill
// given, the items are then filled, and texts that changed go back to the estimate's rows in one
// transaction. When the master row is missing, the user is told and the stored copy is loaded
// instead; a cover without a row of its own leaves found false.
CoverLayout CoverLayoutRepository::LoadEstimateCover(const std::string& file, const std::string& cover,
                                                     const settings::EstSetData& settings,
                                                     const CoverFieldSnapshot* fill)
{
    CHyosiTablSet own(m_host);
    own.OpenFile(file);
    if (!own.FindName(cover)) {
        own.Close();
        m_prompter.MessageBox("表紙ﾏｽﾀｰﾃﾞｰﾀが見つかりませんでした。入力時の表紙形式を読込みます。", "確認",
                              framework::MB_OK);
        return LoadStoredLayout(file, cover);
    }
    // The layout and the paper come from one row (EstimateCoverPaper): the master row of the form,
    // else the cover's own copy.
    const estdata::FormSheet sheet = estdata::FormSheetOf(settings);
    const CoverPaper formPaper = FormPaper(sheet.paperSize, sheet.orientation);
    const std::string rowName = MasterRowName(own.m_MstPath, settings);
    CHyosiTablSet master(m_host);
    master.OpenFile(m_formDb);
    // An empty master path is tested first, because MasterRowName would still build a name from
    // it, one beginning with "_".
    if (own.m_MstPath.empty() || !master.FindName(rowName)) {
        // The master name and paper are copied out before own is closed, as both are needed after
        // the stored layout is loaded.
        const std::string masterName = own.m_MstPath;
        const CoverPaper ownPaper = rowPaper(own, formPaper);
        own.Close();
        master.Close();
        m_prompter.MessageBox("表紙ﾌｫｰﾑ[[HyosiName]=" + estdata::JetQuote(rowName) +
                                  "]が見つかりませんでした。入力時の表紙形式を読込みます。",
                              "ﾌｫｰﾑｴﾗｰ", framework::MB_OK);
        CoverLayout layout = LoadStoredLayout(file, cover);
        // The cover still belongs to the master it was made from (its own name is no master's).
        if (layout.found) {
            layout.masterName = masterName;
            // LoadStoredLayout took the row's paper unchecked; this puts in the checked one, which
            // is the form's when the row names no standard paper.
            takePaper(layout, ownPaper);
        }
        return layout;
    }

    CoverLayout layout;
    layout.name = cover;
    layout.masterName = own.m_MstPath;
    // Table id, grid and type come from the estimate's own row, so later saves address the
    // estimate's table. Only the paper is then replaced by the master's, which is why takePaper
    // follows.
    takeRow(layout, own);
    takePaper(layout, rowPaper(master, formPaper));
    const long masterTable = master.m_TableID;
    master.Close();

    // The estimate's own rows: what was typed into the input items, and where filled texts go.
    std::vector<StoredRow> stored;
    // The first row of each key: name and type, and for an unnamed row its item number too (as
    // StoredRowCriteria finds rows).
    std::unordered_map<std::string, std::size_t> index;
    // The separator keeps the parts apart: without it, name "a1" with type 1 and name "a" with
    // type 11 would make the same key. The name is folded because the map compares exact bytes.
    const auto key = [](const std::string& name, int type, int itemNo) {
        std::string k = foldName(name) + '\x1f' + std::to_string(type);
        if (name.empty())
            k += '\x1f' + std::to_string(itemNo);
        return k;
    };
    // Holds the database beyond the block below, since the updates at the end run after the
    // recordset is gone.
    std::shared_ptr<platform::db::Database> db;
    {
        CHyosiDataSet rows(m_host);
        rows.SetTableFilter(layout.tableId);
        rows.OpenFile(file);
        db = rows.database();
        for (; !rows.IsEOF(); rows.MoveNext()) {
            stored.push_back({rows.m_CtrlID, rows.m_Str, rows.m_Mask, rows.m_InputType, rows.m_LinkItemNo,
                              rows.m_LinkMode});
            // emplace does nothing for a key already present, so the first row of a key wins. The
            // map holds positions and not pointers, because stored may still reallocate while it
            // grows.
            index.emplace(key(rows.m_Name, rows.m_Type, rows.m_ItemNo), stored.size() - 1);
        }
    }
    // The returned pointer stays valid because stored gets no more rows after the loop above.
    const auto find = [&](const HCtrlData& item) -> StoredRow* {
        auto it = index.find(key(item.m_Name, item.m_Type, item.m_ItemNo));
        return it == index.end() ? nullptr : &stored[it->second];
    };

    // Has a value only when fill is given; the loop below dereferences it only after testing fill.
    std::optional<estdata::ColumnRounding> rounding;
    if (fill)
        rounding.emplace(fill->settings);
    std::vector<std::pair<long, std::string>> writes;
    bool overflowShown = false; // the amount items overflow together: one message
    {
        CHyosiDataSet cells(m_host);
        cells.SetTableFilter(masterTable);
        cells.OpenFile(m_formDb);
        for (; !cells.IsEOF(); cells.MoveNext()) {
            HCtrlData item = HCtrlData::FromRow(cells);
            StoredRow* row = find(item);
            // Input items take text, mask, link and input type from the estimate, while everything
            // else about them stays the master's. Items of other types keep the master's text even
            // if a stored row exists. This comes before the filling so that FillCoverField gets
            // the item with the estimate's link number and link mode.
            if (item.m_Type == 1 && row) {
                item.m_Mask = row->mask;
                item.m_LinkItemNo = row->linkItemNo;
                item.m_LinkMode = row->linkMode;
                item.m_InputType = row->inputType;
                item.m_Str = row->str;
            }
            if (fill && FillCoverField(item, *fill, *rounding, [&](const std::string& text) {
                    if (!overflowShown)
                        m_prompter.MessageBox(text, {}, framework::MB_ICONERROR);
                    overflowShown = true;
                })) {
                // An input item has a row of its own (by its number when it has no name); other items
                // only by their names: an unnamed text keeps its stored copy as it was made.
                if (row && (item.m_Type == 1 || !item.m_Name.empty()) && row->str != item.m_Str) {
                    // The stored copy is updated at once, so a second item that finds the same row
                    // and has the same text queues no second write.
                    row->str = item.m_Str;
                    writes.emplace_back(row->ctrlId, item.m_Str);
                }
            }
            layout.items.push_back(std::move(item));
        }
    }
    // In a read-only file or database nothing is written, but the returned layout still has the
    // filled texts. The db test comes last and is reached only when there is something to write.
    if (!writes.empty() && !estdata::BoundRecordset::isReadOnlyFile(file) && !db->isReadOnly()) {
        platform::db::Transaction transaction(*db);
        for (const auto& [ctrlId, text] : writes)
            db->execute("UPDATE HyosiData SET Str = ?1 WHERE CtrlID = ?2",
                        {text, static_cast<std::int64_t>(ctrlId)});
        transaction.commit();
        // Marked after the commit, so the host is told only of changes that were really written.
        m_host.markModified(file);
    }
    return layout;
}

// Saves by marking and sweeping: the table's rows are flagged as deleted, each item of the layout
// rewrites its row or adds one with the flag cleared, and rows still flagged are removed. It all
// happens in one transaction. A cover that the file does not have is left unsaved without a
// message.
void CoverLayoutRepository::SaveLayout(const std::string& file, CoverLayout& layout)
{
    CHyosiTablSet row(m_host);
    row.OpenFile(file);
    if (!row.FindName(layout.name))
        return;
    const long tableId = row.m_TableID;
    CHyosiDataSet cells(m_host);
    cells.SetTableFilter(tableId);
    cells.OpenFile(file);
    // Maps each row id to its bookmark. An entry is taken out once an item has claimed its row, so
    // no row is written for two items.
    std::unordered_map<long, platform::db::Bookmark> existing;
    for (; !cells.IsEOF(); cells.MoveNext())
        existing.emplace(cells.m_CtrlID, cells.GetBookmark());

    platform::db::Database& db = *row.database();
    platform::db::Transaction transaction(db);
    // Runs before the items are saved, since each save sets DelFlag back to 0. The rows that keep
    // the 1 belong to items no longer in the layout, and the DELETE below removes them.
    db.execute("UPDATE HyosiData SET DelFlag = 1 WHERE TableID = ?1", {static_cast<std::int64_t>(tableId)});
    row.Edit();
    // The row's fields are narrower than the layout's ints: paper size and orientation must fit 0
    // to 255, and grid steps, line count and type a 16-bit short.
    row.m_PaperSize = static_cast<std::uint8_t>(layout.paperSize);
    row.m_Orientation = static_cast<std::uint8_t>(layout.orientation);
    row.m_Grid_X = static_cast<short>(layout.gridX);
    row.m_Grid_Y = static_cast<short>(layout.gridY);
    row.m_ItemLine = static_cast<short>(layout.itemLine);
    row.m_FormFlag = layout.formFlag;
    row.m_Type = static_cast<short>(layout.type);
    // CoverLayout carries no print offsets; saving sets both to 0, whatever the row held.
    row.m_PrtOffset_X = 0;
    row.m_PrtOffset_Y = 0;
    row.Update();

    std::vector<long> ids;
    ids.reserve(layout.items.size());
    for (const HCtrlData& item : layout.items) {
        // A new item is not looked up, because its id does not come from a row of this table and
        // could match another item's. If two items carry id 5, the first rewrites row 5 and the
        // second is added as a new row.
        const auto it = item.m_new ? existing.end() : existing.find(item.m_CtrlID);
        if (it != existing.end()) {
            cells.SetBookmark(it->second);
            cells.Edit();
        } else {
            cells.AddNew();
        }
        item.ToRow(cells);
        // Set after ToRow so that these values count: the row belongs to this cover even if the
        // item came from another table, and the cleared flag keeps it from the DELETE below.
        cells.m_TableID = tableId;
        cells.m_DelFlag = 0;
        cells.Update();
        if (it != existing.end()) {
            ids.push_back(item.m_CtrlID);
            existing.erase(it); // a second item of the same id gets a row of its own
        } else {
            // Moves to the row just added, so that the id read next is that row's and not that of
            // the row the recordset stood on before.
            cells.SetBookmark(cells.LastModified());
            ids.push_back(cells.m_CtrlID);
        }
    }
    db.execute("DELETE FROM HyosiData WHERE TableID = ?1 AND DelFlag = 1",
               {static_cast<std::int64_t>(tableId)});
    transaction.commit();
    // ids has one entry per item, in item order, as both branches above add one. The items change
    // only after the commit, so a save that fails leaves their ids and m_new as they were and can
    // be repeated.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        layout.items[i].m_CtrlID = ids[i];
        layout.items[i].m_new = false;
    }
    layout.tableId = tableId;
}

// Saves a single input item without touching the rest of the cover. Returns true only when a row
// was added or changed; other item types, a missing cover and unchanged values give false.
bool CoverLayoutRepository::SaveItem(const std::string& file, long tableId, const HCtrlData& item)
{
    if (item.m_Type != 1)
        return false;
    {
        // A cover the file no longer has (deleted, or its making undone) gets no row back.
        CHyosiTablSet cover(m_host);
        cover.m_strFilter = "[TableID]=" + std::to_string(tableId);
        cover.OpenFile(file);
        if (cover.IsEOF())
            return false;
    }
    CHyosiDataSet row(m_host);
    // Finds the row by the same rule as LoadEstimateCover's key, so what is saved here is what the
    // next load puts into the item.
    row.m_strFilter =
        "[TableID]=" + std::to_string(tableId) + " AND " + StoredRowCriteria(item.m_Name, 1, item.m_ItemNo);
    row.OpenFile(file);
    // The items come from the master, so an input item may have no row in the estimate yet; its
    // first save adds one with all its values.
    if (row.IsEOF()) {
        row.AddNew();
        item.ToRow(row);
        row.m_TableID = tableId;
        row.m_DelFlag = 0;
        row.Update();
        return true;
    }
    // These five values are the ones LoadEstimateCover takes from the estimate for an input item.
    // Other differences, such as a moved item, are neither noticed nor stored here.
    if (row.m_Str == item.m_Str && row.m_InputType == item.m_InputType && row.m_Mask == item.m_Mask &&
        row.m_LinkItemNo == item.m_LinkItemNo && row.m_LinkMode == item.m_LinkMode)
        return false;
    row.Edit();
    row.m_Str = item.m_Str;
    row.m_InputType = static_cast<short>(item.m_InputType);
    row.m_Mask = item.m_Mask;
    row.m_LinkItemNo = static_cast<short>(item.m_LinkItemNo);
    row.m_LinkMode = static_cast<short>(item.m_LinkMode);
    row.Update();
    return true;
}

// Stores just the line count, print flags and type, leaving items, grid and paper alone. Equal
// values return false before anything is edited, so the file is not marked as modified without
// cause.
bool CoverLayoutRepository::SaveFormValues(const std::string& file, const CoverLayout& layout)
{
    CHyosiTablSet row(m_host);
    row.OpenFile(file);
    if (!row.FindName(layout.name))
        return false;
    if (row.m_ItemLine == layout.itemLine && row.m_FormFlag == layout.formFlag && row.m_Type == layout.type)
        return false;
    row.Edit();
    row.m_ItemLine = static_cast<short>(layout.itemLine);
    row.m_FormFlag = layout.formFlag;
    row.m_Type = static_cast<short>(layout.type);
    row.Update();
    m_host.markModified(file);
    return true;
}

// Carries an input item's settings over to the same-named input item in each sibling master.
// Without linkText the mask stays, and a negative linkMode leaves the link mode, but the read-only
// bit is set or cleared every time. The result counts the masters that had the item, even where
// the values were already equal.
int CoverLayoutRepository::ApplyInputTextToMasters(const std::string& masterName, const std::string& itemName,
                                                   const std::optional<std::string>& linkText, bool readOnly,
                                                   int linkMode)
{
    if (itemName.empty())
        return 0;
    const std::vector<MasterRow> masters = siblingMasters(masterName);
    if (masters.empty())
        return 0;
    int changed = 0;
    const auto db = estdata::BoundRecordset::openDatabase(m_formDb);
    platform::db::Transaction transaction(*db);
    for (const MasterRow& master : masters) {
        CHyosiDataSet row(m_host);
        row.m_strFilter = "[TableID]=" + std::to_string(master.tableId) +
                          " AND [Name]=" + estdata::JetQuote(itemName) + " AND [Type]=1";
        row.OpenFile(m_formDb);
        if (row.IsEOF())
            continue;
        row.Edit();
        if (linkText)
            row.m_Mask = *linkText;
        // Either branch touches the read-only bit alone, so each master's item keeps its own input
        // kind.
        row.m_InputType = static_cast<short>(readOnly ? (row.m_InputType | HCtrlData::kReadOnlyBit)
                                                      : (row.m_InputType & ~HCtrlData::kReadOnlyBit));
        if (linkMode >= 0)
            row.m_LinkMode = static_cast<short>(linkMode);
        row.Update();
        ++changed;
    }
    transaction.commit();
    return changed;
}

std::vector<CoverLayoutRepository::MasterRow>
CoverLayoutRepository::siblingMasters(const std::string& masterName)
{
    std::vector<MasterRow> masters;
    if (masterName.empty())
        return masters;
    CHyosiTablSet rows(m_host);
    // Print forms (type 2) are left out, so a form with the same name prefix is not changed along
    // with the covers.
    rows.m_strFilter = "[Type]=0 OR [Type]=1";
    rows.OpenFile(m_formDb);
    // For "abc", both "abc_A4_縦" and "abc_B5_横" match, but "abcd_A4_縦" does not. Without an
    // underscore find gives npos and substr the whole name, so such a row matches by its full
    // name. The comparison is exact, including letter case.
    for (; !rows.IsEOF(); rows.MoveNext())
        if (rows.m_HyosiName.substr(0, rows.m_HyosiName.find('_')) == masterName)
            masters.push_back({rows.m_TableID, rows.m_HyosiName});
    return masters;
}

// Copies an item's content and look to the same-named item in each sibling master and returns the
// names of the rows it wrote to. An unnamed item cannot be matched between masters, so nothing is
// written for it.
std::vector<std::string> CoverLayoutRepository::ApplyItemToMasters(const std::string& masterName,
                                                                   const HCtrlData& item)
{
    std::vector<std::string> written;
    if (item.m_Name.empty())
        return written;
    const std::vector<MasterRow> masters = siblingMasters(masterName);
    if (masters.empty())
        return written;
    const auto db = estdata::BoundRecordset::openDatabase(m_formDb);
    platform::db::Transaction transaction(*db);
    for (const MasterRow& master : masters) {
        CHyosiDataSet row(m_host);
        // The type is not part of the search, unlike in ApplyInputTextToMasters: a same-named item
        // of another type is found too and gets the new type below.
        row.m_strFilter =
            "[Name]=" + estdata::JetQuote(item.m_Name) + " AND [TableID]=" + std::to_string(master.tableId);
        row.OpenFile(m_formDb);
        if (row.IsEOF())
            continue;
        // Position and font are not among the values copied, so the item keeps its own place and
        // font in each master, whose papers may differ in size.
        row.Edit();
        row.m_Str = item.m_Str;
        row.m_Type = static_cast<std::uint8_t>(item.m_Type);
        row.m_StrLength = static_cast<short>(item.m_StrLength);
        row.m_Color = item.m_Color;
        row.m_Order = static_cast<short>(item.m_Order);
        row.m_Mask = item.m_Mask;
        row.m_InputType = static_cast<short>(item.m_InputType);
        row.m_LineDouble = static_cast<short>(item.m_LineDouble);
        row.m_LineStyle = item.m_LineStyle;
        row.m_LineWidth = static_cast<short>(item.m_LineWidth);
        row.m_LinkItemNo = static_cast<short>(item.m_LinkItemNo);
        row.m_LinkMode = static_cast<short>(item.m_LinkMode);
        row.m_Flag = item.m_Flag;
        row.m_ToolTipText = item.m_ToolTipText;
        row.m_StrCol = item.m_StrCol;
        row.m_FillCol = item.m_FillCol;
        row.Update();
        // Reached only for masters that contain the item, so the caller gets the rows really
        // written and not the whole list of siblings.
        written.push_back(master.name);
    }
    transaction.commit();
    return written;
}

} // namespace cover
