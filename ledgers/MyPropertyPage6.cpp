/*
 * Builds the operation settings page and moves its values between the widgets and the sheet's
 * working copy. LoadPage fills the widgets and keeps private copies of what has no widget to hold
 * it: the line mark rows, the tax texts, the ledger bits and the font. The dialogs opened from
 * here change those copies on OK, and StorePage later writes widgets and copies into the working
 * copy together. The password and colour dialogs work on the window services instead, and a chosen
 * font also goes to the application at once. applyRules derives the enabled states and runs after
 * a load, on each later show and on the toggles.
 */
#include "ledgers/MyPropertyPage6.h"

#include "framework/core/Prompter.h"
#include "ledgers/AppFontChoice.h"
#include "ledgers/CrtColorDlg.h"
#include "ledgers/LineNoSetDlg.h"
#include "ledgers/StrDlgSetDlg.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniDlgSetDlg.h"
#include "ledgers/TaxStrSetDlg.h"
#include "ledgers/model/SettingsCodes.h"
#include "services/WindowServices.h"
#include "settings/StartupPassword.h"
#include "widgets/DialogControls.h"
#include "widgets/RepassWordDlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ledgers {

namespace {

// Both limits are set before a value arrives. QSpinBox::setValue pulls a value outside the range
// to the nearer limit, so loading and storing the page is enough to bring such a setting into
// range.
QSpinBox* spin(QWidget* parent, int min, int max)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    return box;
}

} // namespace

// Makes widgets and connections and leaves the values to LoadPage. No box is checked in here:
// applyRules reads widgets of several groups, so a toggle before the last of them exists would
// reach an uninitialised pointer.
CMyPropertyPage6::CMyPropertyPage6(CSysSetPropSheet& sheet) : SheetPage(sheet, "各種動作設定")
{
    setObjectName(QStringLiteral("OperationPage"));
    auto* layout = new QVBoxLayout(this);

    auto* marks = new QGroupBox(QStringLiteral("行記号設定"), this);
    auto* marksLayout = new QVBoxLayout(marks);
    m_lineMarks = new QCheckBox(QStringLiteral("行記号を自動的に付ける(&L)"), marks);
    m_runningNumbers = new QCheckBox(QStringLiteral("明細行に通し番号を付ける(&V)"), marks);
    m_lineMarkList = new QTreeWidget(marks);
    m_lineMarkList->setHeaderLabels({QStringLiteral("階層"), QStringLiteral("ﾌｫｰﾏｯﾄ文字"),
                                     QStringLiteral("記号"), QStringLiteral("配置")});
    m_lineMarkList->setRootIsDecorated(false);
    m_lineMarkList->setMaximumHeight(80);
    marksLayout->addWidget(m_lineMarks);
    marksLayout->addWidget(m_runningNumbers);
    marksLayout->addWidget(new QLabel(QStringLiteral("行記号設定一覧"), marks));
    marksLayout->addWidget(m_lineMarkList);
    m_lineMarkButton = new QPushButton(QStringLiteral("行記号編集(&E)"), marks);
    m_taxButton = new QPushButton(QStringLiteral("表紙の消費税文字設定(&X)"), marks);
    auto* markButtons = new QHBoxLayout();
    markButtons->addWidget(m_lineMarkButton);
    markButtons->addWidget(m_taxButton);
    marksLayout->addLayout(markButtons);
    connect(m_lineMarkButton, &QPushButton::clicked, this, [this] { OnLineMarks(0); });
    // indexOfTopLevelItem answers -1 for an item that is not a top-level row, and OnLineMarks
    // returns on a negative row.
    connect(m_lineMarkList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnLineMarks(m_lineMarkList->indexOfTopLevelItem(item)); });
    connect(m_taxButton, &QPushButton::clicked, this, [this] { OnTaxCaptions(); });
    layout->addWidget(marks);
    // toggled also fires when LoadPage sets the box, so the dependent widgets follow a load as
    // well as a click.
    connect(m_lineMarks, &QCheckBox::toggled, this, [this] { applyRules(); });

    auto* bars = new QGroupBox(QStringLiteral("ｳｲﾝﾄﾞｳ制御"), this);
    auto* grid = new QGridLayout(bars);
    m_toolBars = new QRadioButton(QStringLiteral("*ツールバーを使用する"), bars);
    m_ribbon = new QRadioButton(QStringLiteral("*リボンを使用する"), bars);
    m_delay = spin(bars, kLineSelectMin, kLineSelectMax);
    m_speed = spin(bars, kWinMoveMin, kWinMoveMax);
    m_newWindow = new QCheckBox(QStringLiteral("工種毎に新しいウインドーを開く(&R)"), bars);
    m_tabs = new QCheckBox(QStringLiteral("*入力ウインドウをタブ表示する"), bars);
    m_toolTips = new QCheckBox(QStringLiteral("*説明を表示する"), bars);
    m_calculator = new QPushButton(QStringLiteral("*計算式電卓設定(&1)"), bars);
    grid->addWidget(m_toolBars, 0, 0);
    grid->addWidget(m_ribbon, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("*行選択開始までの間隔(1/100秒単位)"), bars), 1, 0);
    grid->addWidget(m_delay, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("*ウインドウの開閉速度(1[早]～100[遅])"), bars), 2, 0);
    grid->addWidget(m_speed, 2, 1);
    grid->addWidget(m_newWindow, 3, 0);
    grid->addWidget(m_tabs, 3, 1);
    grid->addWidget(m_toolTips, 4, 0);
    grid->addWidget(m_calculator, 4, 1);
    m_unitLedger = new QPushButton(QStringLiteral("*単位台帳設定(&A)"), bars);
    m_wordLedger = new QPushButton(QStringLiteral("*単語台帳設定(&M)"), bars);
    grid->addWidget(m_unitLedger, 5, 0);
    grid->addWidget(m_wordLedger, 6, 0);
    // O is the recent files' count below.
    auto* colours = new QPushButton(QStringLiteral("*画面色設定(&C)"), bars);
    grid->addWidget(colours, 5, 1);
    // Made in either mode and merely hidden outside the developer mode, so fontButton() and the
    // control number table below have a real widget to point to.
    m_fontButton = new QPushButton(QStringLiteral("ﾌｫﾝﾄの選択"), bars);
    m_fontButton->setVisible(sheet.options().developerMode);
    grid->addWidget(m_fontButton, 6, 1);
    // The colours go through the window services; nothing of them passes through this page's
    // LoadPage or StorePage.
    connect(colours, &QPushButton::clicked, this, [this] { CCrtColorDlg::Run(services(), this); });
    layout->addWidget(bars);

    auto* files = new QGroupBox(QStringLiteral("以前開いたファイルの履歴 / バックアップ"), this);
    auto* fileGrid = new QGridLayout(files);
    m_history = new QCheckBox(QStringLiteral("*履歴の表示(&Z)"), files);
    m_historyCount = spin(files, kMruMin, kMruMax);
    m_backupMinutes = spin(files, kBackupMinutesMin, kBackupMinutesMax);
    m_backupFiles = spin(files, 0, kBackupFilesMax);
    m_backupDays = spin(files, 0, kBackupDaysMax);
    m_password = new QCheckBox(QStringLiteral("*起動時にパスワードを入力(&W)"), files);
    m_passwordButton = new QPushButton(QStringLiteral("*パスワード変更(&I)"), files);
    fileGrid->addWidget(m_history, 0, 0);
    fileGrid->addWidget(dialogs::buddyLabel("*表示数(&O)", m_historyCount), 0, 1);
    fileGrid->addWidget(m_historyCount, 0, 2);
    fileGrid->addWidget(new QLabel(QStringLiteral("*自動バックアップ間隔 (分間隔)"), files), 1, 0);
    fileGrid->addWidget(m_backupMinutes, 1, 2);
    fileGrid->addWidget(dialogs::buddyLabel("*バックアップファイル数(&B)", m_backupFiles), 2, 0);
    fileGrid->addWidget(m_backupFiles, 2, 2);
    fileGrid->addWidget(new QLabel(QStringLiteral("*バックアップファイル保存日数 (日間)"), files), 3, 0);
    fileGrid->addWidget(m_backupDays, 3, 2);
    fileGrid->addWidget(m_password, 4, 0);
    fileGrid->addWidget(m_passwordButton, 4, 2);
    layout->addWidget(files);
    layout->addWidget(
        new QLabel(QStringLiteral("(次回起動時から有効): 履歴の表示数、入力ウインドウのタブ表示"), this));
    layout->addStretch(1);
    connect(m_history, &QCheckBox::toggled, this, [this] { applyRules(); });
    // clicked, not toggled: it fires for the user's own click and not for LoadPage's setChecked.
    // With toggled, loading a page with the password option on would open a message or the
    // password dialog.
    connect(m_password, &QCheckBox::clicked, this, [this](bool checked) { OnPasswordCheck(checked); });
    connect(m_passwordButton, &QPushButton::clicked, this, [this] { OnChangePassword(); });
    connect(m_calculator, &QPushButton::clicked, this, [this] { OnCalculatorSettings(); });
    connect(m_unitLedger, &QPushButton::clicked, this, [this] { OnUnitLedgerSettings(); });
    connect(m_wordLedger, &QPushButton::clicked, this, [this] { OnWordLedgerSettings(); });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { OnChooseFont(); });
    // On Cancel, getFont returns the initial font, which looks like a choice of the same font. The
    // ok flag tells the two apart and becomes an empty optional, on which OnChooseFont changes
    // nothing.
    chooseFont = [](const QFont& initial, QWidget* parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("フォント"),
                                                QFontDialog::DontUseNativeDialog);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };

    // The control numbers of the page's resource (the main window's control help records them).
    const std::pair<QWidget*, int> numbers[] = {
        {m_lineMarks, 1603},  {m_runningNumbers, 1610}, {m_lineMarkList, 1604},   {m_lineMarkButton, 1605},
        {m_taxButton, 1816},  {m_calculator, 1864},     {m_unitLedger, 1856},     {m_wordLedger, 1866},
        {m_toolBars, 1008},   {m_ribbon, 1009},         {m_delay, 1016},          {m_speed, 1035},
        {m_history, 1276},    {m_historyCount, 1275},   {m_backupMinutes, 1013},  {m_backupFiles, 1855},
        {m_backupDays, 1014}, {m_password, 1195},       {m_passwordButton, 1197}, {m_newWindow, 1401},
        {m_tabs, 1007},       {m_toolTips, 1018},       {colours, 1081},          {m_fontButton, 1030}};
    for (const auto& [widget, id] : numbers)
        dialogs::setControlId(widget, id);

    // Asked once, while the page is built. Ticking or clearing the tooltip box on this page
    // neither adds nor removes these texts on the page already open.
    if (showToolTips()) {
        m_toolBars->setToolTip(
            QStringLiteral("ツールバーが表示され使用できます(Ver.4互換)\n設定の終了後に表示が変更されます"));
        m_ribbon->setToolTip(
            QStringLiteral("リボンが表示され使用できます\n設定の終了後に表示が変更されます"));
        m_delay->setToolTip(
            QStringLiteral("細目行にマウスカーソルを合わせて左ボタンを長押しして行選択が始まるまでの"
                           "間隔を設定します、10～500で設定します。"));
        m_speed->setToolTip(
            QStringLiteral("各ウインドウが開閉する速度を設定します、1が一番早く100が一番遅く開閉します、"
                           "対象ウインドウは工種階層・単位台帳・原本台帳の各ウインドウです。"));
        m_history->setToolTip(QStringLiteral("ファイルメニュー内に以前に開いたファイルの履歴を表示します。"));
        m_backupMinutes->setToolTip(
            QStringLiteral("編集中のファイルを自動的にバックアップする間隔を分単位で設定します"));
        m_backupFiles->setToolTip(QStringLiteral("編集中のファイルを自動的にバックアップする数を設定します"));
        m_backupDays->setToolTip(QStringLiteral("バックアップファイルを保存する日数を設定します"));
        m_toolTips->setToolTip(QStringLiteral("マウスカーソル位置の項目についての説明が表示されます"));
        m_calculator->setToolTip(QStringLiteral("計算式電卓の自動表示設定を行います"));
        m_unitLedger->setToolTip(QStringLiteral("単位台帳の設定を行います。"));
        m_wordLedger->setToolTip(QStringLiteral("単語台帳の設定を行います。"));
    }
}

// The private copies have to be set before fillLineMarks reads the rows, and the enabled states
// come last because they depend on the boxes, the simple mode and the read-only state.
void CMyPropertyPage6::LoadPage(const settings::SysSetData& work)
{
    const settings::SysOptionData& o = work.Option;
    // Serves here to set the two boxes. StorePage merges them into the flags it finds in the
    // working copy then, not into this value.
    m_lineNoFlag = work.Est.LineNoFlag;
    m_taniDlgSet = work.TaniDlgSet;
    m_strDlgSet = work.StrDlgSet;
    m_appFont = work.AppFont;
    m_lineMarks->setChecked((m_lineNoFlag & kLineMarksBit) != 0);
    m_runningNumbers->setChecked((m_lineNoFlag & kRunningNumbersBit) != 0);
    m_lineRows = work.Est.LineNoStr;
    // Row 0 holds the Tax texts and row 1 the STax texts, each in the order SetStr1, SetStr2,
    // RSetStr1, RSetStr2. StorePage unpacks by the same indexes: [1][2] is STaxRSetStr1. A change
    // of order here needs the same change there.
    m_taxTexts = {
        {{work.Est.TaxSetStr1, work.Est.TaxSetStr2, work.Est.TaxRSetStr1, work.Est.TaxRSetStr2},
         {work.Est.STaxSetStr1, work.Est.STaxSetStr2, work.Est.STaxRSetStr1, work.Est.STaxRSetStr2}}};
    fillLineMarks();
    (o.ToolBarOn == 1 ? m_toolBars : m_ribbon)->setChecked(true);
    // The box shows a converted value; LineSelectStored turns it back in StorePage, so the two
    // calls must stay a pair.
    m_delay->setValue(LineSelectShown(o.LineSelectCnt));
    m_speed->setValue(o.WinMoveSpd);
    // One stored number carries both whether the history is shown and how many files it lists.
    // EncodeMruMax joins them again in StorePage.
    const RecentFilesChoice recent = DecodeMruMax(o.MruMax);
    m_history->setChecked(recent.shown);
    m_historyCount->setValue(recent.count);
    m_backupMinutes->setValue(o.AutoBackupCnt);
    m_backupFiles->setValue(work.BackupCnt);
    m_backupDays->setValue(o.BackupDayCnt);
    m_password->setChecked(o.PassWordInp == 1);
    m_newWindow->setChecked(work.Est.NewWindow == 1);
    m_tabs->setChecked(o.EditWindowTabOn == 1);
    m_toolTips->setChecked(o.ShowToolTip == 1);
    m_simpleMode = work.Est.AllPrint == 1;
    // Has to come before applyRules, which looks at the enabled state of the group, the history
    // box and the password box to decide about the widgets that depend on them.
    applyReadOnly(work);
    // showEvent may apply the rules from now on. The toggles during this load ran applyRules with
    // the previous simple mode; the call below settles the states with the new one.
    m_loaded = true;
    applyRules();
}

void CMyPropertyPage6::showEvent(QShowEvent* event)
{
    SheetPage::showEvent(event);
    // Before the first load the boxes hold no settings, so there is nothing to derive; LoadPage
    // applies the rules itself.
    if (m_loaded) {
        m_simpleMode = sheet().work().Est.AllPrint == 1;
        applyRules();
    }
}

// Can be called any number of times: it works out every state afresh from the boxes and
// m_simpleMode and changes no value. A box that gets disabled keeps its check mark.
void CMyPropertyPage6::applyRules()
{
    // The group is asked and not m_lineMarks itself, because the code below disables that box in
    // the simple mode. Asking the box would leave the line marks disabled after the simple mode is
    // switched off again.
    const bool editable = m_lineMarks->parentWidget()->isEnabled() && window()->isEnabled();
    const bool marks = editable && !m_simpleMode;
    m_lineMarks->setEnabled(marks);
    m_lineMarkList->setEnabled(marks);
    m_lineMarkButton->setEnabled(marks);
    // Numbers need the marks as well: with the simple mode off and the marks unchecked, the list
    // and the edit button are enabled and this box is not.
    m_runningNumbers->setEnabled(marks && m_lineMarks->isChecked());
    // The history and password boxes may be asked about their own enabled state, since this method
    // never changes it.
    m_historyCount->setEnabled(m_history->isChecked() && m_history->isEnabled());
    m_passwordButton->setEnabled(m_password->isChecked() && m_password->isEnabled());
}

// Writes each value whether or not its widget is enabled, and never refuses: the spin boxes keep
// their own ranges, so there is no input to reject.
bool CMyPropertyPage6::StorePage(settings::SysSetData& work)
{
    settings::SysOptionData& o = work.Option;
    // No widget stands behind this setting; each store of the page sets it to 1.
    work.Est.HyosiInpMode = 1;
    // LoadPage takes any value but 1 for the ribbon, so a stored 2 shows the ribbon and is written
    // back as 0.
    o.ToolBarOn = m_toolBars->isChecked() ? 1 : 0;
    o.MruMax = EncodeMruMax({m_history->isChecked(), m_historyCount->value()});
    // The flags already in the working copy go in along with the two boxes, so that the result
    // builds on them.
    work.Est.LineNoFlag =
        EncodeLineNoFlag(work.Est.LineNoFlag, m_lineMarks->isChecked(), m_runningNumbers->isChecked());
    o.LineSelectCnt = LineSelectStored(m_delay->value());
    o.WinMoveSpd = m_speed->value();
    o.AutoBackupCnt = m_backupMinutes->value();
    work.BackupCnt = m_backupFiles->value();
    o.BackupDayCnt = m_backupDays->value();
    o.PassWordInp = m_password->isChecked() ? 1 : 0;
    work.Est.NewWindow = m_newWindow->isChecked() ? 1 : 0;
    o.EditWindowTabOn = m_tabs->isChecked() ? 1 : 0;
    o.ShowToolTip = m_toolTips->isChecked() ? 1 : 0;
    work.TaniDlgSet = m_taniDlgSet;
    work.StrDlgSet = m_strDlgSet;
    work.AppFont = m_appFont;
    work.Est.LineNoStr = m_lineRows;
    const auto& t = m_taxTexts;
    work.Est.TaxSetStr1 = t[0][0];
    work.Est.TaxSetStr2 = t[0][1];
    work.Est.TaxRSetStr1 = t[0][2];
    work.Est.TaxRSetStr2 = t[0][3];
    work.Est.STaxSetStr1 = t[1][0];
    work.Est.STaxSetStr2 = t[1][1];
    work.Est.STaxRSetStr1 = t[1][2];
    work.Est.STaxRSetStr2 = t[1][3];
    return true;
}

// Changes m_taniDlgSet on OK and nothing else; the setting itself follows with StorePage. The
// dialog lives on the stack, so its boxes can still be read after exec returns.
void CMyPropertyPage6::OnCalculatorSettings()
{
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("計算式電卓設定"));
    auto* layout = new QVBoxLayout(&dlg);
    const CalculatorColumns now = DecodeCalculatorBits(m_taniDlgSet);
    auto* quantity = new QCheckBox(QStringLiteral("数量欄で自動表示する"), &dlg);
    auto* unitPrice = new QCheckBox(QStringLiteral("単価欄で自動表示する"), &dlg);
    auto* amount = new QCheckBox(QStringLiteral("金額欄で自動表示する"), &dlg);
    quantity->setChecked(now.quantity);
    unitPrice->setChecked(now.unitPrice);
    amount->setChecked(now.amount);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The casts give the braced list one element type; a check box pointer and a button box
    // pointer would not deduce to a common one.
    for (QWidget* w : {static_cast<QWidget*>(quantity), static_cast<QWidget*>(unitPrice),
                       static_cast<QWidget*>(amount), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    if (dlg.exec() == QDialog::Accepted)
        m_taniDlgSet = EncodeCalculatorBits(
            m_taniDlgSet, {quantity->isChecked(), unitPrice->isChecked(), amount->isChecked()});
}

// Shares m_taniDlgSet with the calculator dialog. Each hands the present value to its encoder
// together with its own answers, so opening one after the other builds on the first result.
void CMyPropertyPage6::OnUnitLedgerSettings()
{
    const UnitLedgerOptions now = DecodeUnitLedgerBits(m_taniDlgSet);
    // Mind the order: the dialog takes the double-click option before the automatic display, while
    // the braces for the encoder below list the automatic display first.
    CTaniDlgSetDlg dlg(now.insertOnDoubleClick, now.autoShow, showToolTips(), this);
    if (dlg.exec() == QDialog::Accepted)
        m_taniDlgSet = EncodeUnitLedgerBits(m_taniDlgSet, {dlg.autoShow(), dlg.insertOnDoubleClick()});
}

void CMyPropertyPage6::OnWordLedgerSettings()
{
    // Radio index 1 stands for inserting and 0 for not inserting, in both directions. The bit
    // behind it is the one CStrDlg tests with StrDlgSet & 2 when a word is double-clicked.
    CStrDlgSetDlg dlg(WordLedgerInserts(m_strDlgSet) ? 1 : 0, showToolTips(), this);
    if (dlg.exec() == QDialog::Accepted)
        m_strDlgSet = ReplaceWordLedgerBit(m_strDlgSet, dlg.radioIndex() == 1);
}

void CMyPropertyPage6::OnChooseFont()
{
    if (!chooseFont)
        return;
    const std::optional<QFont> font = chooseFont(QFontFromLogFont(m_appFont), this);
    if (!font)
        return;
    // The hook is optional. Without it the choice still reaches the working copy through m_appFont
    // and StorePage.
    if (sheet().options().applyAppFont)
        sheet().options().applyAppFont(*font);
    // The previous LogFont goes in with the new font, and the result replaces it; the next opening
    // of the dialog starts from this choice.
    m_appFont = LogFontFromQFont(*font, m_appFont);
}

void CMyPropertyPage6::OnPasswordCheck(bool checked)
{
    // Comes before the early returns so that the change button follows the box in every case, also
    // when it is cleared.
    applyRules();
    // Clearing the box leaves the password itself alone. Ticking it again finds the old one and
    // ends in the message below instead of asking for a new one.
    if (!checked)
        return;
    settings::StartupPassword password(services().profile);
    if (password.IsSet()) {
        message("以前に設定されたパスワードが有効です。\nパスワードを変更する場合はパスワード変更ボタンをクリ"
                "ックして"
                "下さい。\n\n次回の起動時よりパスワード入力が有効になります。",
                "パスワード入力設定", framework::MB_ICONWARNING);
        return;
    }
    // No password exists yet, so the user is asked for one right away.
    OnChangePassword();
}

// The dialog gets the password object itself, built on the profile, so its answer is not needed
// here and the sheet's working copy takes no part.
void CMyPropertyPage6::OnChangePassword()
{
    settings::StartupPassword password(services().profile);
    CRepassWordDlg dlg(password, services().prompter, showToolTips(), this);
    dlg.exec();
}

} // namespace ledgers

namespace ledgers {

void CMyPropertyPage6::fillLineMarks()
{
    m_lineMarkList->clear();
    // m_lineRows has three rows, of which the first two are shown and edited. The third travels
    // from LoadPage to StorePage unchanged.
    for (int level = 0; level < 2; ++level)
        m_lineMarkList->addTopLevelItem(
            new QTreeWidgetItem(CLineNoSetDlg::RowTexts(level, m_lineRows[static_cast<std::size_t>(level)])));
}

void CMyPropertyPage6::OnLineMarks(int row)
{
    if (row < 0)
        return;
    // The dialog gets both rows whichever was clicked; row tells it which one was chosen.
    CLineNoSetDlg dlg({m_lineRows[0], m_lineRows[1]}, row, showToolTips(), this);
    if (dlg.exec() == QDialog::Accepted) {
        m_lineRows[0] = dlg.rows()[0];
        m_lineRows[1] = dlg.rows()[1];
    }
    fillLineMarks();
    // fillLineMarks deleted the old items, and the current row with them. The item is therefore
    // looked up again by its number, after the refill.
    m_lineMarkList->setCurrentItem(m_lineMarkList->topLevelItem(row));
}

void CMyPropertyPage6::OnTaxCaptions()
{
    // The dialog works on the whole two-by-four table and OK replaces it in one go, so its texts
    // must keep the order LoadPage packed them in.
    CTaxStrSetDlg dlg(m_taxTexts, showToolTips(), this);
    if (dlg.exec() == QDialog::Accepted)
        m_taxTexts = dlg.texts();
}

} // namespace ledgers
