// The recent-file delete dialog.
#include "app/dialogs/MRUDelDlg.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app {

// Lets the user strike entries off a copy of the recent-file list. OnInitDialog fills the list
// widget and tags each item with its index in m_entries; OnDelete removes items from the widget
// alone, and OnOK works out which indices have gone. RemovedPaths and ApplyTo give a useful result
// only after that, and the real list changes when the caller uses ApplyTo. m_entries is never
// altered, so the stored indices stay valid.
CMRUDelDlg::CMRUDelDlg(std::vector<std::string> entries, bool showToolTips, std::string currentDir,
                       QWidget* parent)
    : CDialogX(IDD, parent), m_entries(std::move(entries)), m_showToolTips(showToolTips),
      m_currentDir(std::move(currentDir))
{
    setWindowTitle(QStringLiteral("履歴の削除"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* label = new QLabel(QStringLiteral("履歴一覧(&L)"), this);
    label->setBuddy(m_list);
    m_delete = new QPushButton(QStringLiteral("削除"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_list, IDC_LIST);
    dialogs::setControlId(m_delete, IDC_DELETE);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* buttons = dialogs::buttonRow({m_ok, m_cancel}, {m_delete});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The comparison is made on the path text without touching the disk, so symbolic links are not
// resolved. With currentDir "/work", "/work/a.txt" is shown as "a.txt", while "/work/sub/a.txt"
// stays whole.
std::string CMRUDelDlg::DisplayName(const std::string& path, const std::string& currentDir)
{
    if (path.empty())
        return {};
    const std::filesystem::path p(path);
    if (!currentDir.empty() && p.has_filename() &&
        p.parent_path().lexically_normal() == std::filesystem::path(currentDir).lexically_normal())
        return p.filename().string();
    return path;
}

bool CMRUDelDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    std::string dir = m_currentDir;
    if (dir.empty()) {
        std::error_code ec;
        // The error_code overload does not throw; on failure dir stays empty and DisplayName
        // returns full paths.
        dir = std::filesystem::current_path(ec).string();
    }
    m_list->clear();
    m_count = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string name = DisplayName(m_entries[i], dir);
        // Entries from the first empty one on are neither listed nor counted, so OnOK cannot
        // mistake them for deleted ones.
        if (name.empty())
            break;
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_list);
        // The row number would not do as a key, because rows shift up after a deletion.
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
        ++m_count;
    }
    dialogs::setToolTips(
        m_showToolTips, {{this, "開いたファイルの履歴を削除できます。"},
                         {m_list, "現在の履歴の一覧が表示されます\n削除するファイル名を選択して[削除]ボタンを"
                                  "クリックすると削除されます"},
                         {m_delete, "履歴一覧で選択されている履歴を削除します"},
                         {m_ok, "保存して終了します"},
                         {m_cancel, "削除をキャンセルして終了します。"}});
    return true;
}

void CMRUDelDlg::OnDelete()
{
    QListWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, and then nothing is deleted. Deleting a
    // QListWidgetItem also takes it out of its list.
    if (item && item->isSelected())
        delete item;
}

// An index below m_count that no remaining item carries was deleted. With four entries listed and
// items 1 and 3 removed, m_removed becomes {3, 1}.
void CMRUDelDlg::OnOK()
{
    m_removed.clear();
    for (int n = m_count - 1; n >= 0; --n) {
        bool kept = false;
        for (int row = 0; row < m_list->count() && !kept; ++row)
            kept = m_list->item(row)->data(Qt::UserRole).toULongLong() == static_cast<qulonglong>(n);
        if (!kept)
            m_removed.push_back(static_cast<std::size_t>(n));
    }
    QDialog::accept();
}

std::vector<std::string> CMRUDelDlg::RemovedPaths() const
{
    std::vector<std::string> paths;
    for (std::size_t index : m_removed)
        paths.push_back(m_entries[index]);
    return paths;
}

void CMRUDelDlg::ApplyTo(settings::RecentFileList& list) const
{
    for (const std::string& path : RemovedPaths()) {
        // Fetched anew for each path, since the previous Remove has changed the list. A path no
        // longer present is skipped, and one pass removes one matching entry.
        const std::vector<std::string>& entries = list.entries();
        const auto it = std::find(entries.begin(), entries.end(), path);
        if (it != entries.end())
            list.Remove(static_cast<std::size_t>(it - entries.begin()));
    }
}

void CMRUDelDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The base class handles the event when no help menu is set or when the menu function returns
    // false.
    if (!m_controlHelpMenu || !m_controlHelpMenu(this, 0, event->globalPos()))
        CDialogX::contextMenuEvent(event);
}

} // namespace app
