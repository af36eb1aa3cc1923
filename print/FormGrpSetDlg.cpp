// CFormGrpSetDlg: the form groups.
#include "print/FormGrpSetDlg.h"

#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "print/FormSetDlg.h"
#include "print/model/FormDatabase.h"
#include "print/model/FormTblSet.h"
#include "widgets/DialogControls.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

namespace {

// Lists the form groups of the database and lets the user add, rename, delete and choose them.
// Each list item carries the group name as its text and the FormSetID as user data; renaming and
// form editing go by the ID, deletion by the name. OnInitDialog runs fill, which sets m_open, and
// the group operations do nothing while that is false. Changes are written to the database at once
// and shown in the list only after they succeed, so cancelling gives up the choice but not the
// edits.
constexpr const char* kNameCaption = "ﾌｫｰﾑｸﾞﾙｰﾌﾟ名の選択";
constexpr const char* kDeleteCaption = "ﾌｫｰﾑｸﾞﾙｰﾌﾟの削除";

} // namespace

// Only takes the database path and builds the controls; the database is first read in
// OnInitDialog. An empty askName or editForms selects the built-in dialog for that step.
CFormGrpSetDlg::CFormGrpSetDlg(estdata::RecordsetHost& host, NameAsker askName, FormEditor editForms,
                               QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_database(FormDatabasePath(host).string()),
      m_askName(std::move(askName)), m_editForms(std::move(editForms))
{
    setWindowTitle(QStringLiteral("フォームグループ選択"));
    m_list = new QListWidget(this);
    m_new = new QPushButton(QStringLiteral("新規作成 (&N)"), this);
    m_delete = new QPushButton(QStringLiteral("削除 (&D)"), this);
    m_editButton = new QPushButton(QStringLiteral("フォーム名編集"), this);
    m_rename = new QPushButton(QStringLiteral("フォーム名の変更"), this);
    m_finish = new QPushButton(QStringLiteral("終了"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_new, IDC_NEW);
    dialogs::setControlId(m_delete, IDC_DELETE);
    dialogs::setControlId(m_editButton, IDC_EDIT_FORMS);
    dialogs::setControlId(m_rename, IDC_RENAME);
    dialogs::setControlId(m_finish, 1);
    dialogs::setControlId(cancel, 2);
    m_finish->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_new, m_delete, m_editButton, m_rename})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* label = new QLabel(QStringLiteral("フォームグループ (&G)"), this);
    label->setBuddy(m_list);
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_list);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(dialogs::buttonRow({m_finish, cancel}));
    connect(m_new, &QPushButton::clicked, this, [this] { NewGroup(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { RenameGroup(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { EditForms(); });
    // Goes through onFinish instead of straight to accept, because the chosen name must be taken
    // from the list first.
    connect(m_finish, &QPushButton::clicked, this, [this] { onFinish(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns true even if the database could not be read: the dialog then stays up with its buttons
// disabled, except for the cancel button.
bool CFormGrpSetDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    fill();
    return true;
}

// Rebuilds the list from the table and sets m_open. A failed open returns early, while an
// exception goes on to the common end; rows read before the exception stay visible, but m_open is
// false and keeps the buttons off.
void CFormGrpSetDlg::fill()
{
    m_list->clear();
    try {
        CFormTblSet groups(m_host);
        if (!groups.OpenFile(m_database)) {
            // During a session a missing form database only ends this dialog's work.
            m_host.messageBox("FormMst.mdbが見つからないため、フォームグループの設定はできません。", "",
                              framework::MB_OK | framework::MB_ICONERROR);
            m_open = false;
            enableButtons();
            return;
        }
        for (; !groups.IsEOF(); groups.MoveNext()) {
            // Constructing the item with m_list as parent also inserts it and gives the list
            // ownership.
            auto* item = new QListWidgetItem(QString::fromStdString(groups.m_FormSetName), m_list);
            // The ID is kept beside the text because the name can change while the ID still
            // identifies the row.
            item->setData(Qt::UserRole, static_cast<qlonglong>(groups.m_FormSetID));
        }
        m_open = true;
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
        m_open = false;
    }
    // Selecting the first row gives the buttons a current item to act on from the start.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    enableButtons();
}

// A new group needs only an open database; the other actions also need a group to act on. With an
// open but empty table, just the new-group button is enabled here. Must be called again whenever
// the item count or m_open changes.
void CFormGrpSetDlg::enableButtons()
{
    const bool any = m_open && m_list->count() > 0;
    m_finish->setEnabled(any);
    m_delete->setEnabled(any);
    m_new->setEnabled(m_open);
    m_rename->setEnabled(any);
    m_editButton->setEnabled(any);
}

// An injected asker's answer is returned as it is. The built-in prompt trims the name and treats a
// blank one like a cancel, so "  A " becomes "A" and "   " gives no name.
std::optional<std::string> CFormGrpSetDlg::askName(const std::string& proposed)
{
    if (m_askName)
        return m_askName(proposed);
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("ﾌｫｰﾑｸﾞﾙｰﾌﾟの新規作成"),
                                               QStringLiteral("新しいﾌｫｰﾑｸﾞﾙｰﾌﾟ名を入力して下さい"),
                                               QLineEdit::Normal, QString::fromStdString(proposed), &ok);
    if (!ok || name.trimmed().isEmpty())
        return std::nullopt;
    return name.trimmed().toStdString();
}

// Uses its own unfiltered recordset, so the callers' recordsets keep their position. Database
// exceptions pass through, which is why both callers call it inside their try blocks.
bool CFormGrpSetDlg::nameExists(const std::string& name)
{
    CFormTblSet groups(m_host);
    groups.OpenFile(m_database);
    return groups.FindName(name);
}

// Asks until the name is unused or the user cancels, then stores the group, selects it and opens
// its forms for editing.
void CFormGrpSetDlg::NewGroup()
{
    if (!m_open)
        return;
    std::string proposed;
    while (true) {
        const std::optional<std::string> name = askName(proposed);
        if (!name)
            return;
        try {
            if (nameExists(*name)) {
                m_host.messageBox(
                    platform::Format("[%s]と同一のｸﾞﾙｰﾌﾟ名が有るため新規作成できません。別のｸﾞﾙｰﾌﾟ名を"
                                     "入力してください。",
                                     name->c_str()),
                    kNameCaption, framework::MB_OK | framework::MB_ICONERROR);
                // Offers the rejected name again, so the user can amend it instead of retyping it.
                proposed = *name;
                continue;
            }
            CFormTblSet groups(m_host);
            groups.OpenFile(m_database);
            groups.AddNew();
            groups.m_FormSetName = *name;
            groups.Update();
            // No FormSetID is set here, so the stored row is looked up by its name, just checked
            // to be unused, before the ID is read for the list item.
            groups.FindName(*name);
            auto* item = new QListWidgetItem(QString::fromStdString(*name), m_list);
            item->setData(Qt::UserRole, static_cast<qlonglong>(groups.m_FormSetID));
            // EditForms works on the current item, so the new group must be selected before it is
            // called.
            m_list->setCurrentItem(item);
        } catch (const platform::db::DbException& e) {
            m_host.messageBox(e.description(), kNameCaption, framework::MB_OK | framework::MB_ICONERROR);
            return;
        }
        // Needed when the first group is added to an empty list, as the other buttons were
        // disabled until then.
        enableButtons();
        EditForms();
        return;
    }
}

// Refuses the standard group, asks for confirmation, and removes the list item only after the
// database deletion has succeeded.
void CFormGrpSetDlg::DeleteGroup()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!m_open || !item)
        return;
    const std::string name = item->text().toStdString();
    if (name == CFormTblSet::kStandardGroup) {
        m_host.messageBox(platform::Format("[%s]は削除できません。", name.c_str()), kDeleteCaption,
                          framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // Any answer other than Yes leaves the group alone.
    if (m_host.messageBox(platform::Format("[%s]を削除します。", name.c_str()), kDeleteCaption,
                          framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    try {
        // The group goes with its form rows, so that no later group takes them over.
        DeleteFormGroup(m_host, m_database, name);
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), kDeleteCaption, framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // Deleting a QListWidgetItem also takes it out of its list, so the count that enableButtons
    // reads is already the new one.
    delete item;
    enableButtons();
}

// Changes just the name in the group's row. Its forms are tied to the group by ID, so they stay
// with it.
void CFormGrpSetDlg::RenameGroup()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!m_open || !item)
        return;
    const std::string current = item->text().toStdString();
    std::string proposed = current;
    while (true) {
        const std::optional<std::string> name = askName(proposed);
        // The unchanged name has to be caught here, because nameExists would find the group itself
        // and report a duplicate.
        if (!name || *name == current)
            return;
        try {
            if (nameExists(*name)) {
                m_host.messageBox(
                    platform::Format("[%s]と同一のｸﾞﾙｰﾌﾟ名が有るため新規作成できません。別のｸﾞﾙｰﾌﾟ名を"
                                     "入力してください。",
                                     name->c_str()),
                    kNameCaption, framework::MB_OK | framework::MB_ICONERROR);
                proposed = *name;
                continue;
            }
            CFormTblSet groups(m_host);
            // Selects the row by ID, for example "[FormSetID]=7", so the open recordset holds this
            // group and Edit works on it.
            groups.m_strFilter = "[FormSetID]=" + std::to_string(item->data(Qt::UserRole).toLongLong());
            groups.OpenFile(m_database);
            // If the row has gone in the meantime, nothing is written and the list keeps the old
            // name.
            if (groups.IsEOF())
                return;
            groups.Edit();
            groups.m_FormSetName = *name;
            groups.Update();
        } catch (const platform::db::DbException& e) {
            m_host.messageBox(e.description(), kNameCaption, framework::MB_OK | framework::MB_ICONERROR);
            return;
        }
        item->setText(QString::fromStdString(*name));
        return;
    }
}

// Hands the current group's ID and name to the injected editor or, without one, to a modal
// CFormSetDlg. The result of exec is not needed, since that dialog stores its own changes.
void CFormGrpSetDlg::EditForms()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!m_open || !item)
        return;
    const long id = static_cast<long>(item->data(Qt::UserRole).toLongLong());
    const std::string name = item->text().toStdString();
    if (m_editForms) {
        m_editForms(id, name);
        return;
    }
    CFormSetDlg dlg(m_host, m_database, id, name, {}, this);
    dlg.exec();
}

// The one place that sets m_chosen, so chosen() stays empty after a cancel. Without a current item
// the dialog stays open.
void CFormGrpSetDlg::onFinish()
{
    if (QListWidgetItem* item = m_list->currentItem())
        m_chosen = item->text().toStdString();
    else
        return;
    accept();
}

} // namespace print
