// CHyosiDoc: one open cover sheet: the items of its layout and the list of its input items, bound to
// a database and a cover name by OpenHyosi. Mode 0 is an estimate's cover (the estimate's work copy;
// nothing is written on close, the views write input values row by row); mode 1 a cover master of the
// form database, whose whole layout is written back when the window closes.
#pragma once

#include "cover/model/CoverFieldText.h"
#include "cover/model/CoverLayout.h"
#include "framework/Document.h"
#include "settings/SysSetData.h"

#include <string>
#include <vector>

namespace services {
struct WindowServices;
}

namespace cover {

class CHyosiFrame;
class CoverLayoutRepository;

class CHyosiDoc : public framework::Document
{
public:
    enum Mode { EstimateCover = 0, CoverMaster = 1 };

    explicit CHyosiDoc(services::WindowServices& services);
    ~CHyosiDoc() override;

    // The title "表紙[]".
    bool OnNewDocument() override;
    // A cover is never saved through the document: the platform's save writes nothing.
    bool OnSaveDocument(const std::string& path) override;
    // Nothing to ask: a master is written on close, an estimate's cover row by row.
    bool SaveModified() override { return true; }
    // With save on close a master's layout is written; the frame goes back from the list form; then
    // the document closes.
    void OnCloseDocument() override;

    // Binds the document to cover of file and loads it: mode 0 an estimate's cover (file is the
    // estimate's work copy; flag 1 fills the items linked "when made"), mode 1 a master of the form
    // database. The frame restores its placement first and shows the cover afterwards. A database
    // error is reported and the window keeps what was loaded.
    void OpenHyosi(const std::string& file, const std::string& cover, int mode, int flag);
    // Mode 1: writes the layout back (one transaction; a failure is reported and keeps the stored
    // layout whole). Does nothing in mode 0.
    void SaveIfMaster(int mode);
    // Reads the layout again (the cover's rows changed under the window); a database error is
    // reported and the document keeps what it had.
    void ReloadCover();
    void SaveLayout();
    // An estimate's cover: writes the input item's values into its row of the file (not for a
    // read-only file, nor for a cover the tree is deleting). A failed write is told and the value
    // stays in the item. True when the row holds the values (or nothing was to be written).
    bool SaveInputItem(const HCtrlData& item);
    // The estimate file is read-only (an estimate's cover).
    bool readOnlyFile();
    // The items of the layout were added to or removed from: the input list follows.
    void ItemsChanged() { m_inputItems = m_layout.InputItems(); }
    // The input view's title: set when apply.
    void SetCoverTitle(const std::string& text, bool apply);
    // The cover was renamed while open: the document keeps the new name.
    void setCoverName(const std::string& name)
    {
        m_coverName = name;
        m_layout.name = name;
    }

    const std::string& filePath() const { return m_filePath; }
    const std::string& coverName() const { return m_coverName; }
    int mode() const { return m_mode; }
    bool fillFlag() const { return m_flag == 1; }
    // Whether a master's layout is written when the window closes (the tree clears it before it
    // closes the window of a cover it deletes).
    bool saveOnClose() const { return m_saveOnClose; }
    void setSaveOnClose(bool save) { m_saveOnClose = save; }

    CoverLayout& layout() { return m_layout; }
    const CoverLayout& layout() const { return m_layout; }
    // The items of Type 1 in list order (pointers into layout().items).
    const std::vector<HCtrlData*>& inputItems() const { return m_inputItems; }
    // In mode 0 the estimate row's MstPath, in mode 1 the row's name up to its first "_".
    const std::string& masterName() const { return m_layout.masterName; }
    int coverType() const { return m_layout.type; }

    // The file's settings: in mode 0 the ones the estimate's tree window holds (its print block is
    // where the cover-print choices live), else a copy of the live system settings.
    settings::EstSetData& estimateSettings();
    // Whether the estimate's tree window holds the settings (false: the document's own copy).
    bool sharesTreeSettings() const;
    // A snapshot of what the linked texts are made of, read from the file now.
    CoverFieldSnapshot LoadSnapshot(bool fillFlag);
    // An estimate's cover: every linked item of the layout, text and input items alike, filled again
    // from the file as it is now (amounts, the print block's discount and tax choices, the header, the
    // date, the company texts; nothing "when made"), as the printed cover fills them. An amount
    // overflow or a database error is told once. True when a text changed.
    bool RefreshLinkedItems();
    // The layout repository on the services' database host and the data folder's form database.
    CoverLayoutRepository repository() const;

    CHyosiFrame* frame() const;
    // The layout's paper and orientation become the program's current printer's (never the
    // desktop's), and the printer is measured with them: the page the window shows is the paper's.
    void ApplyPaperToPrinter();

private:
    void LoadCover(const std::string& file, const std::string& cover, int mode);

    services::WindowServices& m_services;
    std::string m_filePath;
    std::string m_coverName;
    int m_mode = EstimateCover;
    int m_flag = 0;
    bool m_saveOnClose = true;
    CoverLayout m_layout;
    std::vector<HCtrlData*> m_inputItems;
    settings::EstSetData m_ownSettings; // without a tree window
};

} // namespace cover
