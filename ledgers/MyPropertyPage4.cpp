/*
 * Fills a combo box with the saved names and shows the texts of the selected one in line edits.
 * LoadPage reads names and texts, ChooseSetting swaps the texts, and Save and Delete write to the
 * database first and bring the combo box in line afterwards. Two pieces of state tie them
 * together: Qt's modified mark on each edit tells askToSave whether typed text is pending, and
 * m_shownIndex holds the entry the fields were filled for. Code that selects an entry itself has
 * to set m_shownIndex too.
 */
#include "ledgers/MyPropertyPage4.h"

#include "data/CorpDataSet.h"
#include "data/CorpSaveConfirm.h"
#include "data/CorpTableSet.h"
#include "data/RecordsetHost.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "services/WindowServices.h"
#include "widgets/DialogControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace ledgers {

namespace {

// Field ids in screen order with their captions.
struct FieldRow
{
    int fieldId;
    const char* caption;
};
// The ids must cover 0 to 8 once each: they index m_fields, and a gap would leave a null pointer
// there that the loops over m_fields dereference. Screen order differs from id order: "住所２" is the
// fourth row but has id 7.
constexpr FieldRow kRows[] = {{0, "見積書社名"}, {1, "ｷｬｯﾁﾌﾚｰｽﾞ"}, {2, "住所１"},
                              {7, "住所２"},     {3, "会社名"},    {4, "代表者名"},
                              {5, "TEL"},        {6, "FAX"},       {8, "その他"}};

} // namespace

CMyPropertyPage4::CMyPropertyPage4(CSysSetPropSheet& sheet) : SheetPage(sheet, "社名設定")
{
    setObjectName(QStringLiteral("CompanyPage"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_names = new QComboBox(this);
    m_save = new QPushButton(QStringLiteral("*ファイルに保存(&S)"), this);
    m_delete = new QPushButton(QStringLiteral("*ファイルを削除(&D)"), this);
    top->addWidget(m_names, 1);
    top->addWidget(m_save);
    top->addWidget(m_delete);
    layout->addLayout(top);
    auto* form = new QFormLayout();
    for (const FieldRow& row : kRows) {
        auto* edit = new QLineEdit(this);
        m_fields[static_cast<std::size_t>(row.fieldId)] = edit;
        form->addRow(QString::fromUtf8(row.caption), edit);
    }
    layout->addLayout(form);
    layout->addStretch(1);
    if (showToolTips()) {
        m_names->setToolTip(QStringLiteral("保存されている以前に入力した社名設定名を選択できます。"));
        m_fields[0]->setToolTip(QStringLiteral("見積書（原本）に印刷される社名を入力します。"));
    }
    // activated comes from the user's choice, not from setCurrentIndex, so LoadPage, Save and
    // Delete can move the selection without starting ChooseSetting.
    connect(m_names, &QComboBox::activated, this, [this](int index) { ChooseSetting(index); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
    // The control numbers of the page's resource, the fields in their order (the main window's control
    // help records them).
    const int fieldNumbers[kFields] = {1129, 1114, 1115, 1116, 1117, 1118, 1120, 1588, 1587};
    // Here i is the field id, not the screen row: "住所２" with id 7 gets 1588.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        dialogs::setControlId(m_fields[i], fieldNumbers[i]);
    dialogs::setControlId(m_names, 1125);
    dialogs::setControlId(m_save, 1449);
    dialogs::setControlId(m_delete, 1451);
}

// Returns false when the file is missing or the set doesn't open, which LoadPage turns into a
// disabled page. A database exception is reported but still gives true, and the names read before
// it stay in the list.
bool CMyPropertyPage4::fillNames()
{
    m_names->clear();
    const std::filesystem::path file = services().records.dataFolder() / "CorpName.mdb";
    // With the error code, exists() reports a failed check as false instead of throwing, so an
    // unreachable folder counts as a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;
    try {
        CCorpTableSet set(services().records);
        set.OpenFile();
        if (!set.IsOpen())
            return false;
        for (; !set.IsEOF(); set.MoveNext())
            m_names->addItem(QString::fromStdString(set.m_Name));
        set.Close();
    } catch (const platform::db::DbException& e) {
        message(e.description(), {}, framework::MB_ICONWARNING);
    }
    return true;
}

void CMyPropertyPage4::LoadPage(const settings::SysSetData& work)
{
    // The list has to be filled before the lookup below; a name that isn't in it gives -1, which
    // leaves the combo box without a selection.
    m_fileMissing = !fillNames();
    const std::string& name = mode() == SheetMode::System ? work.DefCorpName : work.Est.CorpName;
    m_names->setCurrentIndex(m_names->findText(QString::fromStdString(name)));
    if (!name.empty() && m_names->currentIndex() >= 0)
        showTexts(name);
    m_shownIndex = m_names->currentIndex();
    applyReadOnly(work);
    if (mode() == SheetMode::Estimate)
        m_delete->setEnabled(false); // deleting is for the system settings only
    if (m_fileMissing) {
        message("社名設定ﾌｧｲﾙが見つかりません。\n社名の設定はできません。", "設定", framework::MB_ICONERROR);
        for (QWidget* child : findChildren<QWidget*>())
            child->setEnabled(false);
    }
}

// Always returns true, so this page never refuses the store, even if the user declines to save the
// texts.
bool CMyPropertyPage4::StorePage(settings::SysSetData& work)
{
    // Asked before the name is read, because Save may select another entry, and that one is then
    // stored.
    askToSave();
    const std::string name =
        m_names->currentIndex() >= 0 ? m_names->currentText().toStdString() : std::string();
    if (mode() == SheetMode::System)
        work.DefCorpName = name;
    // Done in both modes: the system settings carry the name twice, as the default and in their
    // estimate part.
    work.Est.CorpName = name;
    return true;
}

void CMyPropertyPage4::ChooseSetting(int index)
{
    // Picking the entry already shown must not reload it, as that would overwrite text typed
    // since.
    if (index == m_shownIndex)
        return;
    askToSave();
    showTexts(index >= 0 ? m_names->itemText(index).toStdString() : std::string());
    m_shownIndex = index;
}

// Clears the fields first, so a name without stored texts, or a failed read, leaves blanks and not
// the texts of the previous entry.
void CMyPropertyPage4::showTexts(const std::string& name)
{
    for (QLineEdit* edit : m_fields)
        edit->clear();
    try {
        if (const auto texts = estdata::LoadCorpTexts(services().records, name))
            for (int i = 0; i < kFields; ++i)
                m_fields[static_cast<std::size_t>(i)]->setText(
                    QString::fromStdString((*texts)[static_cast<std::size_t>(i)]));
    } catch (const platform::db::DbException& e) {
        message(e.description(), {}, framework::MB_ICONWARNING);
    }
    // Filling the fields is no edit by the user; without this reset askToSave could ask about
    // texts that were just loaded.
    clearModified();
}

bool CMyPropertyPage4::modified() const
{
    for (const QLineEdit* edit : m_fields)
        if (edit->isModified())
            return true;
    return false;
}

void CMyPropertyPage4::clearModified()
{
    for (QLineEdit* edit : m_fields)
        edit->setModified(false);
}

void CMyPropertyPage4::askToSave()
{
    if (!modified() || m_fileMissing)
        return;
    if (message("社名ﾃﾞｰﾀが変更されています。保存しますか？", "社名設定",
                framework::MB_YESNO | framework::MB_ICONQUESTION) == framework::IDYES)
        Save();
    // The marks are cleared whatever the answer, also when the name dialog is cancelled, so the
    // same edit isn't asked about twice. The typed text stays in the fields.
    clearModified();
}

void CMyPropertyPage4::Save()
{
    estdata::CorpTexts texts;
    for (int i = 0; i < kFields; ++i)
        texts[static_cast<std::size_t>(i)] = m_fields[static_cast<std::size_t>(i)]->text().toStdString();
    const std::string proposed =
        m_names->currentIndex() >= 0 ? m_names->currentText().toStdString() : std::string();
    std::optional<std::string> name;
    // A set askSaveName replaces the whole dialog loop, including the ConfirmCorpSave check.
    if (askSaveName) {
        name = askSaveName(proposed);
    } else {
        // Cancel leaves name unset and ends the loop. When ConfirmCorpSave declines, the dialog
        // opens again with the proposed name, not with the one just entered.
        for (;;) {
            bool ok = false;
            const QString entered =
                QInputDialog::getText(this, QStringLiteral("社名データ保存"), QStringLiteral("保存名"),
                                      QLineEdit::Normal, QString::fromStdString(proposed), &ok);
            if (!ok)
                break;
            if (estdata::ConfirmCorpSave(services().records, entered.toStdString())) {
                name = entered.toStdString();
                break;
            }
        }
    }
    // Covers both a cancelled dialog and an empty name; nothing is written.
    if (!name || name->empty())
        return;
    try {
        estdata::SaveCorpTexts(services().records, *name, texts);
    } catch (const platform::db::DbException& e) {
        message(e.description(), {}, framework::MB_ICONWARNING);
        return;
    }
    const QString qname = QString::fromStdString(*name);
    // Saving under a listed name adds no second entry. With A and B listed, saving as B selects
    // index 1, while saving as C appends it and selects index 2.
    if (m_names->findText(qname) < 0)
        m_names->addItem(qname);
    m_names->setCurrentIndex(m_names->findText(qname));
    m_shownIndex = m_names->currentIndex();
    clearModified();
}

void CMyPropertyPage4::Delete()
{
    const int index = m_names->currentIndex();
    if (index < 0)
        return;
    const std::string name = m_names->currentText().toStdString();
    // The standard setting is turned away before the question is asked.
    if (name == kStandardCorpName) {
        message(platform::Format("会社名設定 %s は標準設定用のため削除できません。", name.c_str()),
                "削除の確認", framework::MB_OK);
        return;
    }
    if (message(platform::Format("会社名設定 %s を削除してよいですか？", name.c_str()), "削除の確認",
                framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // The record goes first and the list entry after it, so a database error returns with the list
    // unchanged.
    try {
        CCorpDataSet set(services().records);
        set.DeleteSetting(name);
        set.Close();
    } catch (const platform::db::DbException& e) {
        message(e.description(), {}, framework::MB_ICONWARNING);
        return;
    }
    m_names->removeItem(index);
    // Selects the entry that moved into the gap, or the new last one. Deleting index 2 of three
    // gives min(2, 1) = 1; deleting the only entry gives min(0, -1) = -1, which means no selection
    // and an empty name for showTexts.
    const int next = std::min(index, m_names->count() - 1);
    m_names->setCurrentIndex(next);
    showTexts(next >= 0 ? m_names->itemText(next).toStdString() : std::string());
    m_shownIndex = next;
}

} // namespace ledgers
