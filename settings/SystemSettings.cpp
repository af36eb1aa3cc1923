// Load and save of the system settings through one key table.
#include "settings/SystemSettings.h"

#include "framework/core/Prompter.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Format.h"
#include "settings/ProfileValues.h"
#include "settings/WriteAccess.h"

#include <cstdint>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace settings {

namespace {

// Moves the settings between two records in memory and one profile section, driven by a table
// whose entries join a key, its stored form, its save rule and a pair of accessors. Loading walks
// the table with a fresh record as fallback and then fills empty folders. Saving walks the same
// table inside a batch, so an attempt is kept whole or dropped, and a change flag decides whether
// the flagged entries are written. Passwords pass through the secret store, and the export folder
// has its own rules because several instances share it. Saving relies on what the load remembered
// about both, so the load comes first.
struct Ref
{
    SysSetData& s;
    ProgramWideSettings& g;
};
// The read-only twin lets getters run on the shared defaults and on the copies Modify takes, not
// just on the live records.
struct CRef
{
    const SysSetData& s;
    const ProgramWideSettings& g;
};

using Value = std::variant<int, std::string>;

// The field's type picks the overload, so a field of a new type needs both a toValue and a
// fromValue. Integers and bytes share the int alternative, strings and bounded texts the string
// one.
Value toValue(int v)
{
    return v;
}
Value toValue(std::uint8_t v)
{
    return static_cast<int>(v);
}
Value toValue(const std::string& v)
{
    return v;
}
template <std::size_t N> Value toValue(const BoundedText<N>& v)
{
    return v.str();
}

// std::get throws std::bad_variant_access when the Value holds the other alternative, so the kind
// of a table entry must fit its field's type: Int and SplitInt for numbers, Text and Protected for
// strings.
void fromValue(int& target, const Value& v)
{
    target = std::get<int>(v);
}
void fromValue(std::uint8_t& target, const Value& v)
{
    // A stored 300 ends up as 44, since the cast drops everything above the low byte.
    target = static_cast<std::uint8_t>(std::get<int>(v));
}
void fromValue(std::string& target, const Value& v)
{
    target = std::get<std::string>(v);
}
template <std::size_t N> void fromValue(BoundedText<N>& target, const Value& v)
{
    target = std::get<std::string>(v);
}

enum class Kind {
    Int,       // one DWORD; byte targets keep the low byte
    SplitInt,  // two DWORDs "_hi" and "_lo"
    Text,      // a string, cut to maxBytes when given
    Protected, // a PDF password (n = 0 open, 1 security)
    EndMarker, // -1 written after a column-width list; never read
};
// Shared: flagged, and saved only while the profile holds what this instance last read or wrote there:
// another instance may have written it since (SystemSettings::ReadExportFolder).
enum class Saved { Always, Flagged, Never, ShowRibbon, Shared };

using Getter = Value (*)(CRef, int);
using Setter = void (*)(Ref, int, const Value&);

struct KeyEntry
{
    std::string key;
    Kind kind;
    // Always is written by each save, Flagged only while the change flag is 1. Never and
    // ShowRibbon meet no write condition in WriteSystemSettings, so a save leaves those keys
    // alone.
    Saved saved;
    // Row index handed to the accessors; for Protected it is the slot in the per-password arrays.
    // Accessors of single fields ignore it.
    int n;
    // Null in end markers, as is set, so a walk over the table must test kind or saved before
    // calling either. Modify relies on the markers being Always.
    Getter get;
    Setter set;
    std::size_t maxBytes; // texts only; 0 = no limit
};

// Both accessors of a field from one expression over r (the record) and n (the row index).
#define QVX_FIELD(expr)                                                                                      \
    [](CRef r, int n) -> Value {                                                                             \
        (void)n;                                                                                             \
        return toValue(expr);                                                                                \
    },                                                                                                       \
        [](Ref r, int n, const Value& v) {                                                                   \
            (void)n;                                                                                         \
            fromValue(expr, v);                                                                              \
        }

class TableBuilder
{
public:
    std::vector<KeyEntry> entries;

    // QVX_FIELD expands to two arguments, the getter and the setter. Its lambdas capture nothing,
    // which lets them convert to plain function pointers, and so the row must travel separately as
    // n.
    void add(std::string key, Kind kind, Saved saved, Getter get, Setter set, int n = 0,
             std::size_t maxBytes = 0)
    {
        entries.push_back({std::move(key), kind, saved, n, get, set, maxBytes});
    }
    // One entry per row index: key stem followed by the index.
    void rows(const std::string& stem, int count, Kind kind, Saved saved, Getter get, Setter set)
    {
        // Stem "FileDlgColumnW" with count 2 gives "FileDlgColumnW0" and "FileDlgColumnW1", with n
        // 0 and 1.
        for (int i = 0; i < count; ++i)
            add(stem + std::to_string(i), kind, saved, get, set, i);
    }
    void endMarker(const std::string& stem, int index)
    {
        add(stem + std::to_string(index), Kind::EndMarker, Saved::Always, nullptr, nullptr, index);
    }
};

// The keys of section "SYSTEMDATA" in load order (the placements are handled before them).
std::vector<KeyEntry> buildKeyTable()
{
    using K = Kind;
    using S = Saved;
    TableBuilder t;
    t.rows("FileDlgColumnW", 2, K::Int, S::Always, QVX_FIELD(r.s.FileDlgColumnW[n]));
    t.add("DEFAULTPATH", K::Text, S::Always, QVX_FIELD(r.s.DefaultPath));
    t.add("DEFAULTMATPATH", K::Text, S::Always, QVX_FIELD(r.s.DefaultMatPath));
    t.add("IME_AUTOCTRL", K::Int, S::Flagged, QVX_FIELD(r.s.Option.ImeAutoCtrl));
    t.add("IME_INPMODE", K::Int, S::Flagged, QVX_FIELD(r.s.Option.ImeInpMode));
    t.add("NENGOU", K::Text, S::Flagged, QVX_FIELD(r.s.Est.Nengo.EraName));
    t.add("WAREKIOFFSET", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Nengo.YearOffset));
    t.add("NENGOTYPE", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Nengo.EraType));
    t.add("LISTCTRLWIDTH", K::Int, S::Always, QVX_FIELD(r.s.ListCtrlWidth));
    t.add("FLISTCTRLSTYLE", K::Int, S::Always, QVX_FIELD(r.s.FListCtrlStyle));
    t.add("DEFCORPNAME", K::Text, S::Flagged, QVX_FIELD(r.s.DefCorpName));
    t.add("MRUMAX", K::Int, S::Flagged, QVX_FIELD(r.s.Option.MruMax));
    t.add("MSTDLGSHOW", K::Int, S::Flagged, QVX_FIELD(r.s.MstDlgShow));
    t.add("PrintClip", K::Int, S::Flagged, QVX_FIELD(r.s.PrintClip));
    t.add("SHOWRIBON", K::Int, S::ShowRibbon, QVX_FIELD(r.s.Est.ShowRibbon));
    t.add("SysEst_suryo_len", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Suryo.Len));
    t.add("SysEst_suryo_mketa", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Suryo.MKeta));
    t.add("SysEst_suryo_marume", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Suryo.Marume));
    t.add("SysEst_tanka_len", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Tanka.Len));
    t.add("SysEst_tanka_mketa", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Tanka.MKeta));
    t.add("SysEst_tanka_marume", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Tanka.Marume));
    t.add("SysEst_kingaku_len", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Kingaku.Len));
    t.add("SysEst_kingaku_mketa", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Kingaku.MKeta));
    t.add("SysEst_kingaku_marume", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Kingaku.Marume));
    t.add("SysEst_tax_tax", K::Int, S::Flagged, QVX_FIELD(r.s.Est.Tax));
    t.add("SysEst_tax_marume", K::Int, S::Flagged, QVX_FIELD(r.s.Est.TaxMarume));
    t.add("SysEst_LineNoFlag", K::Int, S::Flagged, QVX_FIELD(r.s.Est.LineNoFlag));
    t.rows("SysEst_s_ATRound_st_st", 8, K::Text, S::Flagged, QVX_FIELD(r.s.Est.SRound[n].St));
    t.rows("SysEst_s_ATRound_st_ed", 8, K::Text, S::Flagged, QVX_FIELD(r.s.Est.SRound[n].Ed));
    t.rows("SysEst_s_ATRound_st_beam", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.SRound[n].Beam));
    t.rows("SysEst_s_ATRound_st_target", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.SRound[n].Target));
    t.rows("SysEst_s_ATRound_st_round", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.SRound[n].Round));
    t.add("SysEst_s_ATRflg", K::Int, S::Flagged, QVX_FIELD(r.s.Est.SATRFlg));
    t.rows("SysEst_t_ATRound_st_st", 8, K::Text, S::Flagged, QVX_FIELD(r.s.Est.TRound[n].St));
    t.rows("SysEst_t_ATRound_st_ed", 8, K::Text, S::Flagged, QVX_FIELD(r.s.Est.TRound[n].Ed));
    t.rows("SysEst_t_ATRound_st_beam", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.TRound[n].Beam));
    t.rows("SysEst_t_ATRound_st_target", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.TRound[n].Target));
    t.rows("SysEst_t_ATRound_st_round", 8, K::Int, S::Flagged, QVX_FIELD(r.s.Est.TRound[n].Round));
    t.add("SysEst_t_ATRflg", K::Int, S::Flagged, QVX_FIELD(r.s.Est.TATRFlg));
    t.add("NewWindowFlag", K::Int, S::Flagged, QVX_FIELD(r.s.Est.NewWindow));
    t.add("TreeWndMinimize", K::Int, S::Flagged, QVX_FIELD(r.s.Est.TreeWndMinimize));
    t.add("HyosiInpMode", K::Int, S::Flagged, QVX_FIELD(r.s.Est.HyosiInpMode));
    t.add("PrintFlag", K::Int, S::Flagged, QVX_FIELD(r.s.Est.PrintFlag));
    t.add("DefFormGrpName", K::Text, S::Flagged, QVX_FIELD(r.s.Est.DefFormGrpName));
    t.add("PageStr", K::Text, S::Flagged, QVX_FIELD(r.s.Est.PageStr));
    t.add("LogFont_Hight", K::SplitInt, S::Flagged, QVX_FIELD(r.s.AppFont.height));
    t.add("LogFont_Width", K::SplitInt, S::Flagged, QVX_FIELD(r.s.AppFont.width));
    t.add("LogFont_Escapement", K::SplitInt, S::Flagged, QVX_FIELD(r.s.AppFont.escapement));
    t.add("LogFont_Orientation", K::SplitInt, S::Flagged, QVX_FIELD(r.s.AppFont.orientation));
    t.add("LogFont_Weight", K::SplitInt, S::Flagged, QVX_FIELD(r.s.AppFont.weight));
    t.add("LogFont_Italic", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.italic));
    t.add("LogFont_Underline", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.underline));
    t.add("LogFont_StrikeOut", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.strikeOut));
    t.add("LogFont_CharSet", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.charSet));
    t.add("LogFont_OutPrecision", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.outPrecision));
    t.add("LogFont_ClipPrecision", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.clipPrecision));
    t.add("LogFont_Quality", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.quality));
    t.add("LogFont_PitchAndFamily", K::Int, S::Flagged, QVX_FIELD(r.s.AppFont.pitchAndFamily));
    // 31 bytes plus the terminator fill the 32 characters of a Windows LOGFONT face name. The cut
    // is made at load, not at save.
    t.add("LogFont_FaceName", K::Text, S::Flagged, QVX_FIELD(r.s.AppFont.faceName), 0, 31);
    t.add("EstMstDefName", K::Text, S::Flagged, QVX_FIELD(r.g.EstMstDefName));
    t.add("ToolBarCount", K::Int, S::Never, QVX_FIELD(r.s.ToolBarCount));
    t.add("FormSize", K::Int, S::Flagged, QVX_FIELD(r.s.Est.FormSize));
    t.add("FormOrient", K::Int, S::Flagged, QVX_FIELD(r.s.Est.FormOrient));
    t.add("AllPrint", K::Int, S::Flagged, QVX_FIELD(r.s.Est.AllPrint));
    t.add("EstHSBarPos", K::Int, S::Never, QVX_FIELD(r.s.EstHSBarPos));
    t.add("PassWordInp", K::Int, S::Flagged, QVX_FIELD(r.s.Option.PassWordInp));
    t.add("AppEndDlgSaveState", K::Int, S::Flagged, QVX_FIELD(r.s.Option.AppEndDlgSaveState));
    t.add("StartPrevState", K::Int, S::Flagged, QVX_FIELD(r.s.Option.StartPrevState));
    t.add("ToolBar_On", K::Int, S::Flagged, QVX_FIELD(r.s.Option.ToolBarOn));
    t.add("EditWindow_Tab_On", K::Int, S::Flagged, QVX_FIELD(r.s.Option.EditWindowTabOn));
    t.add("ShowToolTip", K::Int, S::Flagged, QVX_FIELD(r.s.Option.ShowToolTip));
    // The last argument is the password slot, 0 here and 1 below; load and save use it to index
    // m_storedInClear and m_unreadableStored.
    t.add("PDFOpenPassword", K::Protected, S::Flagged, QVX_FIELD(r.s.Option.PDFOpenPassword), 0);
    t.add("PDFSecurityPassword", K::Protected, S::Flagged, QVX_FIELD(r.s.Option.PDFSecurityPassword), 1);
    t.add("PDFSecurityFlag", K::Int, S::Flagged, QVX_FIELD(r.s.Option.PDFSecurityFlag));
    for (int i = 0; i < 3; ++i) {
        // This n is the key suffix as text. Inside QVX_FIELD the lambda's own int parameter n
        // hides it, so the row comes from the i passed last; leaving i out would point the three
        // keys at row 0.
        const std::string n = std::to_string(i);
        t.add("UchiwakeStr" + n, K::Text, S::Flagged, QVX_FIELD(r.s.Est.UchiwakeStr[n].Text), i);
        t.add("UchiwakeFlag" + n, K::Int, S::Flagged, QVX_FIELD(r.s.Est.UchiwakeStr[n].Flag), i);
    }
    for (int i = 0; i < 15; ++i) {
        const std::string n = std::to_string(i);
        t.add("TotalStr" + n, K::Text, S::Flagged, QVX_FIELD(r.s.Est.TotalStr[n].Text), i);
        t.add("TotalFlag" + n, K::Int, S::Flagged, QVX_FIELD(r.s.Est.TotalStr[n].Flag), i);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        t.add("LineNoStr" + n, K::Text, S::Flagged, QVX_FIELD(r.s.Est.LineNoStr[n].Text), i);
        t.add("LineNoFlag" + n, K::Int, S::Flagged, QVX_FIELD(r.s.Est.LineNoStr[n].Flag), i);
        t.add("LineNoData" + n, K::Int, S::Flagged, QVX_FIELD(r.s.Est.LineNoStr[n].Data), i);
    }
    t.add("AutoScrollTimer_y", K::Int, S::Flagged, QVX_FIELD(r.g.AutoScrollTimer_y));
    t.add("AutoScrollTimer_x", K::Int, S::Flagged, QVX_FIELD(r.g.AutoScrollTimer_x));
    t.add("DropActWindowTimer", K::Int, S::Flagged, QVX_FIELD(r.g.DropActWindowTimer));
    t.add("TreeComboSize_x", K::Int, S::Flagged, QVX_FIELD(r.g.TreeComboSize_x));
    t.add("TreeComboSize_y", K::Int, S::Flagged, QVX_FIELD(r.g.TreeComboSize_y));
    t.add("ParentSuryo", K::Int, S::Flagged, QVX_FIELD(r.g.ParentSuryo));
    t.add("CWindToolBar", K::Int, S::Flagged, QVX_FIELD(r.g.CWindToolBar));
    t.add("RDropParaSet_DropCnt", K::Int, S::Flagged, QVX_FIELD(r.g.RDropParaSet_DropCnt));
    t.add("RDropParaSet_DropMode", K::Int, S::Flagged, QVX_FIELD(r.g.RDropParaSet_DropMode));
    t.add("RDropParaSet_NewLine", K::Int, S::Flagged, QVX_FIELD(r.g.RDropParaSet_NewLine));
    t.add("RDropParaSet_DropStrReadonly", K::Int, S::Flagged, QVX_FIELD(r.g.RDropParaSet_DropStrReadonly));
    t.rows("UchiwakeColumnSize", 5, K::Int, S::Always, QVX_FIELD(r.g.UchiwakeColumnSize[n]));
    // The marker index must equal the count given to rows above: widths take 0 to 4, the -1 goes
    // to 5. A smaller index would repeat a width's key.
    t.endMarker("UchiwakeColumnSize", 5);
    t.rows("TotalStrColumnSize", 3, K::Int, S::Always, QVX_FIELD(r.g.TotalStrColumnSize[n]));
    t.endMarker("TotalStrColumnSize", 3);
    t.rows("PastSetColumnSize", 4, K::Int, S::Always, QVX_FIELD(r.g.PastSetColumnSize[n]));
    t.endMarker("PastSetColumnSize", 4);
    t.rows("LineNo_Data_ClmSize", 4, K::Int, S::Always, QVX_FIELD(r.g.LineNo_Data_ClmSize[n]));
    t.endMarker("LineNo_Data_ClmSize", 4);
    t.add("TaxSetStr1", K::Text, S::Flagged, QVX_FIELD(r.s.Est.TaxSetStr1));
    t.add("TaxSetStr2", K::Text, S::Flagged, QVX_FIELD(r.s.Est.TaxSetStr2));
    t.add("TaxRSetStr1", K::Text, S::Flagged, QVX_FIELD(r.s.Est.TaxRSetStr1));
    t.add("TaxRSetStr2", K::Text, S::Flagged, QVX_FIELD(r.s.Est.TaxRSetStr2));
    t.add("STaxSetStr1", K::Text, S::Flagged, QVX_FIELD(r.s.Est.STaxSetStr1));
    t.add("STaxSetStr2", K::Text, S::Flagged, QVX_FIELD(r.s.Est.STaxSetStr2));
    t.add("STaxRSetStr1", K::Text, S::Flagged, QVX_FIELD(r.s.Est.STaxRSetStr1));
    t.add("STaxRSetStr2", K::Text, S::Flagged, QVX_FIELD(r.s.Est.STaxRSetStr2));
    t.add("FileBackup", K::Int, S::Flagged, QVX_FIELD(r.s.FileBackup));
    for (int i = 0; i < static_cast<int>(kCopyColumnCount); ++i) {
        const std::string n = std::to_string(i);
        t.add("CfTabData_No_" + n, K::Int, S::Flagged, QVX_FIELD(r.g.CopyColumns[n].Id), i);
        t.add("CfTabData_Nm_" + n, K::Text, S::Flagged, QVX_FIELD(r.g.CopyColumns[n].Caption), i);
    }
    // The key is named after the id that the default list has at position i, not after i, while
    // the stored value is that row's Order. The live list must therefore keep its ids in the
    // default positions, or an order would be stored under another id's key.
    const ProgramWideSettings defaults;
    for (int i = 0; i < static_cast<int>(kPasteListCount); ++i)
        t.add("PasteListDt" + std::to_string(defaults.PasteList[static_cast<std::size_t>(i)].Id), K::Int,
              S::Flagged, QVX_FIELD(r.g.PasteList[n].Order), i);
    t.add("PaetTaniFlag", K::Int, S::Flagged, QVX_FIELD(r.g.PaetTaniFlag));
    t.add("TreeComboMode", K::Int, S::Flagged, QVX_FIELD(r.g.TreeComboMode));
    t.add("TaniDlgSet", K::Int, S::Flagged, QVX_FIELD(r.s.TaniDlgSet));
    t.add("BackupCnt", K::Int, S::Flagged, QVX_FIELD(r.s.BackupCnt));
    t.add("StrDlgSet", K::Int, S::Flagged, QVX_FIELD(r.s.StrDlgSet));
    t.add("KoumokuName", K::Text, S::Flagged, QVX_FIELD(r.s.Est.KoumokuSetName));
    t.add("SelectCSVGpID", K::Int, S::Flagged, QVX_FIELD(r.s.Est.SelectCSVGpID));
    // The one Shared entry. WriteSystemSettings compares and remembers Shared values through the
    // export folder members, so a second key of this kind would be checked against the wrong text.
    t.add("CsvCnvFolder", K::Text, S::Shared, QVX_FIELD(r.g.CsvCnvFolder));
    t.add("CSVStrCnv", K::Int, S::Flagged, QVX_FIELD(r.s.Est.CSVStrCnv));
    t.add("AutoBackupCnt", K::Int, S::Flagged, QVX_FIELD(r.s.Option.AutoBackupCnt));
    t.add("BackupDayCnt", K::Int, S::Flagged, QVX_FIELD(r.s.Option.BackupDayCnt));
    t.add("LineSelectCnt", K::Int, S::Flagged, QVX_FIELD(r.s.Option.LineSelectCnt));
    t.add("Win_Move_Spd", K::Int, S::Flagged, QVX_FIELD(r.s.Option.WinMoveSpd));
    // A member of a local object is not moved implicitly on return; without std::move the vector
    // would be copied.
    return std::move(t.entries);
}
#undef QVX_FIELD

const std::vector<KeyEntry>& keyTable()
{
    static const std::vector<KeyEntry> table = buildKeyTable();
    return table;
}

// The defaults of every key: the values of a new record.
CRef defaults()
{
    // Static, because CRef holds references: plain locals would be gone when the caller reads
    // them.
    static const SysSetData sys;
    static const ProgramWideSettings globals;
    return {sys, globals};
}

constexpr std::string_view kMainWnd = "MainWnd_";
constexpr std::string_view kMainMenu = "MainMenu_";

// The folder rule: an empty folder setting becomes root/name, made when asked to.
void applyFolderRule(std::string& folder, const std::filesystem::path& root, const char* name, bool create)
{
    if (!folder.empty())
        return;
    const std::filesystem::path path = root / name;
    folder = path.string();
    if (create) {
        // The overload with an error code does not throw on a file system error, so an unreachable
        // root does not stop the caller.
        std::error_code ec;
        std::filesystem::create_directories(path, ec); // a failure leaves the path set
    }
}

} // namespace

SystemSettings::SystemSettings(platform::SecretStore& secrets) : m_secrets(secrets)
{
}

// Returns 1 in every case: a value the profile lacks takes its default instead of failing the
// load. The steps after the table walk build on values it has read. m_changeFlag is left as it
// was.
int SystemSettings::LoadSystemSettings(const platform::Profile& profile,
                                       const std::filesystem::path& folderRoot)
{
    const std::string_view sec = kSystemDataSection;
    // Hundreds of values of one section: read it once.
    const platform::Profile::SectionCache section(profile, sec);
    ReadWindowPlacement(profile, &m_sys.MainWndPlacement, kMainWnd);
    m_sys.MainMenuPlacement = SysSetData::DefaultMainMenuPlacement();
    ReadWindowPlacement(profile, &m_sys.MainMenuPlacement, kMainMenu);
    // Has to come before the table walk, which refills the texts that have a key; afterwards it
    // would wipe what was just read.
    ClearEstSettingsTexts(&m_sys);

    const Ref rec{m_sys, m_globals};
    for (const KeyEntry& e : keyTable()) {
        switch (e.kind) {
        case Kind::Int:
            // The fallback comes from a fresh record, not from m_sys, so a repeated load does not
            // carry older values over. Without a stored "SysEst_tanka_len" the length becomes 12.
            e.set(rec, e.n, profile.GetProfileInt(sec, e.key, std::get<int>(e.get(defaults(), e.n))));
            break;
        case Kind::SplitInt:
            e.set(rec, e.n, GetProfileSplitInt(profile, sec, e.key, std::get<int>(e.get(defaults(), e.n))));
            break;
        case Kind::Text: {
            std::string text =
                profile.GetProfileString(sec, e.key, std::get<std::string>(e.get(defaults(), e.n)));
            e.set(rec, e.n, e.maxBytes ? CutToCp932Bytes(text, e.maxBytes) : text);
            break;
        }
        case Kind::Protected: {
            const auto slot = static_cast<std::size_t>(e.n);
            // Four outcomes: an empty value means no password; clear text is used and marked for
            // rewriting at the next save; protected text that decrypts is used; protected text
            // that does not is set aside.
            const std::string stored = profile.GetProfileString(sec, e.key, "");
            bool& unreadable = slot == 0 ? m_sys.Option.PDFOpenPasswordUnreadable
                                         : m_sys.Option.PDFSecurityPasswordUnreadable;
            m_unreadableStored[slot].clear();
            m_storedInClear[slot] = false;
            unreadable = false;
            if (!platform::SecretStore::isProtected(stored)) {
                m_storedInClear[slot] = !stored.empty();
                e.set(rec, e.n, stored);
            } else if (std::optional<std::string> plain = m_secrets.unprotect(stored)) {
                e.set(rec, e.n, *plain);
            } else {
                unreadable = true;
                // The stored text is kept as it is, because the password itself reads as empty and
                // a save would otherwise erase it.
                m_unreadableStored[slot] = stored;
                e.set(rec, e.n, std::string());
            }
            break;
        }
        case Kind::EndMarker:
            break;
        }
    }

    // Made when a dialog first needs them (AppPaths::MakeFolderForDialog), not at every start.
    applyFolderRule(m_sys.DefaultPath, folderRoot, "見積書", false);
    applyFolderRule(m_sys.DefaultMatPath, folderRoot, "原本", false);
    // Taken before the folder rule can fill an empty setting, so it is the value this load read.
    // WriteSystemSettings and ReadExportFolder compare against it to notice another instance's
    // write.
    m_exportFolderInProfile = m_globals.CsvCnvFolder;
    // Composed the same way as in applyFolderRule, since later checks compare the two as text. It
    // must be set before exportFolderWritten runs on the next line.
    m_exportFolderDefault = (folderRoot / "見積書").string();
    m_exportFolderWritten = exportFolderWritten(profile, m_exportFolderInProfile);
    applyFolderRule(m_globals.CsvCnvFolder, folderRoot, "見積書", false);
    m_sys.Est.CorpName = m_sys.DefCorpName;
    m_sys.FileBackup = 1;
    return 1;
}

int SystemSettings::SaveSystemSettings(platform::Profile& profile, framework::Prompter* prompter)
{
    constexpr int kAutomaticAttempts = 2;
    for (int attempt = 1;; ++attempt) {
        if (WriteSystemSettings(profile))
            return 1;
        // The first failure is retried without asking. The second and each later one leads to the
        // question, and a Retry buys one more attempt: two Retry answers allow four attempts in
        // all.
        if (attempt < kAutomaticAttempts)
            continue;
        if (prompter == nullptr)
            return 0;
        // A file the user may not write is the cause, not another program writing the settings.
        const std::filesystem::path file =
            profile.store().folder() / platform::RegistryStore::fileNameOf(platform::RegRoot::CurrentUser);
        const std::string text = CanWriteFile(file)
                                     ? std::string(kSaveFailedText)
                                     : platform::Format(kSettingsFileRefusedText, file.c_str());
        if (prompter->MessageBox(text, {}, framework::MB_RETRYCANCEL | framework::MB_ICONWARNING) !=
            framework::IDRETRY)
            return 0;
    }
}

bool SystemSettings::WriteSystemSettings(platform::Profile& profile)
{
    const std::string_view sec = kSystemDataSection;
    // Groups the writes so that a failure leaves the profile as it was before this attempt. The
    // members below are updated only after commit has succeeded.
    platform::Profile::Batch batch(profile);
    if (!batch.isActive())
        return false;
    bool ok = profile.WriteProfileInt(sec, "Qvxm4WCfgkit", 1);
    // The call stands left of && so that it runs even after an earlier failure; ok can go from
    // true to false but not back.
    ok = WriteWindowPlacement(profile, &m_sys.MainWndPlacement, kMainWnd) == 1 && ok;
    ok = WriteWindowPlacement(profile, &m_sys.MainMenuPlacement, kMainMenu) == 1 && ok;

    // What the record learns from a save (a password now stored protected) holds only once it is
    // committed.
    std::array<bool, 2> nowProtected{};
    bool sharedWritten = false;
    const CRef rec{m_sys, m_globals};
    for (const KeyEntry& e : keyTable()) {
        // A password found in clear is rewritten at the next save even if the user changed
        // nothing.
        const bool clearPassword =
            e.kind == Kind::Protected && m_storedInClear[static_cast<std::size_t>(e.n)];
        // The Shared test reads the profile again: if this instance read folder A and another has
        // since stored B, the texts differ and B is left in place.
        const bool write = e.saved == Saved::Always || (e.saved == Saved::Flagged && m_changeFlag == 1) ||
                           (e.saved == Saved::Shared && m_changeFlag == 1 &&
                            profile.GetProfileString(sec, e.key) == m_exportFolderInProfile);
        sharedWritten = sharedWritten || (write && e.saved == Saved::Shared);
        // The marker goes with the folder in the same batch. Without it a stored folder equal to
        // the default would read as one that no file was written to.
        if (write && e.saved == Saved::Shared && m_exportFolderWritten)
            ok = profile.WriteProfileInt(sec, kExportFolderWrittenKey, 1) && ok;
        if (!write && !clearPassword)
            continue;
        switch (e.kind) {
        case Kind::Int:
            ok = profile.WriteProfileInt(sec, e.key, std::get<int>(e.get(rec, e.n))) && ok;
            break;
        case Kind::SplitInt:
            ok = WriteProfileSplitInt(profile, sec, e.key, std::get<int>(e.get(rec, e.n))) && ok;
            break;
        case Kind::Text:
            ok = profile.WriteProfileString(sec, e.key, std::get<std::string>(e.get(rec, e.n))) && ok;
            break;
        case Kind::Protected: {
            const auto slot = static_cast<std::size_t>(e.n);
            const std::string plain = std::get<std::string>(e.get(rec, e.n));
            const bool unreadable = slot == 0 ? m_sys.Option.PDFOpenPasswordUnreadable
                                              : m_sys.Option.PDFSecurityPasswordUnreadable;
            // An empty password has two meanings. With unreadable set, the text kept at load is
            // written back and the slot keeps its marks; otherwise there is no password and the
            // value is emptied.
            if (plain.empty() && unreadable) {
                ok = profile.WriteProfileString(sec, e.key, m_unreadableStored[slot]) && ok;
            } else if (plain.empty()) {
                ok = profile.WriteProfileString(sec, e.key, "") && ok;
                nowProtected[slot] = true;
            } else if (std::optional<std::string> text = m_secrets.protect(plain)) {
                // Reached when protect returned a text. If it returned nothing, this key is not
                // written, so the password does not go out in clear.
                ok = profile.WriteProfileString(sec, e.key, *text) && ok;
                nowProtected[slot] = true;
            }
            break;
        }
        case Kind::EndMarker:
            ok = profile.WriteProfileInt(sec, e.key, -1) && ok;
            break;
        }
    }
    if (!ok || !batch.commit())
        return false; // the batch rolls every write of this attempt back
    // The next save must recognise the folder now in the profile as this instance's own.
    if (sharedWritten)
        m_exportFolderInProfile = m_globals.CsvCnvFolder;
    for (std::size_t slot = 0; slot < nowProtected.size(); ++slot) {
        if (!nowProtected[slot])
            continue;
        m_storedInClear[slot] = false;
        m_unreadableStored[slot].clear();
        (slot == 0 ? m_sys.Option.PDFOpenPasswordUnreadable : m_sys.Option.PDFSecurityPasswordUnreadable) =
            false;
    }
    return true;
}

// Updates the record and its key at once, without the change flag, so toggling the ribbon does not
// cause the flagged settings to be written.
void SystemSettings::SetShowRibbon(platform::Profile& profile, int show)
{
    m_sys.Est.ShowRibbon = show;
    profile.WriteProfileInt(kSystemDataSection, "SHOWRIBON", show);
}

// Replaces the whole record and raises the flag without comparing. edited should start as a copy
// of the live record: it also carries the two Unreadable marks, and if one is lost, the next save
// takes the empty password as intended and erases the stored text. The program-wide settings are
// not touched.
void SystemSettings::ApplySettings(const SysSetData& edited)
{
    m_sys = edited;
    m_changeFlag = 1;
}

// An empty text gives false, a folder other than the default gives true, and the default itself
// counts only with the marker at 1. m_exportFolderDefault must already be set, which the load
// does.
bool SystemSettings::exportFolderWritten(const platform::Profile& profile, const std::string& stored) const
{
    // A profile of an earlier version may hold the folder rule's default, stored at an exit with the
    // other settings although no file was ever written there.
    return !stored.empty() && (stored != m_exportFolderDefault ||
                               profile.GetProfileInt(kSystemDataSection, kExportFolderWrittenKey, 0) == 1);
}

// Adopts a folder that another instance has stored since the last look. The result refers to the
// record's own member, so a later call can change the text behind it.
const std::string& SystemSettings::ReadExportFolder(const platform::Profile& profile)
{
    const std::string stored = profile.GetProfileString(kSystemDataSection, "CsvCnvFolder");
    // An empty or unchanged profile value does not replace the record's folder, which may be a
    // newer one that StoreExportFolder could not write.
    if (!stored.empty() && stored != m_exportFolderInProfile) {
        m_globals.CsvCnvFolder = stored;
        m_exportFolderInProfile = stored;
        m_exportFolderWritten = exportFolderWritten(profile, stored);
    } else if (!m_exportFolderWritten && !stored.empty() && stored == m_globals.CsvCnvFolder) {
        // Another instance may have written a file in the folder the record holds.
        m_exportFolderWritten = exportFolderWritten(profile, stored);
    }
    return m_globals.CsvCnvFolder;
}

std::string SystemSettings::RememberedExportFolder(const platform::Profile& profile)
{
    // Must run first: it may change m_exportFolderWritten, which the return below tests.
    const std::string& folder = ReadExportFolder(profile);
    // The condition groups as (written || differs from the default). The default folder without a
    // known write gives an empty text.
    return m_exportFolderWritten || folder != m_exportFolderDefault ? folder : std::string();
}

void SystemSettings::StoreExportFolder(platform::Profile& profile, const std::string& folder)
{
    m_globals.CsvCnvFolder = folder;
    m_exportFolderWritten = true;
    // Should the profile refuse, the exit save tries again.
    bool stored = false;
    {
        // The folder and its marker are committed together or not at all. The inner block ends the
        // batch before the result is acted on.
        platform::Profile::Batch batch(profile);
        stored = batch.isActive() && profile.WriteProfileString(kSystemDataSection, "CsvCnvFolder", folder) &&
                 profile.WriteProfileInt(kSystemDataSection, kExportFolderWrittenKey, 1) && batch.commit();
    }
    // After a refusal m_exportFolderInProfile keeps the earlier text, so the Shared test of a
    // later save can still match the profile and let the new folder through.
    if (stored)
        m_exportFolderInProfile = folder;
    else
        m_changeFlag = 1;
}

// Finds changes by comparing copies from before and after the edit, key by key, so edit need not
// report what it did. Always entries raise no flag, since each save writes them anyway; fields
// without a key go unnoticed.
void SystemSettings::Modify(const std::function<void(SysSetData&, ProgramWideSettings&)>& edit)
{
    const SysSetData sysBefore = m_sys;
    const ProgramWideSettings globalsBefore = m_globals;
    edit(m_sys, m_globals);
    const CRef before{sysBefore, globalsBefore};
    const CRef after{m_sys, m_globals};
    for (const KeyEntry& e : keyTable()) {
        if ((e.saved == Saved::Flagged || e.saved == Saved::Shared) &&
            e.get(before, e.n) != e.get(after, e.n)) {
            // One difference is enough. The flag is raised here but not lowered, so a later edit
            // that restores the old values leaves it at 1.
            m_changeFlag = 1;
            return;
        }
    }
}

// Ends the unreadable state of both slots, so an empty text now means no password and the next
// save erases the stored one. This holds for both passwords even when just one of them is new.
void SystemSettings::SetPdfPasswords(const std::string& openPassword, const std::string& securityPassword)
{
    m_sys.Option.PDFOpenPassword = openPassword;
    m_sys.Option.PDFSecurityPassword = securityPassword;
    m_sys.Option.PDFOpenPasswordUnreadable = false;
    m_sys.Option.PDFSecurityPasswordUnreadable = false;
    m_unreadableStored = {};
    m_changeFlag = 1;
}

} // namespace settings
