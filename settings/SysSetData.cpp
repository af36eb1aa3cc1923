// Defaults of the settings record that need more than a member initialiser.
#include "settings/SysSetData.h"

namespace settings {

// Fills the parts of the settings records whose defaults come from tables or need several
// assignments, and empties the texts that a profile load must not inherit. A freshly constructed
// record also serves the load as its source of fallback values. The loops run over the record's
// arrays, so each default table needs at least as many rows.
EstSetData::EstSetData()
{
    for (std::size_t i = 0; i < UchiwakeStr.size(); ++i) {
        UchiwakeStr[i].Text = kUchiwakeDefaults[i].Text;
        UchiwakeStr[i].Flag = kUchiwakeDefaults[i].Flag;
    }
    for (std::size_t i = 0; i < TotalStr.size(); ++i) {
        TotalStr[i].Text = kTotalDefaults[i].Text;
        TotalStr[i].Flag = kTotalDefaults[i].Flag;
    }
    // Text and Data keep their member defaults, "?" and 1; the flags become 0, 2 and 2.
    for (std::size_t i = 0; i < LineNoStr.size(); ++i)
        LineNoStr[i].Flag = static_cast<std::uint8_t>(kLineNoFlagDefaults[i]);
}

SysSetData::SysSetData() : MainMenuPlacement(DefaultMainMenuPlacement()), AppFont(DefaultAppFont())
{
}

// The load also resets the menu window to this before reading its stored placement.
platform::WindowPlacement SysSetData::DefaultMainMenuPlacement()
{
    platform::WindowPlacement wp;
    wp.length = 0;
    wp.flags = 0;
    wp.showCmd = 1;
    wp.ptMinPosition_x = -1;
    wp.ptMinPosition_y = -1;
    wp.ptMaxPosition_x = -1;
    wp.ptMaxPosition_y = -1;
    wp.rcNormalPosition_left = 0;
    wp.rcNormalPosition_top = 0;
    wp.rcNormalPosition_right = 110;
    wp.rcNormalPosition_bottom = 165;
    return wp;
}

platform::LogFont SysSetData::DefaultAppFont()
{
    platform::LogFont f;
    f.height = -13;
    f.width = 0;
    f.escapement = 0;
    f.orientation = 0;
    f.weight = 400;
    f.italic = 0;
    f.underline = 0;
    f.strikeOut = 0;
    f.charSet = 128;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 49;
    f.faceName = "ＭＳ ゴシック";
    return f;
}

// WorkPath, Code and Name have no profile key, so they stay empty after a load; s must not be
// null.
void ClearEstSettingsTexts(SysSetData* s)
{
    s->DefaultPath.clear();
    s->DefaultMatPath.clear();
    EstSetData& e = s->Est;
    e.Nengo.EraName.clear();
    e.WorkPath.clear();
    e.Code.clear();
    e.Name.clear();
    for (auto* rules : {&e.SRound, &e.TRound}) {
        for (AutoRoundRule& r : *rules) {
            r.St.clear();
            r.Ed.clear();
        }
    }
    e.CorpName.clear();
    e.DefFormGrpName.clear();
    e.PageStr.clear();
}

} // namespace settings
