// The consequences of a settings change.
#include "files/model/EstSettingsDiff.h"

namespace files {

// Compares two settings snapshots field by field and sets three independent flags, so one edit can
// raise several and equal snapshots raise none.
EstSettingsChange DiffEstSettings(const settings::EstSetData& before, const settings::EstSetData& after)
{
    EstSettingsChange change;
    // Flag 0 means the automatic rounding rules are in use.
    const auto switchedOff = [](int was, int now) { return was == 0 && now != 0; };
    // SATRFlg or TATRFlg going from 0 to 1 counts here; 1 to 0, or 1 to 2, does not by itself.
    change.recalculate = before.Suryo != after.Suryo || before.Tanka != after.Tanka ||
                         before.Kingaku != after.Kingaku || switchedOff(before.SATRFlg, after.SATRFlg) ||
                         switchedOff(before.TATRFlg, after.TATRFlg);
    // The group name is tested against the new AllPrint only; going from 1 to 0 already reloads
    // through the AllPrint comparison.
    change.reloadForms = before.FormSize != after.FormSize || before.FormOrient != after.FormOrient ||
                         before.AllPrint != after.AllPrint ||
                         (after.AllPrint == 1 && before.DefFormGrpName != after.DefFormGrpName);
    // Nengo's own operator== decides what counts as a changed era.
    change.covers = before.TaxSetStr1 != after.TaxSetStr1 || before.TaxSetStr2 != after.TaxSetStr2 ||
                    before.TaxRSetStr1 != after.TaxRSetStr1 || before.TaxRSetStr2 != after.TaxRSetStr2 ||
                    !(before.Nengo == after.Nengo);
    return change;
}

} // namespace files
