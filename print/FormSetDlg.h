// CFormSetDlg: the forms of one form group (dialog 353 "フォーム設定"): for each form type the forms of
// the first page of the whole breakdown, of a work type's first page and of every further page, and
// the editions that offer the group. Written at OK; Cancel changes nothing (but the edition bits of a
// group never edited, which become 1 when the editor opens).
#pragma once

#include "data/RecordsetHost.h"
#include "widgets/DialogX.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace print {

class CFormSetDlg : public CDialogX
{
public:
    enum { IDD = 353 };
    static constexpr int kTypes = 10;
    static constexpr int kShownTypes = 5;
    static constexpr int kNameLength = 30;
    // The form names of one form type: all-top, top, standard.
    struct Names
    {
        std::string allTop;
        std::string top;
        std::string def;
    };
    // Picks a form of the form database (the form-selection dialog); nothing when cancelled.
    using FormChooser = std::function<std::optional<std::string>(const std::string& database)>;

    CFormSetDlg(estdata::RecordsetHost& host, std::string database, long groupId, std::string groupName,
                FormChooser chooser = {}, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Shows the form type (the edits of the type shown are kept first).
    void ShowType(int type);
    const Names& names(int type) const { return m_rows[static_cast<std::size_t>(type)]; }
    QLineEdit* allTopField() const { return m_allTop; }
    QLineEdit* topField() const { return m_top; }
    QLineEdit* defField() const { return m_def; }
    QComboBox* typeCombo() const { return m_type; }
    QCheckBox* normalEdition() const { return m_normal; }
    QCheckBox* liteEdition() const { return m_lite; }
    // OK: every shown type's row edited or added, the editions written.
    bool Store();

private:
    void keepShown();
    void choose(QLineEdit* field);

    estdata::RecordsetHost& m_host;
    std::string m_database;
    long m_groupId;
    std::string m_groupName;
    FormChooser m_choose;
    std::array<Names, kTypes> m_rows;
    int m_shown = 0;
    QLineEdit* m_name;
    QComboBox* m_type;
    QLineEdit* m_def;
    QLineEdit* m_allTop;
    QLineEdit* m_top;
    QCheckBox* m_normal;
    QCheckBox* m_lite;
};

} // namespace print
