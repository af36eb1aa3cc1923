// The wizard's print settings.
#include "files/NewMakeWzPPage4.h"

#include "data/EstSettingsFile.h"
#include "files/NewMakeWz.h"
#include "files/model/CommittedCopy.h"
#include "files/model/FormGroups.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "print/model/FormDatabase.h"
#include "print/model/FormTblSet.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

// Sets how the new file prints: form group, paper size, orientation and simple mode. On entry,
// initializePage first brings the sheet's m_param up to date, from the chosen source file or from
// values saved on the first visit, and then fills the lists from it. ReadControls carries the
// choices back, both when the user goes back and when the page is validated. The size list must
// keep the order of files::kPaperSizes, because its row number is used as an index into that
// table.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CNewMakeWzPPage4::CNewMakeWzPPage4(CNewMakeWz& sheet) : m_sheet(sheet)
{
    setTitle(u("印刷設定等"));
    setProperty(CNewMakeWz::kSheetTipProperty, u("見積書を印刷するフォーム・サイズ・向き等を設定します"));
    m_groups = new QComboBox(this);
    m_sizes = new QComboBox(this);
    m_orients = new QComboBox(this);
    m_simple = new QCheckBox(u("簡易見積モード"), this);
    m_groups->setProperty("controlId", 1533);
    m_sizes->setProperty("controlId", 1393);
    m_orients->setProperty("controlId", 1425);
    m_simple->setProperty("controlId", 1266);
    auto* layout = new QFormLayout(this);
    layout->addRow(u("フォームグループ(&G)"), m_groups);
    layout->addRow(u("フォームサイズ(&S)"), m_sizes);
    layout->addRow(u("向き(&O)"), m_orients);
    layout->addRow(QString(), m_simple);
    if (sheet.showToolTips()) {
        m_groups->setToolTip(u("印刷の為のフォームグループを選択します"));
        m_sizes->setToolTip(u("印刷の為のフォームのサイズを選択します"));
        m_orients->setToolTip(u("印刷の為のフォームの向きを選択します"));
        m_simple->setToolTip(
            u("入力した見積書を入力したとおりに印刷したい場合にチェックします。\n"
              "・全ての行が印刷されます。(空白行も含む)\n・自動的に合計金額等は印刷されません。\n"));
    }
}

void CNewMakeWzPPage4::initializePage()
{
    files::NewMakeParam& p = m_sheet.m_param;
    // The values are saved before anything below can overwrite them. If the user first copies a
    // source, then goes back and chooses no source, the blank file gets these values and not those
    // of the abandoned source.
    if (!m_baselineTaken) {
        m_baselineTaken = true;
        m_baseSize = p.formSize;
        m_baseOrient = p.formOrient;
        m_baseSimple = p.simpleMode;
    }
    if (p.sourceKind == files::SourceKind::None) {
        p.formSize = m_baseSize;
        p.formOrient = m_baseOrient;
        p.simpleMode = m_baseSimple;
    } else {
        // The new file prints as its source did. The settings are read from a copy of the source's
        // last committed state: the reading opens its file read-write (and may add a missing field),
        // and the user's source, perhaps left with a killed writer's journal, is not to be written.
        services::WindowServices& s = m_sheet.services();
        settings::EstSetData source = s.settings.Sys().Est;
        estdata::NoCaptionSets captions;
        // The snapshot must live until the settings are loaded, since its destructor removes the
        // copied file.
        const files::CommittedSnapshot copy(p.sourcePath(), s.paths.workFolder);
        try {
            // An empty path means that the copy could not be made. The user is warned, and the
            // page opens with the values the record already holds; the same happens when loading
            // throws.
            if (copy.path().empty())
                s.prompter.MessageBox(platform::Format("作成元のファイル[%s]をコピーできませんでした。",
                                                       p.sourcePath().c_str()),
                                      {}, framework::MB_OK | framework::MB_ICONWARNING);
            else if (estdata::LoadEstSettings(s.records, copy.path().string(), &source, captions, nullptr)) {
                // The record is changed only after a successful load, so a failed one cannot leave
                // it half filled.
                p.formSize = source.FormSize;
                p.formOrient = source.FormOrient;
                p.simpleMode = source.AllPrint;
                p.formGroup = source.DefFormGrpName;
            }
        } catch (const platform::db::DbException& e) {
            s.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        }
    }
    // Both lists select their entry from the record, so they are filled after it has its final
    // values.
    FillSizeLists();
    FillFormGroups();
}

void CNewMakeWzPPage4::FillSizeLists()
{
    const files::NewMakeParam& p = m_sheet.m_param;
    m_sizes->clear();
    // Each table entry gets one row, in table order, so row 1 is kPaperSizes[1] when ReadControls
    // looks it up. Sorting or leaving out rows here would store the wrong size. If no code matches
    // formSize, the first row stays selected, as QComboBox does by itself.
    for (const files::PaperSizeEntry& entry : files::kPaperSizes) {
        m_sizes->addItem(u(entry.name), entry.code);
        if (entry.code == p.formSize)
            m_sizes->setCurrentIndex(m_sizes->count() - 1);
    }
    m_orients->clear();
    m_orients->addItem(u("縦"), 1);
    m_orients->addItem(u("横"), 2);
    // Only 1 means portrait; any other value shows as landscape. ReadControls follows the same
    // rule when it writes 1 or 2 back.
    m_orients->setCurrentIndex(p.formOrient == 1 ? 0 : 1);
    m_simple->setChecked(p.simpleMode == 1);
}

void CNewMakeWzPPage4::FillFormGroups()
{
    services::WindowServices& s = m_sheet.services();
    m_groups->clear();
    std::vector<files::FormGroup> groups;
    // A failed read is reported and leaves the list empty, so the page can still be used.
    // ReadControls then finds no current row and keeps the record's group name.
    try {
        groups = files::ReadFormGroups(s.records, print::FormDatabasePath(s.records).string());
    } catch (const platform::db::DbException& e) {
        s.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    int selected = 0;
    for (const files::FormGroup& group : groups) {
        // The count before the item is added is the row it will get: for the third group it is 2.
        // If no name matches, selected stays 0 and the first group is shown.
        if (group.name == m_sheet.m_param.formGroup)
            selected = m_groups->count();
        m_groups->addItem(QString::fromStdString(group.name), static_cast<qlonglong>(group.id));
    }
    if (m_groups->count() > 0)
        m_groups->setCurrentIndex(selected);
}

void CNewMakeWzPPage4::ReadControls()
{
    files::NewMakeParam& p = m_sheet.m_param;
    const int size = m_sizes->currentIndex();
    // An index of -1 means that nothing is selected, and the record keeps its size. Otherwise both
    // codes are taken from the same table entry, so that they always belong together.
    if (size >= 0) {
        p.formSize = files::kPaperSizes[size].code;
        p.sizeCode2 = files::kPaperSizes[size].code2;
    }
    p.formOrient = m_orients->currentData().toInt() == 1 ? 1 : 2;
    p.simpleMode = m_simple->isChecked() ? 1 : 0;
    if (m_groups->currentIndex() >= 0)
        p.formGroup = m_groups->currentText().toStdString();
}

void CNewMakeWzPPage4::cleanupPage()
{
    ReadControls(); // going back keeps the record as the page left it
}

bool CNewMakeWzPPage4::validatePage()
{
    ReadControls();
    const files::NewMakeParam& p = m_sheet.m_param;
    // The continuous group goes only with the first entry of kPaperSizes, which the message also
    // names. Changing the order of that table would change which size is accepted here.
    if (p.formGroup == CFormTblSet::kContinuousGroup && p.formSize != files::kPaperSizes[0].code) {
        m_sheet.services().prompter.MessageBox(
            platform::Format("ﾌｫｰﾑｻｲｽﾞの設定が不正です。\nﾌｫｰﾑｸﾞﾙｰﾌﾟで｢%s｣を選択した時はﾌｫｰﾑｻｲｽﾞで｢%"
                             "s｣を選択してください。",
                             CFormTblSet::kContinuousGroup, files::kPaperSizes[0].name),
            "設定ｴﾗｰ", framework::MB_OK | framework::MB_ICONERROR);
        // Returning false keeps the wizard on this page. The record already holds the refused
        // choice, but the next attempt reads the controls again.
        return false;
    }
    return true;
}
