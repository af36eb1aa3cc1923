// The window list dialog.
#include "app/dialogs/WindSltDlg.h"

#include "settings/HelperFunctions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {

// Lists the windows the host reports and shows or closes the selected ones. FillWindowList builds
// the list and m_rowWindows side by side, so a row number is also the index of its window, and
// both actions find their windows through SelectedRows and WindowOfRow. Buttons, double click and
// context menu all end in OnShowWindow or OnCloseWindows. Showing ends the dialog, while closing
// refills the list and leaves it open. The size is saved by OnShowWindow and by reject.
constexpr const char* kSection = "SYSTEMDATA";

QIcon imageIcon(const QStyle* style, int image)
{
    switch (image) {
    case 0:
        return style->standardIcon(QStyle::SP_DirIcon);
    case 1:
        return style->standardIcon(QStyle::SP_FileIcon);
    case 2:
        return style->standardIcon(QStyle::SP_DirLinkIcon);
    case 3:
        return style->standardIcon(QStyle::SP_FileLinkIcon);
    case 4:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    // Takes -1, which ImageOf returns for a kind without a picture; the row then gets an empty
    // icon.
    default:
        return {};
    }
}

} // namespace

CWindSltDlg::CWindSltDlg(WindowListHost& host, platform::Profile& profile, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_profile(profile), m_showToolTips(showToolTips)
{
    setWindowTitle(QStringLiteral("ウインドウ一覧"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(16, 16));
    auto* label = new QLabel(QStringLiteral("ウインドウ一覧(&W)"), this);
    label->setBuddy(m_list);
    m_show = new QPushButton(QStringLiteral("ウインドウを表示(&S)"), this);
    m_close = new QPushButton(QStringLiteral("ウインドウを閉じる(&C)"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_show, IDC_SHOW);
    dialogs::setControlId(m_close, IDC_CLOSE);
    dialogs::setControlId(m_cancel, IDC_CANCEL);

    // The list takes the room; the buttons keep their size at the right edge.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_show);
    buttons->addWidget(m_close);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_list, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_show, &QPushButton::clicked, this, [this] { OnShowWindow(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnCloseWindows(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnShowWindow(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

bool CWindSltDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    FillWindowList();
    const QSize current = size();
    // Each entry falls back on its own: with just the width stored, the current height stays.
    resize(m_profile.GetProfileInt(kSection, "WindSltDlg_wx", current.width()),
           m_profile.GetProfileInt(kSection, "WindSltDlg_wy", current.height()));
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "ウインドウ一覧が表示されます\nウインドウ一覧画面では、選択したウインドウを表示又は"
                "閉じることができます。\n原本台帳・単位台帳・単語台帳は対象外です。"},
         {m_list, "開いているウインドウの一覧が表示されます。"},
         {m_show, "ウインドウ一覧で選択されているウインドウを表示します"},
         {m_close, "ウインドウ一覧で選択されているウインドウを閉じます"},
         {m_cancel, "キャンセルして終了します。"}});
    return true;
}

int CWindSltDlg::ImageOf(const WindowListRow& row)
{
    // A detail window of a master file gives 1 + 2 = 3, the file link icon. A cover sheet is 4
    // whatever its file is.
    const int master = settings::GetEstFileType(row.filePath) == framework::FileKind::Master ? 2 : 0;
    switch (row.kind) {
    case WindowListRow::Kind::EstimateTree:
        return 0 + master;
    case WindowListRow::Kind::Detail:
        return 1 + master;
    case WindowListRow::Kind::Cover:
        return 4;
    case WindowListRow::Kind::Other:
        break;
    }
    return -1;
}

void CWindSltDlg::FillWindowList()
{
    m_list->clear();
    m_rowWindows.clear();
    for (const WindowListRow& row : m_host.WindowRows()) {
        // Skipping the row for both containers keeps list row n at index n of m_rowWindows.
        if (!row.window)
            continue;
        const int image = ImageOf(row);
        // Passing m_list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(imageIcon(style(), image), row.title, m_list);
        item->setData(Qt::UserRole, image);
        m_rowWindows.push_back(row.window);
    }
    const int count = m_list->count();
    // std::clamp needs a lower bound no greater than the upper one, which count - 1 would break
    // for an empty list.
    if (count > 0) {
        // The initial -1 becomes row 0. After closing the last of five rows the remembered row is
        // 4, four rows remain, and the clamp selects row 3.
        const int row = std::clamp(m_rememberedRow, 0, count - 1);
        m_list->clearSelection();
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    // An empty list selects nothing, so the buttons are set here and not left to the selection
    // signal.
    UpdateButtons();
}

std::vector<int> CWindSltDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->row(item));
    // selectedItems promises no row order. Callers take front() as the topmost selected row, which
    // holds only after the sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QWidget* CWindSltDlg::WindowOfRow(int row) const
{
    // A null result can also come from a valid row, because the QPointer clears itself when its
    // window is destroyed.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowWindows.size())
        return nullptr;
    return m_rowWindows[static_cast<std::size_t>(row)];
}

void CWindSltDlg::UpdateButtons()
{
    const std::size_t selected = SelectedRows().size();
    m_show->setEnabled(selected == 1);
    m_close->setEnabled(selected >= 1);
}

void CWindSltDlg::OnShowWindow()
{
    const std::vector<int> rows = SelectedRows();
    // With no selection, or with a window that has gone meanwhile, nothing is activated and
    // m_activated keeps its value, but the dialog still ends with OK.
    if (!rows.empty()) {
        if (QWidget* window = WindowOfRow(rows.front())) {
            m_host.ActivateWindow(window);
            m_activated = window;
        }
    }
    SaveSize();
    QDialog::accept();
}

void CWindSltDlg::OnCloseWindows()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Lets FillWindowList select the row that moves up into the first closed place: after closing
    // rows 1 and 3 of five, row 1 is selected again.
    m_rememberedRow = rows.front();
    // Take the references first: closing one window may close or rename others.
    std::vector<QPointer<QWidget>> windows;
    for (int row : rows)
        windows.emplace_back(WindowOfRow(row));
    for (const QPointer<QWidget>& window : windows)
        if (window)
            m_host.CloseWindow(window);
    // Asks the host again instead of removing rows, since a window may have refused to close and
    // must stay listed.
    FillWindowList();
    // Closing windows can leave the focus nowhere or outside the dialog. It is brought back to the
    // list, but left alone if it is still on one of the dialog's controls.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) {
        activateWindow();
        m_list->setFocus();
    }
}

void CWindSltDlg::SaveSize()
{
    m_profile.WriteProfileInt(kSection, "WindSltDlg_wx", width());
    m_profile.WriteProfileInt(kSection, "WindSltDlg_wy", height());
}

void CWindSltDlg::reject()
{
    SaveSize();
    QDialog::reject();
}

void CWindSltDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // childAt returns the deepest widget, such as the list's viewport, so the loop climbs to the
    // nearest parent that has a control id, or to the dialog itself.
    QWidget* control = childAt(mapFromGlobal(event->globalPos()));
    while (control && control != this && dialogs::controlId(control) == 0)
        control = control->parentWidget();
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;

    QPoint where = event->globalPos();
    bool onRow = false;
    // A request from the keyboard refers to the selection and not to the mouse, so the menu opens
    // at the lower left corner of the first selected row.
    if (fromKeyboard && m_list->hasFocus()) {
        control = m_list;
        const std::vector<int> rows = SelectedRows();
        if (!rows.empty()) {
            const QRect rect = m_list->visualItemRect(m_list->item(rows.front()));
            where = m_list->viewport()->mapToGlobal(rect.bottomLeft());
            onRow = true;
        }
    } else if (control == m_list) {
        // itemAt expects viewport coordinates, which differ from those of the list by its frame.
        onRow = m_list->itemAt(m_list->viewport()->mapFromGlobal(where)) != nullptr;
    }

    if (!onRow) {
        // The dialog's background is passed on as id 0. The base class gets the event when no help
        // menu is set or when it returns false.
        const int id = control && control != this ? dialogs::controlId(control) : 0;
        if (!m_controlHelpMenu || !m_controlHelpMenu(this, id, where))
            CDialogX::contextMenuEvent(event);
        return;
    }
    const std::size_t selected = SelectedRows().size();
    QMenu menu(this);
    QAction* show = menu.addAction(QStringLiteral("ウインドウを表示(&S)"));
    QAction* close = menu.addAction(QStringLiteral("ウインドウを閉じる(&C)"));
    show->setEnabled(selected == 1);
    close->setEnabled(selected >= 1);
    // exec returns null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(where);
    if (chosen == show)
        OnShowWindow();
    else if (chosen == close)
        OnCloseWindows();
}

} // namespace app
