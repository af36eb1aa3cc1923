// CHyosiSelectDlg: the cover master dialog.
#include "cover/HyosiSelectDlg.h"

#include "cover/model/CoverClipText.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cover {

namespace {

// Lists the layouts of a database and lets the user pick one, with m_mode deciding what else is
// offered. Masters mode adds creating, deleting, renaming, copying and pasting; NewCover mode asks
// for the new cover's name after the choice; Forms mode only selects. OnInitDialog fills the list
// from the mode and the database path, so both must be set before it runs. After that the handlers
// change single rows instead of reloading. The outcome is left in m_selectedName, m_selectedType,
// m_nameAccepted and, in NewCover mode, m_newName.
constexpr const char* kSystemData = "SYSTEMDATA";
constexpr const char* kNewCaption = "表紙新規作成";

constexpr const char* kUnderscoreText = "表紙名に _ は使用できません\n別の表紙名を入力して下さい。";
constexpr const char* kNewClashText =
    "表紙名[%s]\n同一の表紙名が既に有るため新規作成出来ません\n。別の表紙名を入力して下さい。";
constexpr const char* kRenameClashText =
    "表紙名[%s]\n同一の表紙名が既に有るため変更出来ません\n。別の表紙名を入力して下さい。";
constexpr const char* kPasteClashText =
    "表紙名[%s]\n同一の表紙名が既に有るため貼り付け出来ません\n。別の表紙名を入力して下さい。";
constexpr const char* kDeleteQuestion = "表紙 [%s] を削除します。よろしいですか？";
// The cover format carries the database's path in at most 255 bytes.
constexpr const char* kPathTooLongText =
    "表紙[%s]をｺﾋﾟｰできません。\nﾌｫｰﾑﾃﾞｰﾀﾍﾞｰｽのﾊﾟｽが長すぎます(255ﾊﾞｲﾄまで)。\n%s";

// Holds the type number on the name column, since the second column shows only its caption. OnOK
// and OnRenameMaster read the number back from here.
constexpr int kTypeRole = Qt::UserRole;

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

CHyosiSelectDlg::CHyosiSelectDlg(services::WindowServices& services, bool developer, QWidget* parent)
    : CDialogX(IDD, parent), m_services(services), m_developer(developer),
      m_showToolTips(services.settings.Sys().Option.ShowToolTip == 1)
{
    // This title and the label text suit Masters mode; OnInitDialog replaces them for the other
    // modes, as the mode is not a constructor argument.
    setWindowTitle(QStringLiteral("表紙マスター選択"));
    m_list = new QTreeWidget(this);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("ﾀｲﾌﾟ")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    m_list->installEventFilter(this); // the menu key opens the list's menu
    m_listLabel = new QLabel(QStringLiteral("表紙一覧(&S)"), this);
    m_listLabel->setBuddy(m_list);
    m_new = new QPushButton(QStringLiteral("新規作成"), this);
    m_delete = new QPushButton(QStringLiteral("削除"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_listLabel, IDC_LIST_LABEL);
    dialogs::setControlId(m_new, IDC_NEW);
    dialogs::setControlId(m_delete, IDC_DELETE);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}, {m_new, m_delete}));
    resize(360, 320);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewMaster(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteMaster(); });
    // A double click takes the same way as the OK button, including the name prompt in NewCover
    // mode.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CHyosiSelectDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(m_showToolTips, {{this, "新しく作る表紙を選択して表紙を新規作成します"},
                                          {m_list, "新しく作る表紙を選択します"},
                                          {m_ok, "選択された表紙をの名前を入力する画面に進みます"},
                                          {m_cancel, "表紙の新規作成をキャンセルします"}});
    const platform::Profile& profile = m_services.profile;
    // Widths come from the profile, where writeColumnWidths put them when the dialog last closed;
    // without an entry the built-in defaults apply.
    m_list->setColumnWidth(0, profile.GetProfileInt(kSystemData, kNameWidthKey, kNameWidth));
    m_list->setColumnWidth(1, profile.GetProfileInt(kSystemData, kTypeWidthKey, kTypeWidth));
    if (m_mode == Forms) {
        setWindowTitle(QStringLiteral("ﾌｫｰﾑ選択"));
        m_listLabel->setText(QStringLiteral("ﾌｫｰﾑ一覧(&S)"));
    } else if (m_mode == NewCover) {
        setWindowTitle(QString::fromUtf8(kNewCaption));
    }
    // Creating and deleting belong to Masters mode. The handlers test the mode again, so they do
    // nothing if reached in another way.
    if (m_mode != Masters) {
        m_new->hide();
        m_delete->hide();
    }
    fillList();
    return true;
}

// Rebuilds the whole list. A database error is reported and leaves the list empty; the dialog
// stays open, and OK then does nothing because no row is selected.
void CHyosiSelectDlg::fillList()
{
    m_list->clear();
    try {
        for (const LayoutEntry& entry : ListLayouts(m_services.records, m_databasePath, m_mode, m_developer))
            addLine(entry.name, entry.type);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
    }
    // Selecting the first row lets Enter or OK work at once. An empty list has no item 0, hence
    // the test.
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    m_list->setFocus();
}

// Inserts at row, or appends when row is negative or not below the current count. With two rows
// left, row 2 appends and the new line still ends up at index 2, which OnRenameMaster relies on.
void CHyosiSelectDlg::addLine(const std::string& name, int type, int row)
{
    auto* item = new QTreeWidgetItem({text(name), text(TypeCaption(type))});
    item->setData(0, kTypeRole, type);
    if (row < 0 || row >= m_list->topLevelItemCount())
        m_list->addTopLevelItem(item);
    else
        m_list->insertTopLevelItem(row, item);
}

// Returns a copy of the name, so it stays valid after the row is deleted or replaced. No selection
// gives nullopt, which the callers take as nothing to do.
std::optional<std::string> CHyosiSelectDlg::selectedLine() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.front()->text(0).toStdString();
}

// Called before each close, by accept as well as by reject, so a changed width is kept even when
// the choice is cancelled.
void CHyosiSelectDlg::writeColumnWidths()
{
    m_services.profile.WriteProfileInt(kSystemData, kNameWidthKey, m_list->columnWidth(0));
    m_services.profile.WriteProfileInt(kSystemData, kTypeWidthKey, m_list->columnWidth(1));
}

// Returns nullopt when the prompt is cancelled. An accepted name is passed on without a check
// here, because each caller has its own rules for clashes.
std::optional<std::string> CHyosiSelectDlg::askName(const std::string& proposed)
{
    CHyosiNewNameDlg dlg(0, this, m_showToolTips);
    dlg.setName(proposed);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.name();
}

// Without a selection the dialog simply stays open. In Masters and Forms mode the selected row is
// the whole answer; in NewCover mode it is accepted only after a usable name has been typed.
void CHyosiSelectDlg::OnOK()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_selectedName = selected.front()->text(0).toStdString();
    m_selectedType = selected.front()->data(0, kTypeRole).toInt();
    // Cleared here and set only once a name has gone through. In Masters mode this tells the two
    // accepted closes apart: false for an existing master chosen with OK, true for one just made
    // by OnNewMaster.
    m_nameAccepted = false;
    if (m_mode == NewCover) {
        std::string proposed = m_selectedName;
        for (;;) {
            const std::optional<std::string> typed = askName(proposed);
            if (!typed) {
                // Cancelling the name prompt ends the whole dialog and does not lead back to the
                // list.
                reject();
                return;
            }
            // Kept before the checks, so after a refusal the prompt opens again with what was
            // typed and not with the master's name.
            proposed = *typed;
            NameCheck check;
            try {
                // The name is checked against the estimate's file, where the new cover is to go,
                // not against the master database the list shows.
                check = CheckNewCoverName(m_services.records, m_estimatePath, *typed, true);
            } catch (const platform::db::DbException& e) {
                m_services.prompter.MessageBox(e.description(), "",
                                               framework::MB_OK | framework::MB_ICONERROR);
                // A database error does not end the loop: the prompt comes back, and cancelling it
                // is the way out.
                continue;
            }
            if (check.problem == NameProblem::Underscore) {
                m_services.prompter.MessageBox(kUnderscoreText, kNewCaption,
                                               framework::MB_OK | framework::MB_ICONERROR);
                continue;
            }
            if (check.problem == NameProblem::Exists) {
                m_services.prompter.MessageBox(platform::Format(kNewClashText, check.name.c_str()),
                                               kNewCaption, framework::MB_OK | framework::MB_ICONERROR);
                continue;
            }
            // Catches the problems that have no message of their own: the prompt just opens again.
            if (check.problem != NameProblem::None)
                continue;
            m_nameAccepted = true;
            // Takes the name as the check returned it, not the raw input, so the name stored is
            // the one that was tested.
            m_newName = check.name;
            break;
        }
    }
    writeColumnWidths();
    QDialog::accept();
}

void CHyosiSelectDlg::reject()
{
    writeColumnWidths();
    QDialog::reject();
}

// Creates a master and closes the dialog with it as the selection. A clash asks again with the
// typed name, while a database error goes back to the list.
void CHyosiSelectDlg::OnNewMaster()
{
    if (m_mode != Masters)
        return;
    std::string proposed;
    for (;;) {
        const std::optional<std::string> typed = askName(proposed);
        if (!typed)
            return;
        proposed = *typed;
        bool created = false;
        try {
            // A false result is handled as a name clash; other failures arrive as exceptions.
            created = CreateMaster(m_services.records, m_databasePath, *typed);
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
            return;
        }
        if (!created) {
            // A second master of the name would make both unreachable by name: refused, asked again.
            m_services.prompter.MessageBox(platform::Format(kNewClashText, typed->c_str()), kNewCaption,
                                           framework::MB_OK | framework::MB_ICONERROR);
            continue;
        }
        m_nameAccepted = true;
        m_selectedName = *typed;
        // A new master has no row to read a type from, so the type is set to 0 directly.
        m_selectedType = 0;
        writeColumnWidths();
        QDialog::accept();
        return;
    }
}

void CHyosiSelectDlg::OnDeleteMaster()
{
    if (m_mode != Masters)
        return;
    const std::optional<std::string> name = selectedLine();
    if (!name)
        return;
    if (m_services.prompter.MessageBox(platform::Format(kDeleteQuestion, name->c_str()), "削除確認",
                                       framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // Deleting a QTreeWidgetItem also takes it out of the list. The name was copied before, so it
    // can still be used below.
    delete m_list->selectedItems().front();
    try {
        DeleteMaster(m_services.records, m_databasePath, *name);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
    }
}

// Renames in the database first and touches the row only after that has worked, so a refused or
// failed rename leaves the list as it was.
void CHyosiSelectDlg::OnRenameMaster()
{
    if (m_mode != Masters)
        return;
    const std::optional<std::string> oldName = selectedLine();
    if (!oldName)
        return;
    const std::optional<std::string> typed = askName(*oldName);
    // An unchanged name is treated like a cancel. Otherwise the master's own entry would be found
    // as a clash.
    if (!typed || *typed == *oldName)
        return;
    QTreeWidgetItem* item = m_list->selectedItems().front();
    try {
        if (!RenameMaster(m_services.records, m_databasePath, *oldName, *typed)) {
            // RenameMaster does not say why it refused, so the name is looked up: if it exists,
            // the clash is reported, otherwise the method ends without a message.
            if (LayoutExists(m_services.records, m_databasePath, *typed))
                m_services.prompter.MessageBox(platform::Format(kRenameClashText, typed->c_str()),
                                               "表紙名変更", framework::MB_OK | framework::MB_ICONERROR);
            return;
        }
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // Row and type have to be read before the item is deleted, as both come from it.
    const int row = m_list->indexOfTopLevelItem(item);
    const int type = item->data(0, kTypeRole).toInt();
    delete item;
    addLine(*typed, type, row);
    // The new line sits at the old index, even when the last row was renamed. Deleting the old
    // item dropped its selection, so it is set again for the next command.
    QTreeWidgetItem* renamed = m_list->topLevelItem(row);
    m_list->setCurrentItem(renamed);
    renamed->setSelected(true);
}

// Puts only the database path and the cover's name on the clipboard, not its contents. The cover
// is read at paste time, so it must still exist under that name then.
void CHyosiSelectDlg::OnCopy()
{
    const std::optional<std::string> name = selectedLine();
    if (!name)
        return;
    const std::optional<std::vector<std::uint8_t>> bytes = CoverClipText{m_databasePath, *name}.Serialize();
    if (!bytes) {
        m_services.prompter.MessageBox(
            platform::Format(kPathTooLongText, name->c_str(), m_databasePath.c_str()), "ｺﾋﾟｰ",
            framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return;
    }
    auto* data = new QMimeData;
    data->setData(
        QString::fromLatin1(CoverClipText::kMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    // The clipboard takes ownership of data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

// Looks only at the format, which is enough to enable the menu entry. The contents are examined in
// OnPaste.
bool CHyosiSelectDlg::ClipboardHoldsCover()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromLatin1(CoverClipText::kMimeType));
}

// Content that is missing, cannot be parsed or is not a cover source ends the paste without a
// message; PasteCover runs only after both tests have passed.
void CHyosiSelectDlg::OnPaste()
{
    if (m_mode != Masters)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    const QByteArray raw = data->data(QString::fromLatin1(CoverClipText::kMimeType));
    if (raw.isEmpty())
        return;
    // Whatever another program put there is checked before anything reads the file it names.
    const std::optional<CoverClipText> clip = CoverClipText::Parse(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size())));
    if (!clip || !IsCoverSource(*clip))
        return;
    PasteCover(clip->path, clip->name);
}

// Copies the named cover from sourcePath into this dialog's database under a name asked for here.
// One try block spans all database steps, so an error in any of them is reported once and ends the
// paste.
void CHyosiSelectDlg::PasteCover(const std::string& sourcePath, const std::string& name)
{
    try {
        // The clipboard may be older than the last change to its source: a cover renamed or
        // deleted since then ends the paste quietly.
        if (!LayoutExists(m_services.records, sourcePath, name))
            return;
        // The first prompt starts empty, without the source's name. After a clash it shows the
        // refused name for editing.
        std::string proposed;
        std::string newName;
        for (;;) {
            const std::optional<std::string> typed = askName(proposed);
            if (!typed)
                return;
            proposed = *typed;
            if (!LayoutExists(m_services.records, m_databasePath, *typed)) {
                newName = *typed;
                break;
            }
            // Unlike the other clash messages this one offers Cancel: OK asks for another name,
            // Cancel gives up the paste.
            if (m_services.prompter.MessageBox(platform::Format(kPasteClashText, typed->c_str()), kNewCaption,
                                               framework::MB_OKCANCEL | framework::MB_ICONERROR) ==
                framework::IDCANCEL)
                return;
        }
        CopyLayoutOptions options;
        options.keepMstPath = false;
        if (!CopyLayout(m_services.records, sourcePath, name, m_databasePath, newName, options))
            return;
        // The copy is read back to learn its type, which the new row needs for its caption. If the
        // name is not found, type 0 is used.
        CHyosiTablSet set(m_services.records);
        set.SetReadOnly(true);
        set.OpenFile(m_databasePath);
        const int type = set.FindName(newName) ? set.m_Type : 0;
        set.Close();
        // Appended at the end, and the current selection stays where it was.
        addLine(newName, type);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
    }
}

// Copy and rename need a selected row, paste needs a cover on the clipboard. A dismissed menu
// returns null, which matches none of the three actions.
void CHyosiSelectDlg::showListMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    const bool selected = selectedLine().has_value();
    QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"));
    copy->setData(ID_EDIT_COPY);
    copy->setEnabled(selected);
    QAction* paste = menu.addAction(QStringLiteral("貼り付け(&P)"));
    paste->setData(ID_EDIT_PASTE);
    paste->setEnabled(ClipboardHoldsCover());
    QAction* rename = menu.addAction(QStringLiteral("マスター名変更(&R)"));
    rename->setData(ID_RENAME_MASTER);
    rename->setEnabled(selected);
    const QAction* chosen = menu.exec(globalPos);
    if (chosen == copy)
        OnCopy();
    else if (chosen == paste)
        OnPaste();
    else if (chosen == rename)
        OnRenameMaster();
}

QPoint CHyosiSelectDlg::listMenuPoint() const
{
    // Under the current line, else 5 pixels into the list.
    const QTreeWidgetItem* current = m_list->currentItem();
    // The current line may be scrolled out of sight, so its rectangle must also meet the viewport;
    // otherwise the menu would open away from the list.
    const QRect line = current ? m_list->visualItemRect(current) : QRect();
    QWidget* viewport = m_list->viewport();
    return line.isValid() && viewport->rect().intersects(line)
               ? viewport->mapToGlobal(QPoint(line.left() + 5, line.bottom()))
               : viewport->mapToGlobal(QPoint(5, 5));
}

// Sees the list's key presses before the list does. The Menu key and Shift+F10 open the menu, and
// returning true stops the key there; everything else goes on to the base class.
bool CHyosiSelectDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && m_mode == Masters) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out, so that it does not spoil the exact comparison of
        // modifiers below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
            showListMenu(listMenuPoint());
            return true;
        }
    }
    return CDialogX::eventFilter(watched, event);
}

void CHyosiSelectDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Covers a keyboard request that arrives as a context menu event and not as a key press. With
    // the focus in the list, the menu opens at the same point as in eventFilter.
    if (m_mode == Masters && event->reason() == QContextMenuEvent::Keyboard && m_list->hasFocus()) {
        showListMenu(listMenuPoint());
        return;
    }
    if (m_mode == Masters) {
        // From the keyboard: 5 pixels right of and below the dialog's top-left corner.
        const QPoint global =
            event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
        // The event belongs to the dialog, so the list's area is worked out in global coordinates
        // to match the point. Only a point inside it gets the list's menu.
        const QRect listArea(m_list->mapToGlobal(QPoint(0, 0)), m_list->size());
        if (listArea.contains(global)) {
            showListMenu(global);
            return;
        }
    }
    // Reached in the other modes and for points outside the list. The base class handles the event
    // only if no help menu is set or if that menu declines it.
    if (!m_controlHelpMenu || !m_controlHelpMenu(this, 0, event->globalPos()))
        CDialogX::contextMenuEvent(event);
}

} // namespace cover
