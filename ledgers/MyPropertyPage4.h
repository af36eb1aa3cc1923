// The company settings page "社名設定": the saved company settings of CorpName.mdb (choose, save,
// delete) and the nine texts printed on estimates and covers. Only the chosen name travels through
// the working copy; saving and deleting write the file at once.
#pragma once

#include "ledgers/SheetPage.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ledgers {

class CMyPropertyPage4 : public SheetPage
{
public:
    static constexpr int kFields = 9;
    // Asks the name to save under, starting with proposed (a line dialog by default; tests answer).
    std::function<std::optional<std::string>(const std::string& proposed)> askSaveName;

    explicit CMyPropertyPage4(CSysSetPropSheet& sheet);

    void LoadPage(const settings::SysSetData& work) override;
    bool StorePage(settings::SysSetData& work) override;

    void ChooseSetting(int index);
    void Save();
    void Delete();

    QComboBox* names() const { return m_names; }
    QLineEdit* field(int fieldId) const { return m_fields[static_cast<std::size_t>(fieldId)]; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    bool fillNames();
    void showTexts(const std::string& name);
    bool modified() const;
    void clearModified();
    void askToSave();

    QComboBox* m_names;
    std::array<QLineEdit*, kFields> m_fields{};
    QPushButton* m_save;
    QPushButton* m_delete;
    bool m_fileMissing = false;
    int m_shownIndex = -1;
};

} // namespace ledgers
