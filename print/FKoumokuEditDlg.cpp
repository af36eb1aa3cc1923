// CFKoumokuEditDlg: the column caption sets.
#include "print/FKoumokuEditDlg.h"

#include "data/EstSettingsFile.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "print/KounokuSaveDlg.h"
#include "print/model/CaptionSetFile.h"
#include "widgets/DialogControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace print {

// Edits named sets of eight column captions that are kept in a database file. OnInitDialog opens
// the file, lists the names and loads the requested set; choosing, saving and deleting then share
// one recordset, whose current row moves with each search. m_current names the set the fields
// belong to, and the fields' modified flags decide whether the user is asked to save before
// leaving it. m_choosing makes ChooseSet ignore calls while the code itself moves the combo box,
// and m_open turns the actions off if the file could not be opened. OK hands back a name with its
// stored captions.
CFKoumokuEditDlg::CFKoumokuEditDlg(estdata::RecordsetHost& host, const std::string& requested,
                                   bool showToolTips, SaveRunner runSave, QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_requested(requested), m_showToolTips(showToolTips),
      m_runSave(std::move(runSave)), m_file(std::make_unique<CaptionSetFile>(host))
{
    setWindowTitle(QStringLiteral("明細項目名設定"));
    m_names = new QComboBox(this);
    dialogs::setControlId(m_names, IDC_NAMES);
    auto* layout = new QGridLayout(this);
    auto* namesLabel = new QLabel(QStringLiteral("保存名(&A)"), this);
    namesLabel->setBuddy(m_names);
    layout->addWidget(namesLabel, 0, 0);
    layout->addWidget(m_names, 0, 1, 1, 3);
    const char* labels[8] = {"No.", "名　　　称", "摘　　　要", "数　　量", "単位", "単価", "金額", "備考"};
    for (int i = 0; i < 8; ++i) {
        auto* field = new QLineEdit(this);
        field->setAlignment(Qt::AlignCenter);
        dialogs::setControlId(field, kCaptionIds[static_cast<std::size_t>(i)]);
        const int bytes = CFormKoumoku::kCaptionBytes[static_cast<std::size_t>(i)];
        // The limit counts CP932 bytes, in which a kanji takes two and an ASCII letter one: with a
        // limit of 4, two kanji fit and a third is cut. textEdited is not sent for setText, so
        // putting the shortened text back does not call this again.
        connect(field, &QLineEdit::textEdited, field, [field, bytes] {
            const std::string typed = field->text().toStdString();
            const std::string kept = platform::cp932::left(typed, static_cast<std::size_t>(bytes));
            if (kept != typed)
                field->setText(QString::fromStdString(kept));
        });
        m_fields[static_cast<std::size_t>(i)] = field;
        // Two captions share a grid row, each with a label and a field: i = 5 goes to row 3,
        // columns 2 and 3. The last, i = 7, ends in row 4, which leaves row 5 for the buttons.
        layout->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), 1 + i / 2, (i % 2) * 2);
        layout->addWidget(field, 1 + i / 2, (i % 2) * 2 + 1);
    }
    // The No. field takes codes: no input method.
    m_fields[0]->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(m_save, IDC_SAVE);
    dialogs::setControlId(m_delete, IDC_DELETE);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);
    m_ok->setDefault(true);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}, {m_save, m_delete}), 5, 0, 1, 4);
    connect(m_names, &QComboBox::activated, this, [this](int index) { ChooseSet(index); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The file is closed first, so that the backup is made from a database this dialog no longer holds
// open. Only a completed save or deletion sets m_changed; just looking at the sets makes no
// backup.
CFKoumokuEditDlg::~CFKoumokuEditDlg()
{
    m_file->Close();
    if (m_changed)
        BackupCaptionDatabase(m_host);
}

// Tries to open the file, and after a failure restores it and tries once more. A file that does
// not exist is reported without a restore. False means the user has already been told why.
bool CFKoumokuEditDlg::openSets()
{
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(CaptionDatabasePath(m_host), ec)) {
        m_host.messageBox("項目名設定ﾌｧｲﾙが見つかりません。\n項目名の設定はできません。", "設定",
                          framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    try {
        m_file->OpenFile();
        return true;
    } catch (const platform::db::DbException&) {
    }
    // Reached only when the first attempt threw. A result of -1 ends the attempt; 1 is remembered
    // until the second opening has succeeded, and only then is the user told that the sets were
    // reset.
    const int restored = m_file->RestoreFile();
    if (restored == -1) {
        m_host.messageBox(estdata::kCaptionFileUnusableText, "設定",
                          framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    try {
        m_file->OpenFile();
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "設定", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    if (restored == 1)
        m_host.messageBox("項目名設定ファイルに不具合が発生した為、項目設定を初期化しました", "",
                          framework::MB_OK | framework::MB_ICONWARNING);
    return true;
}

// The values must be assigned between AddNew and Update, which writes the row. Database errors
// pass to the caller, which reports them.
void CFKoumokuEditDlg::addStandardSet()
{
    CFormKoumoku& set = m_file->set();
    set.AddNew();
    set.setCaptions(CFormKoumoku::StandardCaptions());
    set.m_KoumokuName = CFormKoumoku::kStandardName;
    set.Update();
}

bool CFKoumokuEditDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "見積書フォームの項目文字の設定をします。\n複数の設定を保存して切り替えて使用できます。"},
         {m_names, "現在の項目の保存名です、ここを変更することにより別の項目名を使用することが出来ます。"},
         {m_fields[0], "行コードが表示・印刷される桁の項目名を設定します。"},
         {m_fields[1], "名称が表示・印刷される桁の項目名を設定します。"},
         {m_fields[2], "摘要が表示・印刷される桁の項目名を設定します。"},
         {m_fields[3], "数量が表示・印刷される桁の項目名を設定します。"},
         {m_fields[4], "単位が表示・印刷される桁の項目名を設定します。"},
         {m_fields[5], "単価が表示・印刷される桁の項目名を設定します。"},
         {m_fields[6], "金額が表示・印刷される桁の項目名を設定します。"},
         {m_fields[7], "備考が表示・印刷される桁の項目名を設定します。"},
         {m_save, "現在の項目名設定を保存します。"},
         {m_delete, "現在の保存名(A)で表示されている項目名設定を削除します。"},
         {m_ok, "編集内容を保存して見積書フォームの項目文字設定を終了します。"},
         {m_cancel, "編集を全て破棄して終了します。"}});
    m_open = openSets();
    if (!m_open) {
        // Without the file the dialog still opens, but only Cancel works. Plain labels have no id
        // and keep their normal look.
        for (QWidget* w : findChildren<QWidget*>())
            if (w != m_cancel && (dialogs::controlId(w) != 0 || qobject_cast<QPushButton*>(w)))
                w->setEnabled(false);
        return true;
    }
    try {
        CFormKoumoku& set = m_file->set();
        // Both flags at once mean an empty recordset. The standard set is then added, and the
        // query is run again so that the loop below finds the new row.
        if (set.IsBOF() && set.IsEOF()) {
            addStandardSet();
            set.Requery();
        }
        m_choosing = true;
        for (set.MoveFirst(); !set.IsEOF(); set.MoveNext())
            m_names->addItem(QString::fromStdString(set.m_KoumokuName));
        int index = m_names->findText(QString::fromStdString(m_requested));
        // A requested name that is not in the list falls back to the first set. Loading goes by
        // the combo box's text, so fields and selection agree in that case too.
        m_names->setCurrentIndex(index < 0 ? 0 : index);
        m_choosing = false;
        load(m_names->currentText().toStdString());
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "設定", framework::MB_OK | framework::MB_ICONERROR);
    }
    return true;
}

std::array<std::string, 8> CFKoumokuEditDlg::fields() const
{
    std::array<std::string, 8> out;
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = m_fields[i]->text().toStdString();
    return out;
}

void CFKoumokuEditDlg::load(const std::string& name)
{
    CFormKoumoku& set = m_file->set();
    if (set.FindName(name)) {
        const std::array<std::string, 8> captions = set.captions();
        for (std::size_t i = 0; i < 8; ++i)
            m_fields[i]->setText(QString::fromStdString(captions[i]));
    }
    m_current = name;
    // Comes after the fields are filled, so that a freshly loaded set counts as unedited.
    clearModified();
}

bool CFKoumokuEditDlg::modified() const
{
    for (QLineEdit* f : m_fields)
        if (f->isModified())
            return true;
    return false;
}

void CFKoumokuEditDlg::clearModified()
{
    for (QLineEdit* f : m_fields)
        f->setModified(false);
}

// Answering No, or cancelling the save dialog, does not hold the caller back: it carries on and
// the edits are left unsaved.
void CFKoumokuEditDlg::askToSaveEdits()
{
    if (modified() && m_host.messageBox("明細項目が変更されています、保存しますか?", "",
                                        framework::MB_YESNO | framework::MB_ICONQUESTION) == framework::IDYES)
        Save();
}

// The combo box already shows the new name when this runs. It is set back to the old set while the
// question is open, so that the name on screen matches the edits being asked about.
void CFKoumokuEditDlg::ChooseSet(int index)
{
    if (!m_open || m_choosing || index < 0)
        return;
    // The name is kept rather than the index, because saving in between may add an entry and move
    // the selection.
    const std::string chosen = m_names->itemText(index).toStdString();
    m_choosing = true;
    m_names->setCurrentIndex(m_names->findText(QString::fromStdString(m_current)));
    askToSaveEdits();
    m_names->setCurrentIndex(m_names->findText(QString::fromStdString(chosen)));
    m_choosing = false;
    load(chosen);
}

void CFKoumokuEditDlg::Save()
{
    if (!m_open)
        return;
    CKounokuSaveDlg dlg(m_file->set(), fields(), m_current, m_host.prompter(), m_showToolTips, this);
    // A runner passed to the constructor takes the place of exec() and must return a dialog result
    // in the same way.
    const int result = m_runSave ? m_runSave(dlg) : dlg.exec();
    if (result != QDialog::Accepted || dlg.savedName().empty())
        return;
    // Saving under an existing name keeps its single entry; only a new name is added to the list.
    if (m_names->findText(QString::fromStdString(dlg.savedName())) < 0)
        m_names->addItem(QString::fromStdString(dlg.savedName()));
    m_choosing = true;
    m_names->setCurrentIndex(m_names->findText(QString::fromStdString(dlg.savedName())));
    m_choosing = false;
    // The fields now belong to the saved name, even if the edit began in another set.
    m_current = dlg.savedName();
    clearModified();
    m_changed = true;
}

void CFKoumokuEditDlg::Delete()
{
    if (!m_open)
        return;
    const std::string name = m_names->currentText().toStdString();
    if (name == CFormKoumoku::kStandardName) {
        m_host.messageBox(platform::Format("保存名[%s]には削除できません。", name.c_str()), "",
                          framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    CFormKoumoku& set = m_file->set();
    try {
        // The search also makes the found row the current one, which is the row that Delete()
        // removes.
        if (!set.FindName(name))
            return;
        if (m_host.messageBox(platform::Format("保存名[%s]を削除します、よろしいですか。", name.c_str()), "",
                              framework::MB_YESNO | framework::MB_ICONWARNING) != framework::IDYES)
            return;
        set.Delete();
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "設定", framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    const int index = m_names->currentIndex();
    m_choosing = true;
    m_names->removeItem(index);
    // The count is taken after the removal. Deleting the last of three entries (index 2) selects
    // 1; deleting the first stays at 0, now the former second. An emptied list gives -1, and
    // nothing is loaded.
    const int next = std::min(index, m_names->count() - 1);
    m_names->setCurrentIndex(next);
    m_choosing = false;
    m_changed = true;
    if (next >= 0)
        load(m_names->itemText(next).toStdString());
}

void CFKoumokuEditDlg::onOK()
{
    if (!m_open)
        return;
    // Must come before the name is read, since saving may select another set.
    askToSaveEdits();
    m_resultName = m_names->currentText().toStdString();
    CFormKoumoku& set = m_file->set();
    // The result is taken from the stored row, not from the fields, so edits the user declined to
    // save do not reach the caller.
    if (set.FindName(m_resultName))
        m_resultCaptions = set.captions();
    accept();
}

} // namespace print
