/*
 * Lets the user edit a copy of the program's colour table and puts it in force on OK. Run makes
 * the dialog from services.colors, compares the result with it, stores it and repaints the open
 * windows. Inside the dialog the group list fills the item list, and the two current rows together
 * name the entry that the swatch shows and the buttons change. Edits go into m_table alone, so
 * Cancel needs no undoing; m_standard supplies the values for going back.
 */
#include "ledgers/CrtColorDlg.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/View.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "widgets/DialogControls.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace ledgers {

namespace {

// Red sits in the lowest byte, then green, then blue: 0x336699 gives red 0x99, green 0x66 and blue
// 0x33. Bits 24 and up are dropped.
QColor toQColor(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// Values are compared position by position with the standard marker included, so a colour that
// only lost its marker counts as changed. Changed custom colours alone also make the tables
// differ. The size test comes first and keeps the index valid in both.
bool sameColors(const settings::ColorTable& a, const settings::ColorTable& b)
{
    if (a.CustomColors() != b.CustomColors() || a.Items().size() != b.Items().size())
        return false;
    for (std::size_t i = 0; i < a.Items().size(); ++i)
        if (a.Items()[i].value != b.Items()[i].value)
            return false;
    return true;
}

} // namespace

CCrtColorDlg::CCrtColorDlg(settings::ColorTable table, QWidget* parent)
    : CDialogX(IDD, parent), m_table(std::move(table))
{
    setWindowTitle(QStringLiteral("画面色設定"));
    auto* layout = new QGridLayout(this);
    m_groups = new QListWidget(this);
    m_items = new QListWidget(this);
    m_swatch = new QLabel(this);
    m_swatch->setAutoFillBackground(true);
    m_swatch->setMinimumSize(80, 40);
    m_swatch->setAlignment(Qt::AlignCenter);
    auto* pick = new QPushButton(QStringLiteral("色選択"), this);
    auto* standard = new QPushButton(QStringLiteral("標準設定"), this);
    auto* all = new QPushButton(QStringLiteral("全て標準に設定"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(dialogs::buddyLabel("主項目(&P)", m_groups), 0, 0);
    layout->addWidget(dialogs::buddyLabel("色設定項目(&C)", m_items), 0, 1);
    layout->addWidget(m_groups, 1, 0, 4, 1);
    layout->addWidget(m_items, 1, 1, 4, 1);
    layout->addWidget(m_swatch, 1, 2);
    layout->addWidget(pick, 2, 2);
    layout->addWidget(standard, 3, 2);
    layout->addWidget(all, 4, 2);
    layout->addWidget(buttons, 5, 0, 1, 3);
    for (const settings::ColorTable::Item& item : m_table.Items()) {
        const QString group = QString::fromStdString(item.group);
        // Each item carries its group's name, so a group is added only the first time it turns up,
        // in the table's order.
        if (m_groups->findItems(group, Qt::MatchExactly).isEmpty())
            m_groups->addItem(group);
    }
    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) { showGroup(row); });
    connect(m_items, &QListWidget::currentRowChanged, this, [this] { updateSwatch(); });
    connect(pick, &QPushButton::clicked, this, [this] { OnPickColor(); });
    connect(standard, &QPushButton::clicked, this, [this] { OnStandard(); });
    connect(all, &QPushButton::clicked, this, [this] { OnAllStandard(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CCrtColorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCrtColorDlg::reject);
    // Selected only after the connections are made: the row change runs showGroup, which fills the
    // item list and the swatch for the first time.
    m_groups->setCurrentRow(0);
    dialogs::setControlId(m_groups, 1168);
    dialogs::setControlId(m_items, 1167);
    dialogs::setControlId(m_swatch, 1169);
}

void CCrtColorDlg::showGroup(int row)
{
    m_items->clear();
    if (row < 0)
        return;
    const std::string group = m_groups->item(row)->text().toStdString();
    for (const settings::ColorTable::Item& item : m_table.Items())
        if (item.group == group)
            m_items->addItem(QString::fromStdString(item.name));
    m_items->setCurrentRow(0);
    updateSwatch();
}

// Looks the entry up by group and name together. The result points into m_table, not to a copy,
// and is null while either list has no current row.
const settings::ColorTable::Item* CCrtColorDlg::current() const
{
    if (!m_groups->currentItem() || !m_items->currentItem())
        return nullptr;
    const std::string group = m_groups->currentItem()->text().toStdString();
    const std::string name = m_items->currentItem()->text().toStdString();
    for (const settings::ColorTable::Item& item : m_table.Items())
        if (item.group == group && item.name == name)
            return &item;
    return nullptr;
}

void CCrtColorDlg::updateSwatch()
{
    const settings::ColorTable::Item* item = current();
    if (!item) {
        m_swatch->clear();
        return;
    }
    m_swatch->setText((item->value & settings::ColorTable::kDefaultBit) ? QStringLiteral("標準") : QString());
    QPalette palette = m_swatch->palette();
    const QColor colour = toQColor(item->value);
    palette.setColor(QPalette::Window, colour);
    // The text contrasts with the colour behind it: lightness 100 gets white text, 200 gets black.
    palette.setColor(QPalette::WindowText, colour.lightness() < 128 ? Qt::white : Qt::black);
    m_swatch->setPalette(palette);
}

void CCrtColorDlg::SetColor(std::uint32_t rgb)
{
    if (const settings::ColorTable::Item* item = current()) {
        // With the marker bit cleared the entry counts as a chosen colour, and the swatch no
        // longer says "標準".
        m_table.SetColor(item->group, item->name, rgb & ~settings::ColorTable::kDefaultBit);
        updateSwatch();
    }
}

void CCrtColorDlg::OnPickColor()
{
    const settings::ColorTable::Item* item = current();
    if (!item)
        return;
    // QColorDialog keeps one set of custom colours for the whole application, so the table's own
    // are loaded before each opening.
    for (std::size_t i = 0; i < settings::ColorTable::kCustomColors; ++i)
        QColorDialog::setCustomColor(static_cast<int>(i), toQColor(m_table.CustomColors()[i]));
    const QColor chosen = QColorDialog::getColor(toQColor(item->value), this, QStringLiteral("色の設定"));
    // Read back whether or not a colour was chosen, so m_table takes the custom colours as the
    // colour dialog left them.
    for (std::size_t i = 0; i < settings::ColorTable::kCustomColors; ++i) {
        const QColor c = QColorDialog::customColor(static_cast<int>(i));
        m_table.SetCustomColor(i, settings::ColorTable::Rgb(c.red(), c.green(), c.blue()));
    }
    // A cancelled colour dialog returns an invalid colour, and the entry then stays as it was.
    if (chosen.isValid())
        SetColor(settings::ColorTable::Rgb(chosen.red(), chosen.green(), chosen.blue()));
}

void CCrtColorDlg::OnStandard()
{
    if (const settings::ColorTable::Item* item = current()) {
        // Passed on unmasked, unlike in SetColor, so a marker bit in the built-in value goes along
        // with it.
        m_table.SetColor(item->group, item->name, m_standard.Color(item->group, item->name));
        updateSwatch();
    }
}

void CCrtColorDlg::OnAllStandard()
{
    for (const settings::ColorTable::Item& item : m_standard.Items())
        m_table.SetColor(item.group, item.name, item.value);
    updateSwatch();
}

bool CCrtColorDlg::Run(services::WindowServices& services, QWidget* parent)
{
    CCrtColorDlg dlg(services.colors, parent);
    if (dlg.exec() != QDialog::Accepted || sameColors(dlg.table(), services.colors))
        return false;
    // Stored before any repainting, so whatever reads services.colors from here on gets the new
    // values.
    services.colors = dlg.table();
    services.progress.ShowProgressWindow("画面色の変更中です。", 0, false, false);
    // When the parent's window has a parent of its own, that one's window is repainted, otherwise
    // the parent's window itself. Without a parent the step is skipped.
    if (QWidget* top = parent ? parent->window() : nullptr) {
        if (QWidget* main = top->parentWidget() ? top->parentWidget()->window() : top)
            main->update();
    }
    // The frames are collected first and held by QPointer: one destroyed while an earlier document
    // updates its views turns null and is passed over.
    std::vector<QPointer<framework::ChildFrame>> frames;
    for (const services::CWindowMap* e : services.windowMap.AllWindows())
        if (e->frame &&
            (e->key.kind == services::WindowKind::EstimateTree || e->key.kind == services::WindowKind::Cover))
            frames.push_back(e->frame);
    for (const QPointer<framework::ChildFrame>& frame : frames)
        if (frame)
            if (framework::Document* doc = frame->GetActiveDocument())
                doc->UpdateAllViews(nullptr, 9, nullptr);
    services.progress.CloseProgressWindow();
    return true;
}

} // namespace ledgers
