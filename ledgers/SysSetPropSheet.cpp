/*
 * Builds the tabbed settings dialog around a session that owns the working copy of the settings,
 * and gives the pages their shared helpers. The constructor adds pages to the session, the tab bar
 * and the stack in one order, so an index means the same page in all three. A tab change is put to
 * the session first, and the stack follows when the session agrees. The session starts in
 * OnInitDialog; showPage and accept run that themselves if it has not happened yet. OK closes the
 * dialog when the session confirms.
 */
#include "ledgers/SysSetPropSheet.h"

#include "framework/core/Prompter.h"
#include "ledgers/AutoRoundPage.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/MyPropertyPage4.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/MyPropertyPage6.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace ledgers {

namespace {

constexpr const char* kPageLines = "[基本設定] - 基本的な設定ができます\n"
                                   "[単価自動丸め設定] - 自動的に単価を丸める場合の設定をします、"
                                   "掛率計算時にもここの設定が使用できます。\n"
                                   "[数量自動丸め設定] - 自動的に数量を丸める場合の設定をします、"
                                   "掛率計算時にもここの設定が使用できます。\n"
                                   "[社名設定] - 見積書の下側及び表紙に印刷される社名等を設定します、"
                                   "複数設定が可能です。\n"
                                   "[印刷設定] - 印刷時の各種設定ができます。\n"
                                   "[各種動作設定] - 各種設定ができます。";

QString sheetTip(SheetMode mode)
{
    if (mode == SheetMode::System)
        return QString::fromUtf8("見積書を新規作成したときには[システム基本設定]の設定で作成されます。\n\n") +
               QString::fromUtf8(kPageLines);
    return QString::fromUtf8("現在の見積書(原本)の設定をします、[システム基本設定]は見積書(原本)を閉じた状態"
                             "で行います。\n\n") +
           QString::fromUtf8(kPageLines) +
           QString::fromUtf8(
               "\n\n※[＊]印が付いている項目は、現在の見積書(原本)だけではなく、全ての見積書(原本)"
               "に適用されます。");
}

} // namespace

CSysSetPropSheet::CSysSetPropSheet(services::WindowServices& services, Options options,
                                   settings::SysSetData work, QWidget* parent)
    : CDialogX(0, parent), m_services(services), m_options(options), m_session(options.mode, std::move(work)),
      m_tabs(new QTabBar(this)), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SysSetPropSheet"));
    if (options.mode == SheetMode::System) {
        setWindowTitle(QStringLiteral("システム基本設定"));
    } else {
        // The constructor's work argument has been moved into the session by now, so the name must
        // be read from there.
        const QString name = QString::fromStdString(m_session.work().Est.Name);
        setWindowTitle(
            (options.master ? QStringLiteral("原本別設定(%1)") : QStringLiteral("見積書別設定(%1)"))
                .arg(name));
    }
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->setExpanding(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSysSetPropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSysSetPropSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    layout->addWidget(buttons);

    // With noPages the six page pointers stay null, and basicPage() and its siblings return null.
    if (!options.noPages) {
        m_page1 = new CMyPropertyPage1(*this);
        m_page2 = new AutoRoundPage(*this, AutoRoundPage::Kind::UnitPrice);
        m_page3 = new AutoRoundPage(*this, AutoRoundPage::Kind::Quantity);
        m_page4 = new CMyPropertyPage4(*this);
        m_page5 = new CMyPropertyPage5(*this);
        m_page6 = new CMyPropertyPage6(*this);
        // The casts give the braced list one element type; the page classes differ, so the loop
        // could not deduce it otherwise.
        for (SheetPage* page : {static_cast<SheetPage*>(m_page1), static_cast<SheetPage*>(m_page2),
                                static_cast<SheetPage*>(m_page3), static_cast<SheetPage*>(m_page4),
                                static_cast<SheetPage*>(m_page5), static_cast<SheetPage*>(m_page6)})
            addPage(page);
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_started || index == m_session.currentPage())
            return;
        if (!m_session.ShowPage(index)) {
            // The bar has already moved when the signal arrives, and moving it back would emit
            // currentChanged again, hence the blocker. If page 0 refuses a click on tab 3, the bar
            // goes from 3 back to 0 and the stack has not moved.
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_session.currentPage());
            return;
        }
        m_stack->setCurrentIndex(index);
    });
    if (m_services.settings.Sys().Option.ShowToolTip == 1)
        setToolTip(sheetTip(options.mode));
    resize(760, 600);
}

CSysSetPropSheet::~CSysSetPropSheet() = default;

void CSysSetPropSheet::addPage(SheetPage* page)
{
    m_session.AddPage(page);
    m_tabs->addTab(page->title());
    // Pages are created without a parent; the stack becomes their parent here and deletes them.
    m_stack->addWidget(page);
}

bool CSysSetPropSheet::OnInitDialog()
{
    CDialogX::OnInitDialog();
    // A second call must not start the session again or throw the stack back to page 0, for
    // instance after showPage has turned to another page.
    if (!m_started) {
        m_started = true;
        m_session.Start();
        m_stack->setCurrentIndex(0);
    }
    return true;
}

bool CSysSetPropSheet::showPage(int index)
{
    // Until the start the tab handler drops changes, so the bar would move without the session or
    // the stack.
    if (!m_started)
        OnInitDialog();
    m_tabs->setCurrentIndex(index);
    return m_session.currentPage() == index;
}

void CSysSetPropSheet::accept()
{
    if (!m_started)
        OnInitDialog();
    if (!m_session.Confirm())
        return;
    CDialogX::accept();
}

// --- SheetPage ---

SheetPage::SheetPage(CSysSetPropSheet& sheet, const char* title)
    : QWidget(nullptr), m_sheet(sheet), m_title(QString::fromUtf8(title))
{
}

services::WindowServices& SheetPage::services() const
{
    return m_sheet.windowServices();
}

SheetMode SheetPage::mode() const
{
    return m_sheet.options().mode;
}

bool SheetPage::showToolTips() const
{
    return services().settings.Sys().Option.ShowToolTip == 1;
}

// Switches the page's direct children; Qt disables their descendants with them. With ReadOnly at 0
// it enables those children too, so a page that keeps single controls disabled has to do that
// after this call.
void SheetPage::applyReadOnly(const settings::SysSetData& work)
{
    if (mode() != SheetMode::Estimate)
        return;
    const bool enabled = work.Est.ReadOnly == 0;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

int SheetPage::message(const std::string& text, const std::string& caption, unsigned style) const
{
    return services().prompter.MessageBox(text, caption, style);
}

CSysSetPropSheet* FindOpenSheet(const QObject& parent)
{
    for (QDialog* dialog : parent.findChildren<QDialog*>())
        if (auto* sheet = dynamic_cast<CSysSetPropSheet*>(dialog))
            return sheet;
    return nullptr;
}

} // namespace ledgers
