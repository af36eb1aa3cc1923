// CPrtParamSet: print parameters and printers stored by name in an estimate or master file.
#include "data/PrtParamSet.h"

#include "data/JetText.h"
#include "data/PrinterState.h"

#include <algorithm>

namespace {

// Closes the set at scope end when the operation opened it.
class CloseIfOpened
{
public:
    // opened is OpenFile's result: with 1 the destructor closes the set, with 0 it stays open for
    // the caller who had opened it before.
    CloseIfOpened(CPrtParamSet& set, int opened) : m_set(set), m_opened(opened) {}
    ~CloseIfOpened()
    {
        if (m_opened)
            m_set.Close();
    }
    // A copy would close the same set a second time.
    CloseIfOpened(const CloseIfOpened&) = delete;
    CloseIfOpened& operator=(const CloseIfOpened&) = delete;

private:
    CPrtParamSet& m_set;
    int m_opened;
};

} // namespace

CPrtParamSet::CPrtParamSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("ID", &m_ID, true);
    BindText("Name", &m_Name);
    BindBlob("Param", &m_Param);
    BindBlob("DEVMODE", &m_DEVMODE);
    BindBlob("DEVNAMES", &m_DEVNAMES);
    RememberDefaults();
}

int CPrtParamSet::OpenFile(const std::string& path)
{
    // A set open on another file must be closed first, or the check below would return 0 and the
    // caller would work on the wrong file.
    if (IsOpen() && GetDefaultDBName() != path)
        Close();
    if (IsOpen())
        return 0;
    SetDefaultDBName(path);
    Open();
    return 1;
}

bool CPrtParamSet::findName(const std::string& name)
{
    return FindFirst("[Name]=" + estdata::JetQuote(name));
}

int CPrtParamSet::SaveParam(const std::string& path, const std::string& name,
                            const settings::PrtParamData& block, int overwrite)
{
    // OpenFile runs before the guard exists, so an exception while opening leaves nothing for the
    // guard to close. From here on, early returns and database exceptions also pass through its
    // destructor.
    CloseIfOpened guard(*this, OpenFile(path));
    int added = 0;
    if (findName(name)) {
        if (!overwrite)
            return 0;
        Edit();
    } else {
        AddNew();
        added = 1;
    }
    m_Name = name;
    auto bytes = block.ToBytes();
    // Only the name and the parameter block are assigned, so overwriting an existing row leaves
    // its printer blobs alone.
    m_Param.assign(bytes.begin(), bytes.end());
    Update();
    return added;
}

int CPrtParamSet::LoadParam(const std::string& path, const std::string& name, settings::PrtParamData* block)
{
    CloseIfOpened guard(*this, OpenFile(path));
    if (!findName(name))
        return 0;
    // The length is capped at kSize: a longer blob is cut, a shorter one is passed with its own
    // length.
    block->FromBytes(m_Param.data(), std::min<std::size_t>(m_Param.size(), settings::PrtParamData::kSize));
    return 1;
}

int CPrtParamSet::DeleteParam(const std::string& path, const std::string& name)
{
    CloseIfOpened guard(*this, OpenFile(path));
    if (!findName(name))
        return 0;
    Delete();
    return 1;
}

int CPrtParamSet::RenameParam(const std::string& path, const std::string& oldName, const std::string& newName)
{
    CloseIfOpened guard(*this, OpenFile(path));
    if (!findName(oldName))
        return 0;
    Edit();
    // Parameters and printer share the row, so both move to the new name.
    m_Name = newName;
    Update();
    return 1;
}

int CPrtParamSet::SavePrinter(const std::string& path, const std::string& name,
                              const std::optional<estdata::PrinterSettings>& printer, int overwrite)
{
    // Tested before the guard, so that without a printer the file is not even opened.
    if (!printer)
        return -1;
    CloseIfOpened guard(*this, OpenFile(path));
    int added = 0;
    if (findName(name)) {
        if (!overwrite)
            return 0;
        Edit();
    } else {
        AddNew();
        added = 1;
    }
    m_Name = name;
    // The counterpart of SaveParam: m_Param is not assigned, so an existing row keeps its
    // parameters.
    m_DEVNAMES = printer->devNamesBlob();
    m_DEVMODE = printer->devModeBlob();
    Update();
    return added;
}

int CPrtParamSet::LoadPrinter(const std::string& path, const std::string& name,
                              estdata::PrinterState& printers)
{
    CloseIfOpened guard(*this, OpenFile(path));
    if (findName(name)) {
        std::optional<estdata::PrinterSettings> stored;
        if (!m_DEVNAMES.empty())
            stored = estdata::PrinterSettings::fromBlobs(m_DEVNAMES, m_DEVMODE);
        // An empty or unreadable printer selects none, and UpdatePrinterMetrics then takes the
        // catalogue's printerToUse(). Selecting has to come first, because the measurement is made
        // on the current printer.
        printers.SelectPrinter(stored);
        printers.UpdatePrinterMetrics();
        return 1;
    }
    // m_std may be empty as well, with the same fallback. The 0 returned tells that the row is
    // missing; whether the measurement succeeded is not reported in either branch.
    printers.SelectPrinter(printers.m_std);
    printers.UpdatePrinterMetrics();
    return 0;
}
