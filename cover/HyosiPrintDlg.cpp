// CHyosiPrintDlg: the print settings of a cover sheet.
#include "cover/HyosiPrintDlg.h"

#include "data/PrinterState.h"
#include "framework/core/Prompter.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "print/EstimateWindow.h"
#include "print/PrintChkDlg.h"
#include "print/model/PageComposer.h"
#include "print/model/PrintDialogLogic.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cover {

namespace {

// Takes the offsets and the fit-to-paper choice for one cover sheet and ends with a result code
// for print, preview or cancel. The constructor builds the controls, shows the current printer,
// loads the parameters into the controls and locks the fields when the window is read-only. The
// print and preview handlers read the controls back into m_block before they close the dialog; the
// output itself is left to the caller. The printer is not part of m_block: it belongs to the
// window's shared PrinterState, so cancel does not undo a printer set-up.
constexpr const char* kSystemData = "SYSTEMDATA";
constexpr const char* kPrintCheck = "Print_Check";

// A framed label for a value that is filled in later. Its id also makes it one of the controls
// that the read-only pass in the constructor disables.
QLabel* sunkenLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(140);
    dialogs::setControlId(label, id);
    return label;
}

QLabel* staticLabel(const char* text, QWidget* parent, int id)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    dialogs::setControlId(label, id);
    return label;
}

} // namespace

// A mode other than PreviewMode counts as PrintMode, so 5 gives PrintMode. build() has to run
// first, because the calls after it write to the widgets it creates.
CHyosiPrintDlg::CHyosiPrintDlg(print::EstimateWindow& window, int mode, const settings::PrtParamData& block,
                               QWidget* parent)
    : QDialog(parent), m_window(window), m_mode(mode == PreviewMode ? PreviewMode : PrintMode), m_block(block)
{
    build();
    UpdatePrinterInfo();
    SetDialogValues(m_block);
    // Set whatever the passed block said. GetDialogValues does not touch this field, so it is
    // still there in block() when the dialog closes.
    m_block.PrtOrigin = print::kPrintOriginCover;

    // The paper the cover is laid out and printed on: the form's, the continuous stationery's own on its
    // group (the layout row of cover::MasterRowName).
    const settings::EstSetData& est = m_window.settings();
    const estdata::FormSheet sheet = estdata::FormSheetOf(est);
    m_formSize->setText(QString::fromStdString(print::FormSizeName(sheet.paperSize)));
    m_formOrient->setText(QString::fromStdString(print::FormOrientationName(sheet.orientation)));
    m_formName->setText(QString::fromStdString(est.DefFormGrpName));

    // The caption is put together from left to right: print mode for an estimate with AllPrint 1,
    // code A1 and name X gives "表紙印刷設定 :簡易 [A1]:X".
    std::string caption = "表紙";
    caption += m_mode == PreviewMode ? "印刷ﾌﾟﾚﾋﾞｭｰ設定 " : "印刷設定 ";
    if (m_window.fileKind() == framework::FileKind::Estimate && est.AllPrint == 1)
        caption += ":簡易 ";
    caption += platform::Format("[%s]:%s", est.Code.c_str(), est.Name.c_str());
    setWindowTitle(QString::fromStdString(caption));

    // The print button takes over the preview here, so the separate preview button is hidden. It
    // still closes with ResultPrint, and the caller needs mode() to tell the two apart.
    if (m_mode == PreviewMode) {
        m_print->setText(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"));
        m_preview->hide();
    }
    // A missing entry reads as 1, so the check is on until it is switched off; a stored value
    // other than 1 means off.
    m_printCheck = m_window.windowServices().profile.GetProfileInt(kSystemData, kPrintCheck, 1) == 1;

    // A read-only file can still be printed, previewed or cancelled, but its settings cannot be
    // changed. The pass needs the finished widget tree, as it goes through the dialog's
    // descendants.
    if (m_window.readOnly())
        for (QWidget* w : findChildren<QWidget*>()) {
            const int id = dialogs::controlId(w);
            if (id == IDC_PREVIEW || id == IDC_PRINT || id == IDC_CANCEL)
                continue;
            // Disabling a group box disables what is inside it, including the printer set-up
            // button. Widgets with id 0, such as the inner parts of the spin boxes, need no
            // handling of their own.
            if (qobject_cast<QGroupBox*>(w) || id != 0)
                w->setEnabled(false);
        }
    createTooltips();
}

CHyosiPrintDlg::~CHyosiPrintDlg() = default;

void CHyosiPrintDlg::build()
{
    auto* formGroup = new QGroupBox(QStringLiteral("ﾌｫｰﾑ設定"), this);
    m_formName = sunkenLabel(formGroup, IDC_FORM_NAME);
    m_formSize = sunkenLabel(formGroup, IDC_FORM_SIZE);
    m_formOrient = sunkenLabel(formGroup, IDC_FORM_ORIENT);
    m_fit = new QCheckBox(QStringLiteral("用紙のｻｲｽﾞに合せて拡大縮小する"), formGroup);
    dialogs::setControlId(m_fit, IDC_FIT);
    {
        auto* l = new QGridLayout(formGroup);
        l->addWidget(staticLabel("ﾌｫｰﾑ名", formGroup, 1766), 0, 0);
        l->addWidget(m_formName, 0, 1);
        l->addWidget(staticLabel("ﾌｫｰﾑｻｲｽﾞ", formGroup, 1767), 1, 0);
        l->addWidget(m_formSize, 1, 1);
        l->addWidget(staticLabel("ﾌｫｰﾑの向き", formGroup, 1768), 2, 0);
        l->addWidget(m_formOrient, 2, 1);
        l->addWidget(m_fit, 3, 0, 1, 2);
    }

    auto* printerGroup = new QGroupBox(QStringLiteral("ﾌﾟﾘﾝﾀｰ設定"), this);
    m_printerName = sunkenLabel(printerGroup, IDC_PRINTER_NAME);
    m_paperSize = sunkenLabel(printerGroup, IDC_PAPER_SIZE);
    m_paperOrient = sunkenLabel(printerGroup, IDC_PAPER_ORIENT);
    m_printerSetup = new QPushButton(QStringLiteral("ﾌﾟﾘﾝﾀｰの設定(&P)"), printerGroup);
    dialogs::setControlId(m_printerSetup, IDC_PRINTER_SETUP);
    {
        auto* l = new QGridLayout(printerGroup);
        l->addWidget(staticLabel("ﾌﾟﾘﾝﾀｰ名", printerGroup, 1763), 0, 0);
        l->addWidget(m_printerName, 0, 1);
        l->addWidget(staticLabel("用紙ｻｲｽﾞ", printerGroup, 1764), 1, 0);
        l->addWidget(m_paperSize, 1, 1);
        l->addWidget(staticLabel("用紙の向き", printerGroup, 1765), 2, 0);
        l->addWidget(m_paperOrient, 2, 1);
        l->addWidget(m_printerSetup, 3, 0, 1, 2);
    }

    auto* offsetGroup = new QGroupBox(QStringLiteral("印刷ｵﾌｾｯﾄ(1/10mm単位)"), this);
    m_offsetX = new QSpinBox(offsetGroup);
    m_offsetY = new QSpinBox(offsetGroup);
    for (QSpinBox* box : {m_offsetX, m_offsetY}) {
        // In tenths of a millimetre this is -999.9 to 999.9 mm; 25 means 2.5 mm. QSpinBox clamps
        // values set from code too, so a stored 12000 would show, and be read back, as 9999.
        box->setRange(-9999, 9999);
        box->setAlignment(Qt::AlignRight);
        // Numbers only: the input method stays closed in the field.
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    dialogs::setControlId(m_offsetX, IDC_OFFSET_X);
    dialogs::setControlId(m_offsetY, IDC_OFFSET_Y);
    {
        auto* l = new QGridLayout(offsetGroup);
        l->addWidget(dialogs::buddyLabel("横ｵﾌｾｯﾄ(&1)", m_offsetX), 0, 0);
        l->addWidget(m_offsetX, 0, 1);
        l->addWidget(dialogs::buddyLabel("縦ｵﾌｾｯﾄ(&2)", m_offsetY), 1, 0);
        l->addWidget(m_offsetY, 1, 1);
    }

    m_print = new QPushButton(QStringLiteral("印刷"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_preview = new QPushButton(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), this);
    dialogs::setControlId(m_print, IDC_PRINT);
    dialogs::setControlId(m_cancel, IDC_CANCEL);
    dialogs::setControlId(m_preview, IDC_PREVIEW);
    m_print->setDefault(true);
    m_print->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formGroup);
    layout->addWidget(printerGroup);
    layout->addWidget(offsetGroup);
    layout->addLayout(dialogs::buttonRow({m_print, m_cancel}, {m_preview}));

    connect(m_print, &QPushButton::clicked, this, [this] { onPrint(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { onPreview(); });
    // Goes through the virtual reject(), so the button and the Esc key end with the same result
    // code.
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_printerSetup, &QPushButton::clicked, this, [this] { onPrinterSetup(); });
}

// Needs both a current printer and its device name in the catalog: settings that name a printer
// the catalog does not have count as unusable.
bool CHyosiPrintDlg::printerUsable() const
{
    const estdata::PrinterState& printers = m_window.windowServices().printers;
    const std::optional<estdata::PrinterSettings>& p = printers.currentPrinter();
    return p && print::PrinterExists(printers.catalog(), p->device);
}

// Called at the start and after each printer set-up. Preview depends on a usable printer just as
// print does, so both buttons follow the same test.
void CHyosiPrintDlg::UpdatePrinterInfo()
{
    estdata::PrinterState& printers = m_window.windowServices().printers;
    printers.UpdatePrinterMetrics();
    const bool usable = printerUsable();
    m_print->setEnabled(usable);
    m_preview->setEnabled(usable);
    if (!usable)
        return; // the texts stay as they are
    // The optional may be dereferenced only because printerUsable() was true, which includes that
    // a current printer is set. Keep this below the early return.
    const estdata::PrinterSettings& p = *printers.currentPrinter();
    m_printerName->setText(QString::fromStdString(p.device));
    m_paperSize->setText(QString::fromStdString(print::PrinterPaperName(p)));
    // Orientation 1 is shown as portrait and every other value as landscape.
    m_paperOrient->setText(p.orientation == 1 ? QStringLiteral("縦") : QStringLiteral("横"));
}

void CHyosiPrintDlg::SetDialogValues(const settings::PrtParamData& block)
{
    m_offsetX->setValue(block.PrintOffsetX);
    m_offsetY->setValue(block.PrintOffsetY);
    // A non-zero value checks the box, but GetDialogValues writes back only 0 or 1: a stored 5
    // returns as 1.
    m_fit->setChecked(block.FitToPaper != 0);
}

// Writes only the fields below and leaves the rest of block alone. It returns true in all cases,
// so the tests in onPrint and onPreview do not stop anything at present.
bool CHyosiPrintDlg::GetDialogValues(settings::PrtParamData& block) const
{
    block.Discount.clear();
    block.PrintOffsetX = m_offsetX->value();
    block.PrintOffsetY = m_offsetY->value();
    block.FitToPaper = m_fit->isChecked() ? 1 : 0;
    return true;
}

void CHyosiPrintDlg::onPrint()
{
    services::WindowServices& services = m_window.windowServices();
    // The check comes before anything is read from the controls. If it is declined, this dialog
    // stays open with m_block unchanged.
    if (m_mode == PrintMode && m_printCheck) {
        print::CPrintChkDlg check(services.settings.Sys().Option.ShowToolTip == 1, this);
        if (check.exec() != QDialog::Accepted)
            return;
    }
    if (!GetDialogValues(m_block))
        return;
    // The button state dates from the last UpdatePrinterInfo, so the printer is tested again right
    // before closing. On failure the dialog stays open for another printer to be chosen.
    if (!printerUsable()) {
        const std::optional<estdata::PrinterSettings>& p = services.printers.currentPrinter();
        // There may be no current printer at all; the message then shows an empty name instead of
        // reading an unset optional.
        services.prompter.MessageBox(platform::Format(kPrinterUnusableText, p ? p->device.c_str() : ""),
                                     "ﾌﾟﾘﾝﾀｰの設定", framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return;
    }
    done(ResultPrint);
}

// Neither the print check nor a second printer test runs here; the preview relies on the state
// UpdatePrinterInfo gave the button.
void CHyosiPrintDlg::onPreview()
{
    if (!GetDialogValues(m_block))
        return;
    done(ResultPreview);
}

// Replaces the result of QDialog::reject(), which would be 0, with ResultCancel (2).
void CHyosiPrintDlg::reject()
{
    // Cancel keeps nothing: the caller stores and uses the parameters after print or preview only.
    done(ResultCancel);
}

void CHyosiPrintDlg::onPrinterSetup()
{
    m_window.windowServices().printers.PrinterSetup();
    // Run whatever the set-up did, so the labels follow the printer now current, and print and
    // preview become available once it is usable.
    UpdatePrinterInfo();
}

void CHyosiPrintDlg::togglePrintCheck()
{
    m_printCheck = !m_printCheck;
    // Saved at once, not on closing, so the choice holds even if the dialog is then cancelled.
    m_window.windowServices().profile.WriteProfileInt(kSystemData, kPrintCheck, m_printCheck ? 1 : 0);
}

void CHyosiPrintDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The window menu of a Linux window manager takes no items: the check is offered here, as in the
    // estimate's print dialog.
    if (m_mode != PrintMode) {
        QDialog::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* check = menu.addAction(QStringLiteral("印刷前のﾁｪｯｸを表示(&C)"));
    check->setData(ID_PRINT_CHECK);
    check->setCheckable(true);
    check->setChecked(m_printCheck);
    // exec() returns null when the menu is dismissed, so nothing is toggled then. The flip matches
    // the check mark, which was set from m_printCheck just before.
    if (menu.exec(event->globalPos()) == check)
        togglePrintCheck();
}

void CHyosiPrintDlg::createTooltips()
{
    const bool show = m_window.windowServices().settings.Sys().Option.ShowToolTip == 1;
    dialogs::setToolTips(
        show,
        {{this, "表紙印刷(プレビュー)の設定を行って表紙を印刷(プレビュー)します。"},
         {m_formName, "印刷フォーム名が表示されます。"},
         {m_formSize, "印刷フォームのサイズが表示されます。"},
         {m_formOrient, "印刷フォームの向きが表示されます。"},
         {m_fit,
          "・チェック時 - 印刷用紙のサイズにフォームが合うように拡大縮小して印刷されるようになります。\n"
          "・空白時 - 通常の印刷をします。"},
         {m_printerName, "印刷に使用するプリンター名が表示されます。"},
         {m_printerSetup,
          "｢プリンターの設定｣ダイアログボックスが表示されます。プリンターの種類、用紙のサイズ、"
          "用紙の向き等が設定できます。"},
         {m_paperSize, "印刷する用紙サイズが表示されます。"},
         {m_paperOrient, "印刷する用紙の向きが表示されます。"},
         {m_offsetX, "横方向に印刷位置をオフセットする量を10分の1ミリ単位で入力します。"},
         {m_offsetY, "縦方向に印刷位置をオフセットする量を10分の1ミリ単位で入力します。"},
         {m_print, m_mode == PreviewMode ? "印刷プリビューを表示します" : "印刷を開始します"},
         {m_cancel, "キャンセルします"},
         {m_preview, "印刷プリビューを表示します"}});
}

} // namespace cover
