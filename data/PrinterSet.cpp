// CPrinterSet: named printer settings in Printer.mdb.
#include "data/PrinterSet.h"

#include "data/JetText.h"
#include "data/SeedFiles.h"

// Binds the members to the table's columns, then saves and loads rows found by name. The members
// are the row buffer: a successful search fills them for LoadPrinter, and Update writes what
// SavePrinter put into them. OpenFile comes first, since both methods give up on a closed set.
CPrinterSet::CPrinterSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindText("Name", &m_Name);
    BindLong("ID", &m_ID, true);
    BindBlob("DEVMODE", &m_DEVMODE);
    BindBlob("DEVNAMES", &m_DEVNAMES);
    BindLong("OffsetX", &m_OffsetX);
    BindLong("OffsetY", &m_OffsetY);
    RememberDefaults();
    CountsAsEdit(true);
}

void CPrinterSet::OpenFile(const std::string& path)
{
    std::string file = path.empty() ? (host().dataFolder() / "Printer.mdb").string() : path;
    SetDefaultDBName(file);
    // Leaving here keeps the set closed, which SavePrinter later answers with kSaveFailed and
    // LoadPrinter with 0.
    if (!estdata::EnsureSharedDatabase(host(), file, "Printer.sql"))
        return;
    Open();
}

int CPrinterSet::SavePrinter(const std::string& name, const std::optional<estdata::PrinterSettings>& printer,
                             long offsetX, long offsetY, int mode)
{
    if (!IsOpen() || !printer)
        return kSaveFailed;
    if (FindFirst("[Name]=" + estdata::JetQuote(name))) {
        if (mode == 1) {
            int answer = host().messageBox("[" + name + "]\n同一名が存在します。上書してよいですか？", "確認",
                                           framework::MB_YESNO | framework::MB_ICONQUESTION);
            if (answer == framework::IDNO)
                return kNotSaved;
        } else if (mode == 2) {
            return kNotSaved;
        }
        // Mode 1 gets here unless the answer was IDNO; modes other than 1 and 2 get here without a
        // question.
        Edit();
    } else {
        AddNew();
    }
    m_Name = name;
    m_OffsetX = offsetX;
    m_OffsetY = offsetY;
    m_DEVNAMES = printer->devNamesBlob();
    m_DEVMODE = printer->devModeBlob();
    Update();
    return kSaved;
}

int CPrinterSet::LoadPrinter(const std::string& name, std::optional<estdata::PrinterSettings>* printer,
                             long* offsetX, long* offsetY)
{
    if (!IsOpen() || !FindFirst("[Name]=" + estdata::JetQuote(name)))
        return 0;
    *offsetX = m_OffsetX;
    *offsetY = m_OffsetY;
    // The offsets are already handed out, so a row with unreadable blobs gives the caller new
    // offsets beside its old printer, still with 1 as the result.
    if (auto stored = estdata::PrinterSettings::fromBlobs(m_DEVNAMES, m_DEVMODE))
        *printer = stored;
    return 1;
}
