// CItemListDlg: the item list of the layout designer.
#include "cover/ItemListDlg.h"

#include "cover/CoverDesignHost.h"
#include "cover/DesignDialogs.h"
#include "cover/model/CoverDesign.h"
#include "framework/core/Prompter.h"
#include "widgets/DialogControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace cover {

namespace {

// Shows the items of the layout being designed as a sorted list and hands the user's choices to a
// CoverDesignHost. Lines carry item numbers, and the item itself is fetched from the host when it
// is needed. Selection runs both ways: choosing a line selects the item in the layout and opens
// its properties, while SelectEntry marks a line with m_selecting set so that nothing is sent
// back. RefreshEntry brings a changed item into the list by replacing its line. Names are tested
// singly by CheckItemName and across the layout by CheckDuplicateNames.
constexpr int kItemNoRole = Qt::UserRole;
constexpr const char* kCheckingText = "重複名のﾁｪｯｸ中です。";
constexpr const char* kClashText = "が重複しています。登録できません。";

} // namespace

CItemListDlg::CItemListDlg(CoverDesignHost& host, framework::Prompter& prompter, QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("ｱｲﾃﾑ一覧 []"));
    setModal(false);
    m_list = new QListWidget(this);
    // Lines sort as text; the zero-padded number at their start puts 0007 before 0012 whatever
    // order they are added in.
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont fixed = m_list->font();
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFamily(QStringLiteral("monospace"));
    m_list->setFont(fixed); // the padded names line up
    m_status = new QLabel(this);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_status, IDC_STATUS);

    const auto button = [this](const char* caption, int id, void (CItemListDlg::*action)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // Push buttons in a Qt dialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        dialogs::setControlId(b, id);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return b;
    };
    auto* properties = new QPushButton(QStringLiteral("ｱｲﾃﾑのﾌﾟﾛﾊﾟﾃｨ"), this);
    auto* remove = new QPushButton(QStringLiteral("削除"), this);
    auto* form = new QPushButton(QStringLiteral("ﾌｫｰﾑのﾌﾟﾛﾊﾟﾃｨ"), this);
    auto* snap = new QPushButton(QStringLiteral("全てのｱｲﾃﾑをｸﾞﾘｯﾄﾞに合わせる"), this);
    auto* check = button("同一名のﾁｪｯｸ", IDC_CHECK_NAMES, &CItemListDlg::CheckDuplicateNames);
    auto* paste = new QPushButton(QStringLiteral("現在のアイテムを連続貼り付け"), this);
    for (auto [b, id] : {std::pair{properties, IDC_PROPERTIES}, std::pair{remove, IDC_DELETE},
                         std::pair{form, IDC_FORM_PROPERTIES}, std::pair{snap, IDC_SNAP_ALL},
                         std::pair{paste, IDC_SERIES_PASTE}}) {
        b->setAutoDefault(false);
        dialogs::setControlId(b, id);
    }
    connect(properties, &QPushButton::clicked, this, [this] {
        if (hasSelectedItem())
            m_host.ShowItemProperties();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (hasSelectedItem())
            m_host.DeleteSelectedItem();
    });
    connect(paste, &QPushButton::clicked, this, [this] {
        if (hasSelectedItem())
            m_host.ContinuousPaste();
    });
    // This button and the next act on the form or on all items, so they need no selected item.
    connect(form, &QPushButton::clicked, this, [this] { m_host.RunFormProperties(); });
    connect(snap, &QPushButton::clicked, this, [this] { m_host.SnapAllItems(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    // Clicking a line that is already selected changes no selection and so opens nothing; the
    // double click covers that case.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (hasSelectedItem())
            m_host.ShowItemProperties();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    auto* buttons = new QGridLayout;
    buttons->addWidget(properties, 0, 0);
    buttons->addWidget(remove, 0, 1);
    buttons->addWidget(form, 0, 2);
    buttons->addWidget(snap, 1, 0, 1, 2);
    buttons->addWidget(check, 1, 2);
    buttons->addWidget(paste, 2, 0, 1, 3);
    layout->addLayout(buttons);
    resize(420, 420);

    // Default question for a clashing pair, replaceable through setNameCheckRunner. Closing the
    // dialog in any way other than accepting it counts as cancel.
    m_runNameCheck = [this](const HCtrlData& first, const HCtrlData& second) -> std::optional<std::string> {
        CItemNameChkDlg dialog(first, second, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.name();
    };
}

void CItemListDlg::Fill(const std::string& coverName)
{
    setWindowTitle(QStringLiteral("ｱｲﾃﾑ一覧 [%1]").arg(QString::fromStdString(coverName)));
    // Rebuilding the list must not be taken for a choice by the user, so its signals stay blocked
    // until the end.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const HCtrlData& item : m_host.designLayout().items)
        addLine(item);
}

bool CItemListDlg::RefreshEntry(int itemNo, bool deleteOnly, bool skipCheck)
{
    const HCtrlData* item = m_host.findItem(itemNo);
    // The check comes before the list is touched, so a refused name leaves the old line in place.
    if (!skipCheck && !deleteOnly && item && !CheckItemName(*item))
        return false;
    // Removing the current line makes Qt move to another one; unblocked, that would select a
    // different item in the layout and open its properties.
    const QSignalBlocker blocker(m_list);
    const bool wasCurrent = lineOf(itemNo) && lineOf(itemNo) == m_list->currentItem();
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null does nothing
    // when the item had no line yet.
    delete lineOf(itemNo);
    if (deleteOnly || !item)
        return true;
    addLine(*item);
    // The line is a new object, possibly at another row, so it has to be found again by number.
    if (wasCurrent)
        m_list->setCurrentItem(lineOf(itemNo));
    return true;
}

bool CItemListDlg::CheckItemName(const HCtrlData& item)
{
    const HCtrlData* clash = NameClash(item, m_host.designLayout().items);
    if (!clash)
        return true;
    // The clashing item as the list shows it (its line may still carry an older name).
    const QListWidgetItem* found = lineOf(clash->m_ItemNo);
    const std::string foundLine = found ? found->text().toStdString() : ItemListLine(*clash);
    m_prompter.MessageBox(ItemListLine(item) + "\n" + foundLine + "\n" + kClashText, "重複",
                          framework::MB_OK);
    return false;
}

void CItemListDlg::SelectEntry(int itemNo)
{
    // Both branches change the selection, which would call onSelectionChanged; the flag makes it
    // return at once and gets its former value back on leaving.
    const QScopedValueRollback<bool> guard(m_selecting, true);
    if (QListWidgetItem* line = lineOf(itemNo)) {
        m_list->setCurrentItem(line);
        m_list->scrollToItem(line);
    } else {
        m_list->clearSelection();
    }
}

void CItemListDlg::CheckDuplicateNames()
{
    m_status->setText(QString::fromUtf8(kCheckingText));
    // Pairs are kept as item numbers because the indexes belong to a sorted copy that ends with
    // the block, while the layout may change during the questions.
    std::vector<std::pair<int, int>> pairs;
    {
        // The pairs in the order of the list's lines.
        std::vector<HCtrlData> items = m_host.designLayout().items;
        // Compares as QString, in line with the text sorting of the list. The layout itself keeps
        // its order because only the copy is sorted.
        std::stable_sort(items.begin(), items.end(), [](const HCtrlData& a, const HCtrlData& b) {
            return QString::fromStdString(ItemListLine(a)) < QString::fromStdString(ItemListLine(b));
        });
        for (const auto& [i, j] : DuplicateNamePairs(items))
            pairs.emplace_back(items[static_cast<std::size_t>(i)].m_ItemNo,
                               items[static_cast<std::size_t>(j)].m_ItemNo);
    }
    for (const auto& [firstNo, secondNo] : pairs) {
        const HCtrlData* first = m_host.findItem(firstNo);
        // Each pair is tested again by itself: if item 8 got a new name in pair (3, 8), a later
        // pair (8, 12) that no longer clashes is skipped without a question.
        HCtrlData* second = m_host.findItem(secondNo);
        // An earlier answer may have renamed one of them already.
        if (!first || !second || DuplicateNamePairs({*first, *second}).empty())
            continue;
        // The runner must hold a callable, since calling an empty std::function throws.
        const std::optional<std::string> name = m_runNameCheck(*first, *second);
        // Names given for earlier pairs stay; only this pair and the remaining ones are left as
        // they are.
        if (!name)
            break; // ｷｬﾝｾﾙ: nothing renamed, the check ends
        // The dialog may have changed the layout under us: find the item again.
        second = m_host.findItem(secondNo);
        if (!second)
            continue;
        // The answer goes to the second item of the pair: for (3, 8), item 8 is renamed and item 3
        // keeps its name.
        second->m_Name = *name;
        // Skips the single name check, whose message box would interrupt the run, and replaces the
        // line so that it shows the new name.
        RefreshEntry(secondNo, false, true);
    }
    m_status->clear();
}

QString CItemListDlg::statusText() const
{
    return m_status->text();
}

// Searches by stored number because sorting moves lines between rows. Null means the item has no
// line.
QListWidgetItem* CItemListDlg::lineOf(int itemNo) const
{
    for (int row = 0; row < m_list->count(); ++row)
        if (QListWidgetItem* line = m_list->item(row); line->data(kItemNoRole).toInt() == itemNo)
            return line;
    return nullptr;
}

void CItemListDlg::addLine(const HCtrlData& item)
{
    auto* line = new QListWidgetItem(QString::fromStdString(ItemListLine(item)));
    line->setData(kItemNoRole, item.m_ItemNo);
    // The list takes ownership of the line and, with sorting on, puts it in its place.
    m_list->addItem(line);
}

// Goes by the layout's selection, not the list's. A negative number or an item that no longer
// exists counts as nothing selected, which makes the buttons that ask here do nothing.
bool CItemListDlg::hasSelectedItem()
{
    const int selected = m_host.selectedItemNo();
    return selected >= 0 && m_host.findItem(selected) != nullptr;
}

void CItemListDlg::onSelectionChanged()
{
    if (m_selecting)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // An emptied selection is not passed on, so the layout keeps the item it had.
    if (selected.isEmpty())
        return;
    // Selecting has to come first, because ShowItemProperties is given no number and relies on the
    // host's own selection.
    m_host.SelectItemByNumber(selected.front()->data(kItemNoRole).toInt());
    m_host.ShowItemProperties();
}

} // namespace cover
