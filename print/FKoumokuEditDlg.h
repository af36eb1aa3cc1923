// CFKoumokuEditDlg: the editor of the column caption sets of Koumoku.mdb (dialog 596 "明細項目名設定"):
// the set chosen in a list, its eight captions, saved under a name (CKounokuSaveDlg) or deleted. Saves
// and deletes reach the file at once; OK only tells the opener which set the estimate uses. After a
// run that changed the file, Koumoku.mdb.Edt is refreshed as the repair copy.
#pragma once

#include "data/RecordsetHost.h"
#include "widgets/DialogX.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace print {

class CaptionSetFile;
class CKounokuSaveDlg;

class CFKoumokuEditDlg : public CDialogX
{
public:
    enum { IDD = 596 };
    static constexpr int IDC_NAMES = 1877;
    static constexpr int IDC_SAVE = 1876;
    static constexpr int IDC_DELETE = 1372;
    static constexpr std::array<int, 8> kCaptionIds{1878, 1430, 1431, 1432, 1433, 1434, 1435, 1436};
    // Runs the save-name dialog (exec by default; tests answer it).
    using SaveRunner = std::function<int(CKounokuSaveDlg& dialog)>;

    // requested: the set the estimate uses now.
    CFKoumokuEditDlg(estdata::RecordsetHost& host, const std::string& requested, bool showToolTips,
                     SaveRunner runSave = {}, QWidget* parent = nullptr);
    ~CFKoumokuEditDlg() override;

    bool OnInitDialog() override;
    // After OK: the chosen set and its eight captions.
    const std::string& resultName() const { return m_resultName; }
    const std::array<std::string, 8>& resultCaptions() const { return m_resultCaptions; }

    QComboBox* names() const { return m_names; }
    QLineEdit* captionField(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    // The list's choice (as the user choosing an entry).
    void ChooseSet(int index);
    // Save 1876 and Delete 1372.
    void Save();
    void Delete();
    bool changed() const { return m_changed; }

private:
    bool openSets();
    void addStandardSet();
    void load(const std::string& name);
    bool modified() const;
    void clearModified();
    void askToSaveEdits();
    std::array<std::string, 8> fields() const;
    void onOK();

    estdata::RecordsetHost& m_host;
    std::string m_requested;
    bool m_showToolTips;
    SaveRunner m_runSave;
    std::unique_ptr<CaptionSetFile> m_file;
    bool m_open = false;
    bool m_changed = false;
    bool m_choosing = false;
    std::string m_current;
    std::string m_resultName;
    std::array<std::string, 8> m_resultCaptions;
    QComboBox* m_names;
    std::array<QLineEdit*, 8> m_fields{};
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace print
