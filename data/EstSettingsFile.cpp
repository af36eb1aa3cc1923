// The per-estimate settings moved between EstSetData and the tables of an estimate file.
#include "data/EstSettingsFile.h"

#include "data/AtRoundSet.h"
#include "data/EstDataSet.h"
#include "data/PrtParamSet.h"
#include "data/PrtStrSet.h"
#include "platform/db/DbException.h"
#include "settings/HelperFunctions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace estdata {

using platform::db::DbException;

namespace {

// The settings are ints but these columns are bytes, so a value above 255 does not come back as it
// was written.
std::uint8_t lowByte(int value)
{
    return CAtRoundSet::LowByte(value);
}

// Searches by cnt alone, so the set must already be filtered to the same type by reopenForType.
// Otherwise rule 3 of type 1 could be overwritten while type 2 is being stored.
void storeRules(CAtRoundSet& set, const std::array<settings::AutoRoundRule, 8>& rules, int type)
{
    for (int cnt = 0; cnt < 8; ++cnt) {
        // Rewriting a row that exists keeps one row per cnt, however often the settings are saved.
        if (set.FindFirst("[cnt] = " + std::to_string(cnt)))
            set.Edit();
        else
            set.AddNew();
        const auto& rule = rules[static_cast<std::size_t>(cnt)];
        set.m_st = rule.St;
        set.m_ed = rule.Ed;
        set.m_beam = lowByte(rule.Beam);
        set.m_target = lowByte(rule.Target);
        set.m_round = lowByte(rule.Round);
        // The key fields are set for an edited row too, where they repeat what the filter and the
        // search have matched; a new row needs them to be found again.
        set.m_type = static_cast<std::uint8_t>(type);
        set.m_cnt = static_cast<std::uint8_t>(cnt);
        set.Update();
    }
}

// Counterpart of storeRules, with the same need for a set filtered by type.
void loadRules(CAtRoundSet& set, std::array<settings::AutoRoundRule, 8>& rules)
{
    for (int cnt = 0; cnt < 8; ++cnt) {
        // A rule without a row keeps the value the caller had in the array, so older or incomplete
        // tables do not clear it.
        if (!set.FindFirst("[cnt] = " + std::to_string(cnt)))
            continue;
        auto& rule = rules[static_cast<std::size_t>(cnt)];
        rule.St = set.m_st;
        rule.Ed = set.m_ed;
        // Written through lowByte and read through SignedByte, because these rule values may be
        // negative while the column is an unsigned byte.
        rule.Beam = CAtRoundSet::SignedByte(set.m_beam);
        rule.Target = CAtRoundSet::SignedByte(set.m_target);
        rule.Round = CAtRoundSet::SignedByte(set.m_round);
    }
}

// Finds the caption row (Type as filtered, Order) for writing: edited when present, else added.
void beginCaptionRow(CPrtStrSet& set, int type, int order)
{
    // The search relies on the type filter set by reopenForType. The caller then fills in text and
    // flag and must call Update, as the row is left in edit or add mode.
    if (set.FindFirst("[Order]=" + std::to_string(order))) {
        set.Edit();
    } else {
        // Only a new row needs its key; an existing one was found by it.
        set.AddNew();
        set.m_Type = static_cast<short>(type);
        set.m_Order = static_cast<short>(order);
    }
}

// The filter must be set first, as it takes effect when the query is run by Requery or Open. One
// set can so serve the caption types one after another.
void reopenForType(CPrtStrSet& set, long type)
{
    set.SetTypeFilter(type);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
}

// The same order for the rounding rules, with the filter text built here.
void reopenForType(CAtRoundSet& set, long type)
{
    set.m_strFilter = "[type] = " + std::to_string(type);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
}

} // namespace

// An empty result means that the kind of file could not be told; LoadEstSettings then leaves out
// the print parameters.
std::optional<framework::FileKind> EstFileKind(const std::string& path)
{
    return settings::GetEstFileType(path);
}

// Writes the settings into the first row of the header table, which must exist. Code and name,
// which LoadEstSettings reads from the same row, are not written, nor are the three summary texts.
// Database errors go to the caller.
void SaveEstHeaderSettings(RecordsetHost& host, const std::string& path, const settings::EstSetData& s)
{
    CEstDataSet set(host);
    set.SetDefaultDBName(path);
    set.Open();
    set.MoveFirst();
    // The fields set from here on belong to this edit and reach the file with the Update at the
    // end.
    set.Edit();
    set.m_Set_suryo_len = lowByte(s.Suryo.Len);
    set.m_Set_suryo_mketa = lowByte(s.Suryo.MKeta);
    set.m_Set_suryo_marume = lowByte(s.Suryo.Marume);
    set.m_Set_tanka_len = lowByte(s.Tanka.Len);
    set.m_Set_tanka_mketa = lowByte(s.Tanka.MKeta);
    set.m_Set_tanka_marume = lowByte(s.Tanka.Marume);
    set.m_Set_kingaku_len = lowByte(s.Kingaku.Len);
    set.m_Set_kingaku_mketa = lowByte(s.Kingaku.MKeta);
    set.m_Set_kingaku_marume = lowByte(s.Kingaku.Marume);
    set.m_Set_Tax = lowByte(s.Tax);
    set.m_Set_Tax_marume = lowByte(s.TaxMarume);
    set.m_Set_t_ATRflg = lowByte(s.TATRFlg);
    set.m_Set_s_ATRflg = lowByte(s.SATRFlg);
    set.m_Set_NewWindow = s.NewWindow;
    set.m_Set_TreeWndMinimize = s.TreeWndMinimize;
    // The column is a short, so the value must fit into 16 bits.
    set.m_Set_FormSize = static_cast<short>(s.FormSize);
    set.m_Set_AllPrint = s.AllPrint;
    set.m_Set_FormOrient = lowByte(s.FormOrient);
    set.m_Set_CorpName = s.CorpName;
    set.m_Set_HyosiInpMode = s.HyosiInpMode;
    set.m_DefFormGrpName = s.DefFormGrpName;
    set.m_PageStr = s.PageStr;
    set.m_LineNoFlag = s.LineNoFlag;
    set.m_Nehgo = s.Nengo.EraName;
    set.m_NenOffset = static_cast<short>(s.Nengo.YearOffset);
    set.m_NenType = s.Nengo.EraType;
    set.m_TaxSetStr1 = s.TaxSetStr1;
    set.m_TaxSetStr2 = s.TaxSetStr2;
    set.m_TaxRSetStr1 = s.TaxRSetStr1;
    set.m_TaxRSetStr2 = s.TaxRSetStr2;
    set.m_STaxSetStr1 = s.STaxSetStr1;
    set.m_STaxSetStr2 = s.STaxSetStr2;
    set.m_STaxRSetStr1 = s.STaxRSetStr1;
    set.m_STaxRSetStr2 = s.STaxRSetStr2;
    // Only the name of the caption set is kept in the estimate; the captions themselves are looked
    // up by it on loading.
    set.m_KoumokuSetName = s.KoumokuSetName;
    set.Update();
}

// Stores the header, then the rounding rules, then the caption texts. Print parameters and the
// loaded captions in s are not written here.
int SaveEstSettings(RecordsetHost& host, const std::string& path, const settings::EstSetData& s)
{
    SaveEstHeaderSettings(host, path, s);
    {
        CAtRoundSet set(host);
        set.SetDefaultDBName(path);
        // Type 1 holds TRound and type 2 SRound. LoadEstSettings uses the same numbers, so the two
        // must be changed together.
        reopenForType(set, 1);
        storeRules(set, s.TRound, 1);
        reopenForType(set, 2);
        storeRules(set, s.SRound, 2);
    }
    {
        CPrtStrSet set(host);
        set.SetDbPath(path);
        reopenForType(set, 1);
        // The counts 3, 15 and 3 for types 1, 2 and 3 are repeated in LoadEstSettings and must
        // stay within the sizes of the arrays in EstSetData.
        for (int order = 0; order < 3; ++order) {
            beginCaptionRow(set, 1, order);
            set.m_Str = s.UchiwakeStr[static_cast<std::size_t>(order)].Text;
            set.m_Flag = s.UchiwakeStr[static_cast<std::size_t>(order)].Flag;
            set.Update();
        }
        reopenForType(set, 2);
        for (int order = 0; order < 15; ++order) {
            beginCaptionRow(set, 2, order);
            set.m_Str = s.TotalStr[static_cast<std::size_t>(order)].Text;
            set.m_Flag = s.TotalStr[static_cast<std::size_t>(order)].Flag;
            set.Update();
        }
        reopenForType(set, 3);
        for (int order = 0; order < 3; ++order) {
            beginCaptionRow(set, 3, order);
            set.m_Str = s.LineNoStr[static_cast<std::size_t>(order)].Text;
            set.m_Flag = s.LineNoStr[static_cast<std::size_t>(order)].Flag;
            // Type 3 rows carry a further value in m_Data, which the other two types leave alone.
            set.m_Data = s.LineNoStr[static_cast<std::size_t>(order)].Data;
            set.Update();
        }
    }
    return 1;
}

namespace {

// Steps 4 to 6 of the load: the column captions from the caption set the file names.
// false when the caption file is missing or beyond repair: that is reported and the load (the open of
// the file, the operation that needed its settings) ends there; the program goes on. Only the start-up
// refuses to run without Koumoku.mdb.
bool loadCaptions(RecordsetHost& host, const std::string& path, settings::EstSetData* s,
                  CaptionSetSource& captions)
{
    try {
        captions.OpenFile();
    } catch (const DbException&) {
        // The result decides what follows: -1 reports the failure and gives up, 1 opens the file
        // and tells the user that the captions were reset, and other values open it without a
        // message.
        int restored = captions.RestoreFile();
        if (restored == -1) {
            host.messageBox(kCaptionFileUnusableText, "", framework::MB_OK | framework::MB_ICONERROR);
            return false;
        }
        captions.OpenFile();
        if (restored == 1)
            host.messageBox("項目名設定ファイルに不具合が発生した為、項目設定を初期化しました", "",
                            framework::MB_OK | framework::MB_ICONWARNING);
    }
    // An unknown name falls back to the first set in the file, with a message naming both sets.
    auto set = captions.FindSet(s->KoumokuSetName);
    if (!set) {
        set = captions.FirstSet();
        if (set) {
            host.messageBox("見積書(原本) [" + std::filesystem::path(path).stem().string() +
                                "] の項目名設定[" + s->KoumokuSetName + "]が未登録です、\n項目名の設定を[" +
                                set->name + "]に設定を変更しました。",
                            "", framework::MB_OK | framework::MB_ICONWARNING);
            // Changes the name in memory, after the message has shown the old one. The estimate
            // file gets the new name when its settings are next saved.
            s->KoumokuSetName = set->name;
        }
    }
    // If the file has no set at all, the captions in s stay as they were and the load still goes
    // on.
    if (set)
        s->Caption = set->captions;
    captions.Close();
    return true;
}

} // namespace

// Loads in the order header, captions, rounding rules, caption texts, print parameters. Returns 0
// when the header cannot be read, with s untouched, or when the captions fail, with the header
// fields already filled in; otherwise 1. printers may be null.
int LoadEstSettings(RecordsetHost& host, const std::string& path, settings::EstSetData* s,
                    CaptionSetSource& captions, PrinterState* printers)
{
    {
        CEstDataSet set(host);
        set.SetDefaultDBName(path);
        // Covers the opening and the first row of the header; the sets read further down are
        // outside it, so their errors go to the caller.
        try {
            set.Open();
            set.MoveFirst();
            if (set.IsEOF())
                set.GetBookmark(); // no header row: the "no current record" error
        } catch (const DbException& e) {
            host.messageBox(e.description(), "", framework::MB_OK | framework::MB_ICONWARNING);
            return 0;
        }
        s->WorkPath = path;
        // The header's code and name, as the tree names the file (the windows' titles and captions).
        s->Code = set.m_Code;
        // Only the code is trimmed; the name is taken as stored.
        settings::TrimString(s->Code);
        s->Name = set.m_Name;
        // The braces fill the members by position, so length, mketa and marume must stay in the
        // order in which the type declares them.
        s->Suryo = {set.m_Set_suryo_len, set.m_Set_suryo_mketa, set.m_Set_suryo_marume};
        s->Tanka = {set.m_Set_tanka_len, set.m_Set_tanka_mketa, set.m_Set_tanka_marume};
        s->Kingaku = {set.m_Set_kingaku_len, set.m_Set_kingaku_mketa, set.m_Set_kingaku_marume};
        s->Tax = set.m_Set_Tax;
        s->TaxMarume = set.m_Set_Tax_marume;
        s->TATRFlg = set.m_Set_t_ATRflg;
        s->SATRFlg = set.m_Set_s_ATRflg;
        s->NewWindow = set.m_Set_NewWindow;
        s->TreeWndMinimize = set.m_Set_TreeWndMinimize;
        s->FormSize = set.m_Set_FormSize;
        s->AllPrint = set.m_Set_AllPrint;
        s->FormOrient = set.m_Set_FormOrient;
        s->CorpName = set.m_Set_CorpName;
        s->HyosiInpMode = set.m_Set_HyosiInpMode;
        s->DefFormGrpName = set.m_DefFormGrpName;
        s->PageStr = set.m_PageStr;
        s->LineNoFlag = static_cast<int>(set.m_LineNoFlag);
        s->Nengo.EraName = set.m_Nehgo;
        s->Nengo.YearOffset = set.m_NenOffset;
        s->Nengo.EraType = set.m_NenType;
        s->TaxSetStr1 = set.m_TaxSetStr1;
        s->TaxSetStr2 = set.m_TaxSetStr2;
        s->TaxRSetStr1 = set.m_TaxRSetStr1;
        s->TaxRSetStr2 = set.m_TaxRSetStr2;
        s->STaxSetStr1 = set.m_STaxSetStr1;
        s->STaxSetStr2 = set.m_STaxSetStr2;
        s->STaxRSetStr1 = set.m_STaxRSetStr1;
        s->STaxRSetStr2 = set.m_STaxRSetStr2;
        // An estimate without a caption set name gets the standard one. This has to happen before
        // loadCaptions, which searches by this name.
        s->KoumokuSetName = set.m_KoumokuSetName.empty() ? kStandardKoumokuSetName : set.m_KoumokuSetName;
        // A failure here was already reported to the user by loadCaptions, so no second message is
        // shown.
        if (!loadCaptions(host, path, s, captions))
            return 0;
    }
    {
        CAtRoundSet set(host);
        set.SetDefaultDBName(path);
        reopenForType(set, 1);
        loadRules(set, s->TRound);
        reopenForType(set, 2);
        loadRules(set, s->SRound);
    }
    {
        CPrtStrSet set(host);
        set.SetDbPath(path);
        reopenForType(set, 1);
        for (int order = 0; order < 3; ++order)
            if (set.FindFirst("[Order]=" + std::to_string(order))) {
                // As with the rules, a text whose row is missing keeps what s held before the
                // load.
                s->UchiwakeStr[static_cast<std::size_t>(order)].Text = set.m_Str;
                s->UchiwakeStr[static_cast<std::size_t>(order)].Flag = set.m_Flag;
            }
        reopenForType(set, 2);
        for (int order = 0; order < 15; ++order)
            if (set.FindFirst("[Order]=" + std::to_string(order))) {
                s->TotalStr[static_cast<std::size_t>(order)].Text = set.m_Str;
                s->TotalStr[static_cast<std::size_t>(order)].Flag = set.m_Flag;
            }
        reopenForType(set, 3);
        for (int order = 0; order < 3; ++order)
            if (set.FindFirst("[Order]=" + std::to_string(order))) {
                s->LineNoStr[static_cast<std::size_t>(order)].Text = set.m_Str;
                s->LineNoStr[static_cast<std::size_t>(order)].Flag = set.m_Flag;
                s->LineNoStr[static_cast<std::size_t>(order)].Data = static_cast<int>(set.m_Data);
            }
    }
    if (const std::optional<framework::FileKind> kind = EstFileKind(path)) {
        // The kind selects the row name under which both the parameters and the printer are looked
        // up, so these two texts must match the stored ones exactly.
        std::string row = *kind == framework::FileKind::Estimate ? "見積書" : "原本";
        CPrtParamSet set(host);
        set.LoadParam(path, row, &s->PrintParam);
        // A caller that does not need the printer passes null and gets the print parameters alone.
        if (printers)
            set.LoadPrinter(path, row, *printers);
    }
    return 1;
}

// The positions are 0 for place, 1 for outline and 2 for remark, the same as in
// WriteEstSummaryTexts. The texts come from the first header row, and database errors go to the
// caller.
int ReadEstSummaryTexts(RecordsetHost& host, const std::string& path, std::array<std::string, 3>& out)
{
    CEstDataSet set(host);
    set.SetDefaultDBName(path);
    set.Open();
    set.MoveFirst();
    out[0] = set.m_Place;
    out[1] = set.m_Outline;
    out[2] = set.m_Remark;
    return 1;
}

// Changes just these three fields of the header row, so it can be used without loading or saving
// the other settings.
int WriteEstSummaryTexts(RecordsetHost& host, const std::string& path, const std::array<std::string, 3>& in)
{
    CEstDataSet set(host);
    set.SetDefaultDBName(path);
    set.Open();
    set.MoveFirst();
    set.Edit();
    set.m_Place = in[0];
    set.m_Outline = in[1];
    set.m_Remark = in[2];
    set.Update();
    return 1;
}

} // namespace estdata
