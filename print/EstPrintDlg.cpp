// CEstPrintDlg: the print dialog.
#include "print/EstPrintDlg.h"

#include "data/PrintParamProfile.h"
#include "data/PrinterState.h"
#include "framework/core/Prompter.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "print/EstimateWindow.h"
#include "print/PDlgEditCtrl.h"
#include "print/PrintChkDlg.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/PrtParamPanel.h"
#include "print/model/PrintDialogLogic.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace print {

namespace {

// Carries one parameter block from the estimate window through the widgets and back. The
// constructor and build() create the controls, OnInitDialog fills them from m_block, and print or
// preview read them back into m_block before the dialog ends with a result code. Most groups
// belong to a PrtParamPanel; the printer details, the offsets and the buttons are made here. The
// selected printer lives in the window's services, so code that changes it must call
// RefreshPrinterInfo, which decides whether print and preview are offered. The tips depend on that
// decision and are rebuilt when it changes.
constexpr const char* kSystemData = "SYSTEMDATA";
constexpr QRgb kBackground = 0xFFEBFFFF; // RGB(235, 255, 255)

} // namespace

CEstPrintDlg::CEstPrintDlg(EstimateWindow& window, Request request, QWidget* parent)
    : PrtParamDialog(IDD, window, parent), m_request(std::move(request))
{
    setWindowTitle(QStringLiteral("印刷設定"));
    // The block is adjusted before any widget exists, so that OnInitDialog later shows the forced
    // values of a master file and GetParams starts from them.
    if (m_fileKind == framework::FileKind::Master)
        ForceMasterParams(m_block);
    build();
}

CEstPrintDlg::~CEstPrintDlg() = default;

// Creates and connects the controls but puts no parameter values into them; that is left to
// OnInitDialog. The control ids given here are more than labels: createTooltips finds its targets
// by id, and EnableControls decides by id what it may switch off.
void CEstPrintDlg::build()
{
    services::WindowServices& services = m_window.windowServices();
    const settings::EstSetData& est = m_window.settings();
    PrtParamPanel::Host host = panelHost();
    // The selection window is created at the very end of build(), after the panel that receives
    // these callbacks. Both callbacks therefore test the pointer, so that a call during
    // construction does nothing.
    host.kosyuSelectChanged = [this](bool on) {
        if (m_selectionWindow)
            m_selectionWindow->setVisible(on);
    };
    host.showSelection = [this] {
        if (m_selectionWindow)
            bringSelectionForward();
    };
    m_panel = new PrtParamPanel(PanelSpec::PrintDialog(), est, m_window.estimateTotal(), services.prompter,
                                std::move(host), this);
    // The panel itself is never laid out; only its groups are placed in the columns below. Qt
    // makes widgets in an installed layout children of the dialog, so hiding the panel does not
    // hide them, while a visible panel would lie over the dialog as a stray widget.
    m_panel->hide();

    auto* printerGroup = new QGroupBox(QStringLiteral("プリンター設定"), this);
    m_printerName = new QLabel(printerGroup);
    m_paperSize = new QLabel(printerGroup);
    m_paperOrient = new QLabel(printerGroup);
    m_printerSetup = new QPushButton(QStringLiteral("プリンター設定(&P)"), printerGroup);
    dialogs::setControlId(m_printerName, IDC_PRINTER_NAME);
    dialogs::setControlId(m_paperSize, IDC_PAPER_SIZE);
    dialogs::setControlId(m_paperOrient, IDC_PAPER_ORIENT);
    dialogs::setControlId(m_printerSetup, IDC_PRINTER_SETUP);
    {
        auto* l = new QGridLayout(printerGroup);
        l->addWidget(new QLabel(QStringLiteral("プリンター名"), printerGroup), 0, 0);
        l->addWidget(m_printerName, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("用紙サイズ"), printerGroup), 1, 0);
        l->addWidget(m_paperSize, 1, 1);
        l->addWidget(new QLabel(QStringLiteral("用紙の向き"), printerGroup), 2, 0);
        l->addWidget(m_paperOrient, 2, 1);
        l->addWidget(m_printerSetup, 3, 0, 1, 2);
    }

    auto* offsetGroup = new QGroupBox(QStringLiteral("印刷オフセット(1/10mm単位)"), this);
    m_offsetX = new QSpinBox(offsetGroup);
    m_offsetY = new QSpinBox(offsetGroup);
    for (QSpinBox* box : {m_offsetX, m_offsetY}) {
        // The unit is a tenth of a millimetre, so the range is -999.9 mm to 999.9 mm; an entry of
        // 125 moves the print by 12.5 mm.
        box->setRange(-9999, 9999);
        box->setAlignment(Qt::AlignRight);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    dialogs::setControlId(m_offsetX, IDC_OFFSET_X);
    dialogs::setControlId(m_offsetY, IDC_OFFSET_Y);
    {
        auto* l = new QGridLayout(offsetGroup);
        l->addWidget(dialogs::buddyLabel("横オフセット(&1)", m_offsetX), 0, 0);
        l->addWidget(m_offsetX, 0, 1);
        l->addWidget(dialogs::buddyLabel("縦オフセット(&2)", m_offsetY), 1, 0);
        l->addWidget(m_offsetY, 1, 1);
    }

    m_loadStandard = new QPushButton(QStringLiteral("標準設定を呼出"), this);
    m_saveStandard = new QPushButton(QStringLiteral("標準設定として保存"), this);
    m_print = new QPushButton(QStringLiteral("印刷"), this);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_preview = new QPushButton(QStringLiteral("印刷プレビュー"), this);
    dialogs::setControlId(m_loadStandard, IDC_LOAD_STANDARD);
    dialogs::setControlId(m_saveStandard, IDC_SAVE_STANDARD);
    dialogs::setControlId(m_print, IDC_PRINT);
    dialogs::setControlId(m_cancel, IDC_CANCEL);
    dialogs::setControlId(m_preview, IDC_PREVIEW);
    m_print->setDefault(true);
    m_print->setAutoDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(m_panel->rowGroup());
    left->addWidget(m_panel->typeGroup());
    left->addWidget(m_panel->lineGroup());
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_panel->pageNoGroup());
    middle->addWidget(m_panel->coverGroup());
    middle->addWidget(m_panel->rangeGroup());
    middle->addWidget(m_panel->copiesGroup());
    middle->addWidget(m_panel->kosyuGroup());
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(m_panel->amountGroup());
    auto* standard = new QHBoxLayout;
    standard->addWidget(m_loadStandard);
    standard->addWidget(m_saveStandard);
    right->addLayout(standard);
    right->addWidget(printerGroup);
    right->addWidget(offsetGroup);
    right->addWidget(m_panel->formGroup());
    right->addWidget(m_panel->fitCheck());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(dialogs::buttonRow({m_print, m_cancel}, {m_preview}));

    connect(m_print, &QPushButton::clicked, this, [this] { onPrint(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { onPreview(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_printerSetup, &QPushButton::clicked, this, [this] { onPrinterSetup(); });
    connect(m_saveStandard, &QPushButton::clicked, this, [this] { onSaveStandard(); });
    connect(m_loadStandard, &QPushButton::clicked, this, [this] { onLoadStandard(); });

    // The selection window: a copy of the estimate's covers and work types with their marks.
    createSelectionWindow(selectionOptions(m_request.origin, m_request.kosyuId));
}

bool CEstPrintDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(pal);
    const settings::EstSetData& est = m_window.settings();

    // This must precede SetParams: that method unchecks the fit box when it finds it disabled.
    // With a form of user size the option is thus off both in the block and on the screen.
    if (est.FormSize == estdata::kPaperUser) {
        m_block.FitToPaper = 0;
        m_panel->fitCheck()->setEnabled(false);
    }
    RefreshPrinterInfo();
    SetParams(m_block);
    m_panel->UpdateTotals();
    const bool simple = applySimpleMode();

    offerStartCovers();
    m_panel->ApplyEnabling();
    // The callback from build() handles later changes of the check box; the state loaded from the
    // parameters is applied to the window here.
    m_selectionWindow->setVisible(m_panel->kosyuSelectCheck()->isChecked());

    setWindowTitle(QString::fromStdString(PrintDialogTitle(m_fileKind, m_request.preview, simple, est.Code,
                                                           est.Name, m_request.workTypeCaption)));
    // In preview mode the print button takes over the preview's caption and the separate preview
    // button goes away. The dialog then ends with ResultPrint, and the caller has to read that
    // together with the request's preview flag.
    if (m_request.preview) {
        m_print->setText(QStringLiteral("印刷プレビュー"));
        m_preview->hide();
    }
    // A master file cannot change these groups. Qt keeps the children of a disabled group box
    // disabled even if code enables one of them singly, so it is enough to switch off the groups.
    if (m_fileKind == framework::FileKind::Master)
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_panel->rowGroup(), m_panel->typeGroup(), m_panel->lineGroup(),
                                             m_panel->coverGroup(), m_panel->amountGroup()})
            w->setEnabled(false);
    m_panel->ApplyEnabling();
    // This comes after RefreshPrinterInfo and the enabling steps, because RefreshPrinterInfo for
    // one enables the copies field, which would undo the read-only state if it ran later.
    if (m_window.readOnly())
        EnableControls(false);
    createTooltips();
    return true;
}

// Shows a block without storing it in m_block. A disabled fit box ends up unchecked whatever the
// block says: standard settings with FitToPaper set do not turn it on for a form of user size.
void CEstPrintDlg::SetParams(const settings::PrtParamData& params)
{
    m_panel->SetParams(params);
    m_offsetX->setValue(params.PrintOffsetX);
    m_offsetY->setValue(params.PrintOffsetY);
    if (!m_panel->fitCheck()->isEnabled())
        m_panel->fitCheck()->setChecked(false);
}

// Works on a copy and assigns it only at the end, so the caller's block is unchanged when the
// panel refuses the input. Starting from the caller's values also keeps the fields that have no
// control here.
bool CEstPrintDlg::GetParams(settings::PrtParamData& params)
{
    settings::PrtParamData p = params;
    if (!m_panel->GetParams(p))
        return false;
    p.PrintOffsetX = m_offsetX->value();
    p.PrintOffsetY = m_offsetY->value();
    // Origin and work type come from the request, not from the widgets. Values that arrived with
    // loaded standard settings are therefore replaced before a block leaves the dialog.
    p.PrtOrigin = m_request.origin;
    p.KosyuID = static_cast<std::int32_t>(m_request.kosyuId);
    params = p;
    return true;
}

void CEstPrintDlg::EnableControls(bool enable)
{
    // The search also returns descendants that sit in other windows, such as the selection window;
    // the window() test leaves those alone. Group boxes are switched by type because they need not
    // carry an id, while controls outside a group are reached through their id. Print, preview and
    // cancel stay as they are, so a read-only estimate can still be printed.
    for (QWidget* w : findChildren<QWidget*>()) {
        const int id = dialogs::controlId(w);
        if (w == m_selectionWindow.get() || w->window() != this || id == IDC_PREVIEW || id == IDC_PRINT ||
            id == IDC_CANCEL)
            continue;
        if (qobject_cast<QGroupBox*>(w) || id != 0)
            w->setEnabled(enable);
    }
}

// A printer counts as usable when one is selected and its device name is in the catalog. With no
// selection the answer is false without a message, even if tell is set; the message box is for a
// selected printer that is not in the catalog.
bool CEstPrintDlg::printerUsable(bool tell)
{
    estdata::PrinterState& printers = m_window.windowServices().printers;
    const std::optional<estdata::PrinterSettings>& p = printers.currentPrinter();
    if (!p)
        return false;
    if (PrinterExists(printers.catalog(), p->device))
        return true;
    if (tell)
        m_window.windowServices().prompter.MessageBox(
            platform::Format(
                "現在選択されているプリンター(%s)は使用できません。\nプリンターの設定を行ってください。",
                p->device.c_str()),
            "プリンターの設定", framework::MB_OK | framework::MB_ICONWARNING);
    return false;
}

// Ends in one of three states: no printer selected, a selected printer that is not usable, or a
// usable one. The first two block print and preview with a text that names the cause; the third
// fills the labels and lifts the block.
void CEstPrintDlg::RefreshPrinterInfo()
{
    services::WindowServices& services = m_window.windowServices();
    estdata::PrinterState& printers = services.printers;
    printers.UpdatePrinterMetrics();
    // This is a copy, since the paper fields may be changed below and handed back through
    // SelectPrinter.
    std::optional<estdata::PrinterSettings> p = printers.currentPrinter();
    if (!p) {
        m_printerName->setText(QStringLiteral("(なし)"));
        blockPrinting("通常使うプリンターが設定されていないため、印刷もプレビューもできません。\n"
                      "[プリンター設定]でプリンターを選んでください。");
        return;
    }
    // Passing true makes the check show its message box, so a refresh with an unusable printer
    // interrupts the user as well as disabling the buttons.
    if (!printerUsable(true)) {
        m_printerName->setText(QString::fromStdString(p->device));
        blockPrinting(platform::Format("プリンター(%s)が使用できないため、印刷もプレビューもできません。\n"
                                       "[プリンター設定]でプリンターを選んでください。",
                                       p->device.c_str()));
        return;
    }
    if (m_window.settings().FormSize == estdata::kPaperUser) {
        // The dedicated continuous-paper printer takes the user size of its stationery (a value never
        // set, 2, counts as on; the dialog writes nothing to the profile on its own).
        const int adjust = services.profile.GetProfileInt(kSystemData, "NECPR201DATASET", 2);
        // A search that may only match at position 0 is a prefix test: "NEC PC-PR201 A" passes,
        // "Old NEC PC-PR201" does not. A stored 0 turns the adjustment off; 1 and the default 2
        // leave it on.
        if (adjust != 0 && p->device.rfind("NEC PC-PR201", 0) == 0 &&
            m_fileKind == framework::FileKind::Estimate) {
            p->paperSize = estdata::kPaperUser;
            p->paperLength = 1778;
            p->paperWidth = 3708;
            // The changed copy has no effect until it is selected. The metrics were updated before
            // the paper size changed, so they have to be updated a second time.
            printers.SelectPrinter(p);
            printers.UpdatePrinterMetrics();
        }
    }
    m_printerName->setText(QString::fromStdString(p->device));
    m_paperSize->setText(QString::fromStdString(PrinterPaperName(*p)));
    m_paperOrient->setText(p->orientation == 1 ? QStringLiteral("縦") : QStringLiteral("横"));
    m_panel->copiesField()->setEnabled(true);
    blockPrinting({});
}

// The reason text is also the state: empty means that print and preview are offered. Tips are
// rebuilt only when the text differs, so the first refresh with a usable printer (empty to empty)
// builds none and leaves that to the end of OnInitDialog.
void CEstPrintDlg::blockPrinting(const std::string& reason)
{
    const bool changed = reason != m_printBlocked;
    m_printBlocked = reason;
    m_print->setEnabled(reason.empty());
    m_preview->setEnabled(reason.empty());
    if (changed)
        createTooltips(); // the help tips again where the buttons work, else the reason
}

// Overwrites the tips of the two buttons, so it has to run after the help tips are set. With an
// empty reason it leaves those in place.
void CEstPrintDlg::showBlockedReason()
{
    if (m_printBlocked.empty())
        return;
    const QString reason = QString::fromStdString(m_printBlocked);
    for (QPushButton* button : {m_print, m_preview}) {
        button->setToolTip(reason);
        button->setStatusTip(reason);
    }
}

bool CEstPrintDlg::confirmPrint(bool preview)
{
    services::WindowServices& services = m_window.windowServices();
    // A missing entry counts as 1, which means ask. With another value the question is skipped for
    // print and preview alike.
    if (services.profile.GetProfileInt(kSystemData, "Print_Check", 1) != 1)
        return true;
    if (preview) {
        // The preview shows the page as the printer would print it: it asks only when the printer's
        // paper or orientation is not the one the form's pages are laid out for, where the page would
        // be cut.
        const std::optional<estdata::PrinterSettings>& printer = services.printers.currentPrinter();
        const settings::EstSetData& est = m_window.settings();
        const estdata::FormSheet sheet = estdata::FormSheetOf(est);
        // With no printer there is nothing to compare, so the preview goes ahead unasked, as it
        // does when paper and orientation match. A portrait form on a printer set to landscape,
        // for instance, leads to the question below.
        if (!printer || PrinterFitsForm(*printer, sheet.paperSize, sheet.orientation))
            return true;
    }
    CPrintChkDlg check(services.settings.Sys().Option.ShowToolTip == 1, this);
    return check.exec() == QDialog::Accepted;
}

// Each step can stop the print and leave the dialog open: first the question, then the panel's
// input, last the printer. m_block is written only if the input is accepted, and the caller sees
// ResultPrint only when all three have passed.
void CEstPrintDlg::onPrint()
{
    if (!confirmPrint(m_request.preview))
        return;
    if (!GetParams(m_block))
        return;
    // Asked again at the click, because the printer selection is shared through the services and
    // may differ from what the last refresh found.
    if (!printerUsable(true))
        return;
    m_selectionWindow->hide();
    done(ResultPrint);
}

// Asks as a preview whatever the request says, whereas onPrint passes on the request's mode. The
// distinct result code lets the caller tell this button from print.
void CEstPrintDlg::onPreview()
{
    if (!confirmPrint(true))
        return;
    if (!GetParams(m_block))
        return;
    m_selectionWindow->hide();
    hide();
    done(ResultPreview);
}

// Takes copies and collation on a round trip: from the panel into the printer settings, through
// the printer setup, and back into the panel. Without a usable printer it reports that and changes
// nothing.
void CEstPrintDlg::onPrinterSetup()
{
    services::WindowServices& services = m_window.windowServices();
    estdata::PrinterState& printers = services.printers;
    // The panel is read into a scratch block, so m_block keeps its values until print or preview
    // is accepted.
    settings::PrtParamData scratch = m_block;
    m_panel->GetParams(scratch);
    std::optional<estdata::PrinterSettings> p = printers.usablePrinter();
    if (!p) {
        services.prompter.MessageBox("使用可能なプリンターが見つかりませんでした", "プリンターエラー",
                                     framework::MB_OK | framework::MB_ICONWARNING);
        return;
    }
    p->copies = scratch.PrintCnt;
    p->collate = scratch.Collate;
    printers.SelectPrinter(p);
    printers.PrinterSetup();
    // Setup may have chosen another printer, so labels, block and tips are brought up to date
    // before the copies are taken back.
    RefreshPrinterInfo();
    if (const std::optional<estdata::PrinterSettings>& now = printers.currentPrinter()) {
        // Brings the printer's count into the range 1 to 32767: 0 becomes 1 and 40000 becomes
        // 32767.
        m_panel->copiesField()->setValue(std::clamp(now->copies, 1, 32767));
        m_panel->collateCheck()->setChecked(now->collate != 0);
    }
}

// Input the panel refuses saves nothing. Otherwise the same block goes to two places that must
// agree: the system settings, from which onLoadStandard reads, and the profile. m_block is not
// changed by saving.
void CEstPrintDlg::onSaveStandard()
{
    settings::PrtParamData scratch = m_block;
    if (!GetParams(scratch))
        return;
    services::WindowServices& services = m_window.windowServices();
    services.settings.Modify(
        [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Est.PrintParam = scratch; });
    estdata::WritePrintParams(services.profile, scratch, "見積");
}

// Replaces what the widgets show; m_block follows only when print or preview reads them. Loading
// may bring in values that simple mode does not allow, so the mode is applied again, and the
// totals are updated last from the final values.
void CEstPrintDlg::onLoadStandard()
{
    SetParams(m_window.windowServices().settings.Sys().Est.PrintParam);
    m_panel->ApplySimpleMode(m_panel->simpleMode());
    m_panel->UpdateTotals();
}

// Only 1 counts as on: 1 becomes 0, while 0 or another value becomes 1. The default is the same 1
// that confirmPrint uses, so the first toggle without an entry writes 0.
void CEstPrintDlg::togglePrintCheck()
{
    platform::Profile& profile = m_window.windowServices().profile;
    const int now = profile.GetProfileInt(kSystemData, "Print_Check", 1);
    profile.WriteProfileInt(kSystemData, "Print_Check", now == 1 ? 0 : 1);
}

void CEstPrintDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The window menu of a Linux window manager takes no items: the check is offered here.
    if (m_request.preview) {
        CDialogX::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* check = menu.addAction(QStringLiteral("印刷前のチェックを表示(&C)"));
    check->setData(ID_PRINT_CHECK);
    check->setCheckable(true);
    check->setChecked(m_window.windowServices().profile.GetProfileInt(kSystemData, "Print_Check", 1) == 1);
    // exec() returns the chosen action, or null when the menu is dismissed. The menu is built anew
    // for each call, so the check mark comes from the profile and the toggle has to be written
    // there.
    if (menu.exec(event->globalPos()) == check)
        togglePrintCheck();
}

// Can be called repeatedly: at the end of OnInitDialog and whenever blockPrinting changes the
// reason. Each run sets the help tips anew, and then a blocking reason, if there is one, replaces
// those of print and preview.
void CEstPrintDlg::createTooltips()
{
    const bool show = m_window.windowServices().settings.Sys().Option.ShowToolTip == 1;
    const auto c = [this](int id) { return dialogs::findControl(this, id); };
    std::vector<dialogs::Tip> tips{
        {this, "各種印刷(プレビュー)の設定を行って見積書(原本)を印刷します。"},
        {c(1243), "見積書の1行全てを印刷します。\n通常印刷ではここを選択しておく"},
        {c(1455), "数量・単位・単価を印刷するかしないかを設定します。\n数量・単位・単価が入っている行でもここ"
                  "でチェック"
                  "をしていないと印刷されません"},
        {c(1220), "・チェック時 - 入力されている数量が印刷されます。\n・空白時 - "
                  "数量が入力されていても印刷されません。"},
        {c(1223), "・チェック時 - 入力されている単位が印刷されます。\n・空白時 - "
                  "単位が入力されていても印刷されません。"},
        {c(1458), "・チェック時 - 入力されている単価が印刷されます。\n・空白時 - "
                  "単価が入力されていても印刷されません。"},
        {c(1226), "見積書を印刷後に原価書を印刷します。"},
        {c(1228), "見積書を印刷します。"},
        {c(1461), "原価書を印刷します。"},
        {c(1540), "｢工種別設定｣内の｢印刷行設定｣の設定により行の印刷判定をします。"},
        {c(1541), "金額が入っている行及び、｢特殊設定｣の｢注釈行｣が設定されている行だけを印刷し不要行は詰めて印"
                  "刷されます\n"
                  "｢簡易見積モード｣の場合は選択できません。"},
        {c(1542), "全ての行を印刷します。\n空白行も空白行として行を空けて印刷します"},
        {c(1249), "・チェック時 - ページ数を印刷します。\n・空白時 - ページ数は印刷しません。"},
        {c(1459), "ページ番号の先頭番号を入力します"},
        {c(1250), "・チェック時 - 印刷されてくる順にページ数を印刷します。\n・空白時 - "
                  "見積書(原本)のページ数を印刷します。"},
        {c(1592), "・チェック時 - 表紙も印刷します。\n・空白時 - 表紙は印刷しません。"},
        {c(1589), "見積書表紙を印刷します。\n｢表紙を印刷する｣がチェックされてない場合は選択できません。"},
        {c(1590), "請求書表紙を印刷します。\n｢表紙を印刷する｣がチェックされてない場合は選択できません。"},
        {c(1244), "入力されている全部のページを印刷対象にします。"},
        {c(1245), "指定範囲のページを印刷対象にします。ページ範囲を設定します。"},
        {c(1246), "印刷開始ページ数を入力します。"},
        {c(1087), "印刷終了ページ数を入力します。\n※｢頁から｣のページ数は｢頁まで｣のページ数と同じか、小さいペ"
                  "ージ数を入力して"
                  "ください。\n実際に印刷(プレビュー)されるページは他の設定により変化します。"},
        {c(1248), "印刷部数を入力します。"},
        {c(1247),
         "・チェック時 - "
         "｢印刷工種選択｣ダイアログで選択されている工種のみ印刷対象にします。\n｢印刷工種選択｣ダイアログ"
         "ボックスでの工種の選択が必要です。\n・空白時 - "
         "全ての工種を印刷対象にします。\n※実際に印刷(プレビュー)"
         "されるページは他の設定により変化します。"},
        {c(1265), "｢印刷工種選択｣ダイアログボックスが表示されます。"},
        {c(1595), "・チェック時 - 見積書全体からの値引を印刷します。\n値引金額を入力します。\n・空白時 - "
                  "値引は印刷しません。"},
        {c(1537), "値引金額を入力します。"},
        {c(1536), "・チェック時 - 消費税を印刷します。｢税額｣欄に金額が表示されます。\n・空白時 - "
                  "消費税は印刷されません。\n"
                  "税率は[ツール]→[見積書の設定]の[基本設定]にある[税率]で変更出来ます。"},
        {c(1593), "消費税金額が表示されます"},
        {c(1594), "見積金額から値引金額を減算し消費税額を加算した金額が表示されます。"},
        {c(1574), "現在の印刷設定を破棄して標準設定に戻します。"},
        {c(1543), "現在の印刷設定を標準設定として保存します。\n以後の印刷設定で現在の設定が最初に表示されるよ"
                  "うになりま"
                  "す。"},
        {c(1251), "印刷に使用するプリンター名が表示されます。"},
        {c(1252), "印刷する用紙サイズが表示されます。"},
        {c(1253), "印刷する用紙の向きが表示されます。"},
        {c(1239), "｢プリンターの設定｣ダイアログボックスが表示されます。プリンターの種類、用紙のサイズ、用紙の"
                  "向き等が設定で"
                  "きます。"},
        {c(1551), "横方向に印刷位置をオフセットする量を10分の1ミリ単位で入力します。"},
        {c(1552), "縦方向に印刷位置をオフセットする量を10分の1ミリ単位で入力します。"},
        {c(1558), "印刷フォーム名が表示されます。"},
        {c(1559), "印刷フォームのサイズが表示されます。"},
        {c(1560), "印刷フォームの向きが表示されます。"},
        {c(1586),
         "・チェック時 - 印刷用紙のサイズにフォームが合うように拡大縮小して印刷されるようになります。\n"
         "・空白時 - 通常の印刷をします。"},
        {c(1761), m_request.preview ? "印刷プリビューを表示します" : "印刷を開始します"},
        {c(1762), "キャンセルします"},
        {c(1760), "印刷プリビューを表示します"},
    };
    // Tips are set one at a time so that an id without a control in this dialog, for which the
    // lookup gives null, is passed over.
    for (const dialogs::Tip& tip : tips)
        if (tip.tool)
            dialogs::setToolTips(show, {tip});
    // Removes a reason left from an earlier block; otherwise the status tip would still tell of a
    // printer problem after a usable printer was chosen.
    for (QPushButton* button : {m_print, m_preview})
        button->setStatusTip({});
    // A disabled print or preview says why, whether help tips are shown or not.
    showBlockedReason();
}

} // namespace print
