// The decision of the company-data save dialog ("社名データ保存") on OK, and the load and save of a
// setting's nine texts that the company-data settings page performs.
#pragma once

#include "data/RecordsetHost.h"

#include <array>
#include <optional>
#include <string>

namespace estdata {

// The OK button of the save dialog: an empty name keeps the dialog open without a message (false).
// Otherwise the user is asked "保存名[%s]で上書保存します。よろしいですか？" (title "上書保存確認") for an
// existing setting or "保存名[%s]で新規保存します。よろしいですか？" ("新規保存確認") for a new one, Yes/No
// with No as default; any answer but No ends the dialog (true). Nothing is saved here.
bool ConfirmCorpSave(RecordsetHost& host, const std::string& name);

using CorpTexts = std::array<std::string, 9>; // indexed by FieldID

// The texts of the setting (FieldID 0 to 8); a missing row gives an empty text. nullopt when the
// setting does not exist.
std::optional<CorpTexts> LoadCorpTexts(RecordsetHost& host, const std::string& name);
// Saves the texts under name, creating the setting when it is new. Each FieldID's row is edited
// when present and added when missing, so a setting never holds two rows of one FieldID.
// Returns true when the setting was new. Database errors propagate as DbException.
bool SaveCorpTexts(RecordsetHost& host, const std::string& name, const CorpTexts& texts);

} // namespace estdata
