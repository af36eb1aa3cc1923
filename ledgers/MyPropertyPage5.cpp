/*
 * Edits the print part of the estimate settings: form size, orientation and group, page number
 * text, caption lists and offsets, next to a display of the current printer and its paper.
 * LoadPage copies the settings into the widgets and into m_captions, which the caption dialogs
 * change, and StorePage writes them back as far as DecidePrintLeave permits. The printer is not
 * part of the working copy: it is read from the shared printer state whenever it is shown or
 * checked. A filled m_printerName label doubles as the sign that a usable printer was found, and
 * showPaper relies on it.
 */
#include "ledgers/MyPropertyPage5.h"

#include "data/PrinterState.h"
#include "files/model/FormGroups.h"
#include "files/model/NewMakeParam.h"
#include "framework/core/Prompter.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "print/FormGrpSetDlg.h"
#include "print/PrintCaptionEditor.h"
#include "print/model/FormDatabase.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ledgers {

namespace {

// A template, so arrays of different lengths can be passed; the dialogs and list fillers get the
// column widths as a plain vector.
std::vector<int> widths(const auto& array)
{
    return std::vector<int>(array.begin(), array.end());
}

} // namespace

CMyPropertyPage5::CMyPropertyPage5(CSysSetPropSheet& sheet) : SheetPage(sheet, "印刷設定")
{
    setObjectName(QStringLiteral("PrintPage"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout();
    m_size = new QComboBox(this);
    // The paper code travels as item data: LoadPage finds the entry by it and StorePage reads it
    // back, so the order of the entries carries no meaning.
    for (const files::PaperSizeEntry& paper : files::kPaperSizes)
        m_size->addItem(QString::fromUtf8(paper.name), paper.code);
    m_orient = new QComboBox(this);
    // The stored orientation values are 1 for portrait and 2 for landscape.
    m_orient->addItem(QStringLiteral("縦"), 1);
    m_orient->addItem(QStringLiteral("横"), 2);
    m_simple = new QCheckBox(QStringLiteral("簡易見積モード(&S)"), this);
    m_pageFormat = new QComboBox(this);
    // The user may type a format of their own. NoInsert keeps typed text out of the list, so it
    // has to be read with currentText, not through the index.
    m_pageFormat->setEditable(true);
    m_pageFormat->setInsertPolicy(QComboBox::NoInsert);
    m_pageFormat->addItems({QStringLiteral("- ? - "), QStringLiteral("? ﾍﾟｰｼﾞ"), QStringLiteral("? 頁")});
    m_group = new QComboBox(this);
    form->addWidget(dialogs::buddyLabel("フォームサイズ(&F)", m_size), 0, 0);
    form->addWidget(m_size, 0, 1);
    form->addWidget(dialogs::buddyLabel("フォームの向き(&O)", m_orient), 0, 2);
    form->addWidget(m_orient, 0, 3);
    form->addWidget(m_simple, 1, 0, 1, 2);
    form->addWidget(dialogs::buddyLabel("ページ数フォーマット設定(&E)", m_pageFormat), 1, 2);
    form->addWidget(m_pageFormat, 1, 3);
    form->addWidget(dialogs::buddyLabel("フォームグループ(&G)", m_group), 2, 0);
    form->addWidget(m_group, 2, 1, 1, 2);
    m_groupButton = new QPushButton(QStringLiteral("ﾌｫｰﾑﾃﾞｰﾀの登録"), this);
    m_groupButton->setVisible(sheet.options().developerMode);
    form->addWidget(m_groupButton, 2, 3);
    layout->addLayout(form);

    auto* lists = new QGridLayout();
    m_uchiwake = new QTreeWidget(this);
    m_uchiwake->setObjectName(QStringLiteral("breakdownList"));
    m_total = new QTreeWidget(this);
    m_total->setObjectName(QStringLiteral("totalList"));
    m_editUchiwake = new QPushButton(QStringLiteral("内訳文字の編集(&U)"), this);
    m_editTotal = new QPushButton(QStringLiteral("合計文字の編集(&C)"), this);
    lists->addWidget(dialogs::buddyLabel("内訳文字一覧(&L)", m_uchiwake), 0, 0);
    lists->addWidget(dialogs::buddyLabel("合計文字一覧(&I)", m_total), 0, 1);
    lists->addWidget(m_uchiwake, 1, 0);
    lists->addWidget(m_total, 1, 1);
    lists->addWidget(m_editUchiwake, 2, 0);
    lists->addWidget(m_editTotal, 2, 1);
    layout->addLayout(lists, 1);

    auto* printer = new QGroupBox(QStringLiteral("標準プリンター設定"), this);
    auto* printerGrid = new QGridLayout(printer);
    m_printerName = new QLabel(printer);
    m_printerName->setObjectName(QStringLiteral("printerName"));
    m_paperName = new QLabel(printer);
    m_paperOrient = new QLabel(printer);
    m_printerButton = new QPushButton(QStringLiteral("プリンター設定(&P)"), printer);
    printerGrid->addWidget(new QLabel(QStringLiteral("プリンター名"), printer), 0, 0);
    printerGrid->addWidget(m_printerName, 0, 1, 1, 3);
    printerGrid->addWidget(new QLabel(QStringLiteral("用紙サイズ"), printer), 1, 0);
    printerGrid->addWidget(m_paperName, 1, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("用紙の向き"), printer), 1, 2);
    printerGrid->addWidget(m_paperOrient, 1, 3);
    printerGrid->addWidget(m_printerButton, 2, 3);
    layout->addWidget(printer);

    auto* offsets = new QGroupBox(QStringLiteral("印刷オフセット量(1/10mm単位)"), this);
    auto* offsetRow = new QHBoxLayout(offsets);
    m_offsetX = new QSpinBox(offsets);
    m_offsetY = new QSpinBox(offsets);
    // setValue clamps to this range, so a stored offset beyond the limit is shown, and later
    // stored, as the limit itself.
    for (QSpinBox* spin : {m_offsetX, m_offsetY})
        spin->setRange(-kOffsetLimit, kOffsetLimit);
    offsetRow->addWidget(dialogs::buddyLabel("横オフセット量(&X)", m_offsetX));
    offsetRow->addWidget(m_offsetX);
    offsetRow->addWidget(dialogs::buddyLabel("縦オフセット量(&Y)", m_offsetY));
    offsetRow->addWidget(m_offsetY);
    layout->addWidget(offsets);

    if (showToolTips()) {
        m_size->setToolTip(QStringLiteral("見積書（原本）のフォームのサイズを選択します。"));
        m_orient->setToolTip(QStringLiteral("見積書（原本）のフォームの向きを選択します。"));
        m_pageFormat->setToolTip(QStringLiteral("見積書（原本）に印刷されるページ数のフォーマットを設定します"
                                                "。\n？に頁数が入って印刷されます。"));
        m_group->setToolTip(QStringLiteral("印刷に使用するフォームグループを選択します。"));
        m_printerButton->setToolTip(
            QStringLiteral("プリンターの選択・用紙サイズ・用紙の向き等の設定をおこないます。"));
    }

    // Connected after the combo boxes got their fixed entries: adding the first entry already
    // changes the current index and would call showPaper before the printer labels exist.
    connect(m_simple, &QCheckBox::toggled, this, [this] { applySimpleMode(); });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { showPaper(); });
    connect(m_orient, &QComboBox::currentIndexChanged, this, [this] { showPaper(); });
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] { showPaper(); });
    // The first argument selects the list, 1 for the breakdown captions and 2 for the totals; the
    // second is the row the dialog starts on. The buttons start at row 0, a double click at the
    // row that was hit.
    connect(m_editUchiwake, &QPushButton::clicked, this, [this] { EditCaptions(1, 0); });
    connect(m_editTotal, &QPushButton::clicked, this, [this] { EditCaptions(2, 0); });
    connect(m_uchiwake, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditCaptions(1, m_uchiwake->indexOfTopLevelItem(item)); });
    connect(m_total, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditCaptions(2, m_total->indexOfTopLevelItem(item)); });
    connect(m_printerButton, &QPushButton::clicked, this, [this] { OnPrinterSetup(); });
    connect(m_groupButton, &QPushButton::clicked, this, [this] { OnFormGroups(); });
    // The control numbers of the page's resource (the main window's control help records them).
    const std::pair<QWidget*, int> numbers[] = {
        {m_size, 1387},          {m_orient, 1425},       {m_simple, 1068},    {m_pageFormat, 1534},
        {m_uchiwake, 1727},      {m_editUchiwake, 1499}, {m_total, 1494},     {m_editTotal, 1500},
        {m_group, 1533},         {m_printerName, 1580},  {m_paperName, 1581}, {m_paperOrient, 1583},
        {m_printerButton, 1582}, {m_offsetX, 1584},      {m_offsetY, 1585},   {m_groupButton, 1526}};
    for (const auto& [widget, id] : numbers)
        dialogs::setControlId(widget, id);
}

void CMyPropertyPage5::LoadPage(const settings::SysSetData& work)
{
    const settings::EstSetData& e = work.Est;
    // A copy of the whole estimate settings, since the caption dialogs and list fillers take that
    // type. Edits stay in it until StorePage.
    m_captions = e;
    // findData gives -1 for a code that isn't in the list, and max(0, -1) = 0 then selects the
    // first entry. The orientation below works the same way, so an unknown value shows as
    // portrait.
    m_size->setCurrentIndex(std::max(0, m_size->findData(e.FormSize)));
    m_orient->setCurrentIndex(std::max(0, m_orient->findData(e.FormOrient)));
    m_simple->setChecked(e.AllPrint == 1);
    const QString page = QString::fromStdString(e.PageStr);
    // A format outside the three presets is put on top so that it can be selected. The check keeps
    // a second load of the same text from adding it again.
    if (m_pageFormat->findText(page, Qt::MatchExactly) < 0)
        m_pageFormat->insertItem(0, page);
    m_pageFormat->setCurrentIndex(m_pageFormat->findText(page, Qt::MatchExactly));
    m_offsetX->setValue(e.PrintParam.PrintOffsetX);
    m_offsetY->setValue(e.PrintParam.PrintOffsetY);
    refillLists();
    // Before fillGroups, because showPaper gives up while the printer name is empty. Once the name
    // is there, each change of the group made by fillGroups updates the paper too.
    showPrinter();
    fillGroups(e.DefFormGrpName);
    applyReadOnly(work);
    // Needed even though the check box is connected: toggled isn't sent when setChecked changes
    // nothing. It follows applyReadOnly because it also looks at whether the check box is enabled.
    applySimpleMode();
}

// Rebuilds both lists from m_captions, so it must run after each change to that copy.
void CMyPropertyPage5::refillLists()
{
    const settings::ProgramWideSettings& g = services().settings.Globals();
    print::FillUchiwakeStrList(m_uchiwake, m_captions, widths(g.UchiwakeColumnSize));
    print::FillTotalStrList(m_total, m_captions, widths(g.TotalStrColumnSize), false);
}

// Falls back to the first group when the selected name is gone, and to -1 when the list is empty.
// After a database error the groups read so far remain and the same choice is made among them.
void CMyPropertyPage5::fillGroups(const std::string& selected)
{
    m_group->clear();
    try {
        const std::string path = (services().records.dataFolder() / print::kFormDatabaseName).string();
        for (const files::FormGroup& group : files::ReadFormGroups(services().records, path))
            m_group->addItem(QString::fromStdString(group.name), static_cast<qlonglong>(group.id));
    } catch (const platform::db::DbException& e) {
        message(e.description(), {}, framework::MB_ICONWARNING);
    }
    const int found = m_group->findText(QString::fromStdString(selected), Qt::MatchExactly);
    m_group->setCurrentIndex(found >= 0 ? found : (m_group->count() > 0 ? 0 : -1));
}

// None means the printer state offers no printer, Unusable that it names one the catalog doesn't
// list, Usable that the catalog has it. The device name is handed out in the last two cases, so a
// message can name the printer that wasn't found; with None the string is left as it was. A null
// device is allowed.
PrinterStatus CMyPropertyPage5::printerStatus(std::string* device) const
{
    estdata::PrinterState& printers = services().printers;
    const std::optional<estdata::PrinterSettings> printer = printers.usablePrinter();
    if (!printer)
        return PrinterStatus::None;
    if (device)
        *device = printer->device;
    const std::vector<std::string> names = printers.catalog().printerNames();
    return std::find(names.begin(), names.end(), printer->device) != names.end() ? PrinterStatus::Usable
                                                                                 : PrinterStatus::Unusable;
}

void CMyPropertyPage5::showPrinter()
{
    // Cleared before any return, so a printer that has gone leaves no old text behind, and the
    // empty name stops showPaper.
    m_printerName->clear();
    m_paperName->clear();
    m_paperOrient->clear();
    std::string device;
    const PrinterStatus status = printerStatus(&device);
    if (status == PrinterStatus::None)
        return;
    if (status == PrinterStatus::Unusable) {
        // Only an estimate's sheet reports the unusable printer here; in the other mode the labels
        // just stay empty. StorePage makes its own check.
        if (mode() == SheetMode::Estimate)
            message(platform::Format(kPrinterUnusableText, device.c_str()), "プリンターの設定",
                    framework::MB_ICONEXCLAMATION);
        return;
    }
    m_printerName->setText(QString::fromStdString(services().printers.usablePrinter()->device));
    showPaper();
}

void CMyPropertyPage5::showPaper()
{
    // The paper a print of the form chosen on this page uses: a printer's own, or the form's on the
    // stand-in PDF printer of a desktop without printers, which takes it for every print and preview.
    m_paperName->clear();
    m_paperOrient->clear();
    if (m_printerName->text().isEmpty())
        return;
    // Group, size and orientation together determine the sheet, which is why a change in any of
    // the three combo boxes leads here. With nothing selected, currentData().toInt() gives 0 and
    // the group name is empty.
    const estdata::FormSheet sheet = estdata::FormSheetOf(
        m_group->currentText().toStdString(), m_size->currentData().toInt(), m_orient->currentData().toInt());
    const std::optional<estdata::PrinterSettings> printer =
        services().printers.PrinterForForm(sheet.paperSize, sheet.orientation);
    // Without a printer for this sheet both paper labels stay blank, while the printer name
    // remains.
    if (!printer)
        return;
    std::string paper, orient;
    // Turns the two codes into display texts, returned through the last two arguments.
    settings::GetPaperSizeName(printer->paperSize, printer->orientation, paper, orient);
    m_paperName->setText(QString::fromStdString(paper));
    m_paperOrient->setText(QString::fromStdString(orient));
}

void CMyPropertyPage5::OnPrinterSetup()
{
    // The display is refreshed whether or not the user changed something, as the result of the
    // setup isn't looked at.
    services().printers.PrinterSetup();
    showPrinter();
}

void CMyPropertyPage5::EditCaptions(int kind, int row)
{
    // indexOfTopLevelItem gives -1 for an item that isn't a top-level row; no dialog opens then.
    if (row < 0)
        return;
    settings::ProgramWideSettings g = services().settings.Globals();
    if (kind == 1) {
        print::CPrtStrEditDlg dlg(m_captions, widths(g.UchiwakeColumnSize), showToolTips(), this);
        dlg.setStartRow(row);
        // Only OK takes the dialog's settings over. After Cancel m_captions is unchanged and the
        // refill below shows the same rows again.
        if (dlg.exec() == QDialog::Accepted)
            m_captions = dlg.settings();
    } else {
        print::CGPrtStrEditDlg dlg(m_captions, widths(g.TotalStrColumnSize), false, showToolTips(), this);
        dlg.setStartRow(row);
        if (dlg.exec() == QDialog::Accepted)
            m_captions = dlg.settings();
    }
    refillLists();
}

void CMyPropertyPage5::OnFormGroups()
{
    print::CFormGrpSetDlg dlg(services().records, {}, {}, this);
    dlg.exec();
    // The name is copied into a temporary string before fillGroups clears the combo box, so the
    // selection survives if the group still exists after the dialog.
    fillGroups(m_group->currentText().toStdString());
}

// The lists and their buttons are usable only while the simple mode is off and its check box is
// enabled. A disabled check box therefore locks all four, even when it isn't checked.
void CMyPropertyPage5::applySimpleMode()
{
    const bool lists = !m_simple->isChecked() && m_simple->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(m_uchiwake), static_cast<QWidget*>(m_total),
                       static_cast<QWidget*>(m_editUchiwake), static_cast<QWidget*>(m_editTotal)})
        w->setEnabled(lists);
}

// Returns false only for a form error. By then the offsets, and with takeValues the other values
// too, are already in the working copy, so a caller can't take false to mean that nothing was
// written.
bool CMyPropertyPage5::StorePage(settings::SysSetData& work)
{
    settings::EstSetData& e = work.Est;
    std::string device;
    // Checked afresh, since the printer may have changed after the page was loaded. The device
    // name goes into the message below.
    const PrinterStatus status = printerStatus(&device);
    const PrintLeaveDecision d =
        DecidePrintLeave(status, m_group->currentText().toStdString(), m_size->currentData().toInt());
    if (status == PrinterStatus::None) {
        // Once per start: the start-up may have shown it already.
        if (services().printers.TakeNoPrinterNote())
            message(d.printerNote, {}, framework::MB_ICONINFORMATION);
    } else if (d.printerNote) {
        message(platform::Format(d.printerNote, device.c_str()), "プリンターの設定",
                framework::MB_ICONWARNING);
    }
    // Stored in every case, unlike the values under takeValues.
    e.PrintParam.PrintOffsetX = m_offsetX->value();
    e.PrintParam.PrintOffsetY = m_offsetY->value();
    if (d.takeValues) {
        e.FormSize = m_size->currentData().toInt();
        e.FormOrient = m_orient->currentData().toInt();
        e.AllPrint = m_simple->isChecked() ? 1 : 0;
        // No selection is stored as an empty name, for which fillGroups picks the first group at
        // the next load unless one has that very name.
        e.DefFormGrpName =
            m_group->currentIndex() >= 0 ? m_group->currentText().toStdString() : std::string();
        e.PageStr = m_pageFormat->currentText().toStdString();
        // Only the two caption sets are taken from m_captions. Assigning the whole copy would put
        // back the state from loading: a company name that another page has stored in
        // work.Est.CorpName since then would be lost.
        e.UchiwakeStr = m_captions.UchiwakeStr;
        e.TotalStr = m_captions.TotalStr;
    }
    // Comes after the storing, so the message doesn't hold back values that takeValues let
    // through. The group name and the paper size fill the placeholders of the text.
    if (d.formError) {
        message(platform::Format(d.formError, kContinuousFormGroup, "A4"), "設定エラー",
                framework::MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace ledgers
