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

namespace cover {

class CoverLayoutRepository
{
public:
    CoverLayoutRepository(estdata::RecordsetHost& host, framework::Prompter& prompter,
                          std::string formDatabasePath);

    // An estimate's cover: the master layout of the form database for the settings' paper, with the
    // input values the estimate stores overlaid; fill (when given) computes the linked texts and
    // writes a changed text back to the estimate.
    CoverLayout LoadEstimateCover(const std::string& file, const std::string& cover,
                                  const settings::EstSetData& settings, const CoverFieldSnapshot* fill);
    // The layout stored under cover in file (found false when there is none).
    CoverLayout LoadStoredLayout(const std::string& file, const std::string& cover);
    // Stores the layout under its name in file in one transaction; the items get their CtrlIDs. A
    // failure leaves the stored layout as it was and throws.
    void SaveLayout(const std::string& file, CoverLayout& layout);
    // Stores one input item's values (the row of the same Name and Type 1 within tableId, added when
    // missing). True when a row was written; a failed write throws DbException.
    bool SaveItem(const std::string& file, long tableId, const HCtrlData& item);
    // Gives the input item itemName of every master "<masterName>_*" of the form database the link
    // text (when given), the read-only bit and linkMode, in one transaction. Returns the rows changed.
    int ApplyInputTextToMasters(const std::string& masterName, const std::string& itemName,
                                const std::optional<std::string>& linkText, bool readOnly, int linkMode);

private:
    estdata::RecordsetHost& m_host;
    framework::Prompter& m_prompter;
    std::string m_formDb;
};

} // namespace cover
