// The company-data save dialog's decision, and the load and save of a setting's texts.
#include "data/CorpSaveConfirm.h"

#include "data/CorpDataSet.h"

namespace estdata {

// Asks before a save and moves a setting's texts between its table and an array indexed by
// FieldID. Each function works on its own CCorpDataSet, and asking and saving are separate calls.
bool ConfirmCorpSave(RecordsetHost& host, const std::string& name)
{
    if (name.empty())
        return false;
    CCorpDataSet set(host);
    bool exists = set.NameExists(name) != 0;
    std::string text = exists ? "保存名[" + name + "]で上書保存します。よろしいですか？"
                              : "保存名[" + name + "]で新規保存します。よろしいですか？";
    int answer = host.messageBox(text, exists ? "上書保存確認" : "新規保存確認",
                                 framework::MB_YESNO | framework::MB_ICONQUESTION | framework::MB_DEFBUTTON2);
    return answer != framework::IDNO;
}

std::optional<CorpTexts> LoadCorpTexts(RecordsetHost& host, const std::string& name)
{
    CCorpDataSet set(host);
    if (!set.OpenByName(name))
        return std::nullopt;
    CorpTexts texts;
    // An id without a row leaves its element as the empty string it started as.
    for (int id = 0; id < CCorpDataSet::kFieldCount; ++id)
        if (set.FindFirst("[FieldID]=" + std::to_string(id)))
            texts[static_cast<std::size_t>(id)] = set.m_Str;
    set.Close();
    return texts;
}

bool SaveCorpTexts(RecordsetHost& host, const std::string& name, const CorpTexts& texts)
{
    CCorpDataSet set(host);
    // Must precede OpenByName, which fails for an unknown name. For an existing setting it returns
    // 0 and changes nothing.
    bool added = set.AddSetting(name) != 0;
    if (!set.OpenByName(name))
        return added;
    for (int id = 0; id < CCorpDataSet::kFieldCount; ++id) {
        if (set.FindFirst("[FieldID]=" + std::to_string(id))) {
            set.Edit();
        } else {
            set.AddNew();
            // Only a new row needs its key; an edited one already has it.
            set.m_FieldID = static_cast<short>(id);
        }
        set.m_Str = texts[static_cast<std::size_t>(id)];
        set.Update();
    }
    set.Close();
    return added;
}

} // namespace estdata
