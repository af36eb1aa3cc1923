// CEstCsvDlg: the CSV and PDF output dialog.
#include "print/EstCsvDlg.h"

#include "export/CnvTaniDlg.h"
#include "export/CsvSetDlg.h"
#include "export/PDF_Pass_Chk_Dlg.h"
#include "export/PDF_Security_Dlg.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/ExportRun.h"
#include "export/model/PdfSecurity.h"
#include "framework/core/Prompter.h"
#include "print/EstimateWindow.h"
#include "print/PdfPrintFile.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/PrtParamPanel.h"
#include "print/model/PrintDialogLogic.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"
#include "widgets/FileDialogColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace print {

// Collects the settings of a CSV or PDF export and the path to write; the export itself is left to
// the caller. The constructor builds the controls, OnInitDialog fills them from the parameter
// block and the settings, and onOK reads them back, checks the PDF passwords where needed and asks
// for the path. The kind is fixed at construction and decides which controls show and which
// parameters GetParams takes over. After an accepted run the caller reads outputPath() and
// substitutions().
CEstCsvDlg::CEstCsvDlg(EstimateWindow& window, Kind kind, Options options, QWidget* parent)
    : PrtParamDialog(kind == Kind::Pdf ? IDD_PDF : IDD_CSV, window, parent), m_kind(kind),
      m_options(std::move(options))
{
    setWindowTitle(kind == Kind::Pdf ? QStringLiteral("ＰＤＦ形式で保存")
                                     : QStringLiteral("ＣＳＶ形式で保存"));
    build();
}

CEstCsvDlg::~CEstCsvDlg() = default;

// Creates the controls of both kinds and then hides those that do not apply, so the other methods
// can use members such as m_substitute without a null test, whichever kind is open.
void CEstCsvDlg::build()
{
    services::WindowServices& services = m_window.windowServices();
    const settings::EstSetData& est = m_window.settings();
    const bool pdf = m_kind == Kind::Pdf;
    PrtParamPanel::Host host = panelHost();
    // Both callbacks test m_selectionWindow because the panel is created first and the selection
    // window only at the end of build(). This one only hides the window; ticking the box does not
    // show it from here.
    host.kosyuSelectChanged = [this](bool on) {
        if (m_selectionWindow && !on)
            m_selectionWindow->hide();
    };
    host.showSelection = [this] {
        if (m_selectionWindow)
            bringSelectionForward();
    };
    m_panel = new PrtParamPanel(PanelSpec::OutputDialog(), est, m_window.estimateTotal(), services.prompter,
                                std::move(host), this);
    // The panel supplies the parameter logic, but its groups are placed one by one in this
    // dialog's layouts, which makes them children of the dialog. Hiding the panel therefore does
    // not hide those groups.
    m_panel->hide();
    m_panel->fitCheck()->hide();
    m_panel->copiesGroup()->hide();

    m_substitute = new QCheckBox(QStringLiteral("文字変換を行う(&P)"), this);
    m_substitutionSetup = new QPushButton(QStringLiteral("文字変換設定"), this);
    m_itemGroups = new QPushButton(QStringLiteral("変換列設定"), this);
    dialogs::setControlId(m_substitute, IDC_SUBSTITUTE);
    dialogs::setControlId(m_substitutionSetup, IDC_SUBSTITUTION_SETUP);
    dialogs::setControlId(m_itemGroups, IDC_ITEM_GROUPS);
    auto* securityGroup = new QGroupBox(QStringLiteral("セキュリティ"), this);
    m_security = new QComboBox(securityGroup);
    // The order matters: index 1 means that security is on, and onOK, OnInitDialog and the index
    // handler below rely on it.
    m_security->addItems({QStringLiteral("なし"), QStringLiteral("設定")});
    m_securitySetup = new QPushButton(QStringLiteral("セキュリティを設定"), securityGroup);
    dialogs::setControlId(m_security, IDC_SECURITY_COMBO);
    dialogs::setControlId(m_securitySetup, IDC_SECURITY_SETUP);
    {
        auto* l = new QHBoxLayout(securityGroup);
        l->addWidget(m_security);
        l->addWidget(m_securitySetup);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(m_ok, IDC_OK);
    dialogs::setControlId(m_cancel, IDC_CANCEL);
    m_ok->setDefault(true);

    // These layouts start without a parent; addLayout() hands each to the one around it, and the
    // outermost belongs to the dialog, so Qt frees them all.
    auto* left = new QVBoxLayout;
    left->addWidget(m_panel->rowGroup());
    left->addWidget(m_panel->typeGroup());
    left->addWidget(m_panel->lineGroup());
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_panel->rangeGroup());
    middle->addWidget(m_panel->kosyuGroup());
    middle->addWidget(m_panel->amountGroup());
    if (!pdf) {
        auto* substitution = new QHBoxLayout;
        substitution->addWidget(m_substitute);
        substitution->addWidget(m_substitutionSetup);
        middle->addLayout(substitution);
        middle->addWidget(m_itemGroups);
    }
    middle->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    // The controls to the right of the template's cut are out of sight in this kind of export.
    if (pdf) {
        auto* right = new QVBoxLayout;
        right->addWidget(m_panel->pageNoGroup());
        right->addWidget(m_panel->coverGroup());
        right->addWidget(m_panel->formGroup());
        right->addWidget(securityGroup);
        right->addStretch();
        columns->addLayout(right);
        m_substitute->hide();
        m_substitutionSetup->hide();
        m_itemGroups->hide();
    } else {
        // The security group is a child of the dialog but is in no layout here. Unless hidden, it
        // would be drawn at the dialog's top left corner, over the other controls.
        for (QWidget* w : std::initializer_list<QWidget*>{m_panel->pageNoGroup(), m_panel->coverGroup(),
                                                          m_panel->formGroup(), securityGroup})
            w->hide();
        // The button is in the layout of every CSV export, but shows only in developer mode.
        m_itemGroups->setVisible(m_options.developerMode);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}));

    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_substitutionSetup, &QPushButton::clicked, this, [this] { onSubstitutionSetup(); });
    connect(m_itemGroups, &QPushButton::clicked, this, [this] { onItemGroups(); });
    connect(m_securitySetup, &QPushButton::clicked, this, [this] { onSecuritySetup(); });
    // The signal comes only when the index really changes. A combo box that already stands at 0
    // sends nothing when set to 0, which is why OnInitDialog also sets the button's state itself.
    connect(m_security, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_securitySetup->setEnabled(index == 1); });

    PrintSelection::Options options = selectionOptions(m_options.origin, m_options.kosyuId);
    // Covers are not offered for a CSV, so the selection leaves them out too.
    options.skipCovers = !pdf;
    createSelectionWindow(options);
}

// Loads the dialog's state in a fixed order: the parameter block reaches the controls first, then
// come the totals, simple mode and start-up choices that build on it, and last the enabling, which
// depends on what is ticked by then.
bool CEstCsvDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    services::WindowServices& services = m_window.windowServices();
    const settings::EstSetData& est = m_window.settings();
    // The list is loaded for the kind of export at hand. It is held in this dialog, where
    // onSubstitutionSetup may replace it, and handed out through substitutions().
    m_substitutions = estexport::LoadSubstitutions(
        services.records, m_kind == Kind::Pdf ? estexport::ExportKind::Pdf : estexport::ExportKind::Csv);
    // Must run before SetParams, so that the controls show the block as it stands for a master
    // file.
    if (m_fileKind == framework::FileKind::Master)
        ForceMasterParams(m_block);
    SetParams(m_block);
    UpdateTotals();
    const bool simple = applySimpleMode();
    offerStartCovers();
    // Has to follow SetParams, which would otherwise put the stored choice back over this tick,
    // and come before the enabling and the visibility below, which go by the box.
    if (m_options.origin == 1)
        m_panel->kosyuSelectCheck()->setChecked(true);
    m_panel->ApplyEnabling();
    // Shown or hidden explicitly, because the panel's callback for this box only ever hides the
    // window.
    m_selectionWindow->setVisible(m_panel->kosyuSelectCheck()->isChecked());
    setWindowTitle(QString::fromStdString(
        OutputDialogTitle(m_kind == Kind::Pdf, m_fileKind, simple, est.Code, est.Name)));
    m_substitute->setChecked(est.CSVStrCnv == 1);
    // Security is a single bit among others in this flag, so it is masked out instead of comparing
    // the whole value.
    const bool secured = (services.settings.Sys().Option.PDFSecurityFlag & estexport::kSecurityOn) != 0;
    m_security->setCurrentIndex(secured ? 1 : 0);
    m_securitySetup->setEnabled(secured);
    createTooltips();
    return true;
}

// Always shows one copy, whatever the block says. The change is made in a local copy, so the
// caller's count is untouched; GetParams puts the real count back.
void CEstCsvDlg::SetParams(const settings::PrtParamData& params)
{
    settings::PrtParamData p = params;
    p.PrintCnt = 1;
    m_panel->SetParams(p);
}

// Reads the controls into a copy and assigns it to params only at the end, so a refused input
// returns false and leaves params unchanged. For example, with PrintCnt 3 in params the panel
// holds 1 from SetParams, and the result still says 3.
bool CEstCsvDlg::GetParams(settings::PrtParamData& params)
{
    settings::PrtParamData p = params;
    if (!m_panel->GetParams(p))
        return false;
    // Only what this dialog shows is the user's choice here: copies, collating and fit to paper never
    // show, nor page numbers and covers in a CSV, so the window's parameters keep the print's. What the
    // export forces (ForceOutputParams) goes into its own job only.
    p.PrintCnt = params.PrintCnt;
    p.Collate = params.Collate;
    p.FitToPaper = params.FitToPaper;
    if (m_kind == Kind::Csv) {
        p.PrtPageNo = params.PrtPageNo;
        p.PageNo = params.PageNo;
        p.PageNoOrder = params.PageNoOrder;
        p.PrtHyosi = params.PrtHyosi;
        p.HyosiMode = params.HyosiMode;
    }
    // Origin and work type come from the options this dialog was opened with, not from the
    // controls, and so replace whatever the block held before.
    p.PrtOrigin = m_options.origin;
    p.KosyuID = static_cast<std::int32_t>(m_options.kosyuId);
    params = p;
    return true;
}

bool CEstCsvDlg::UpdateTotals()
{
    return m_panel->UpdateTotals();
}

// Has the user type the stored PDF passwords again and returns true only if each one asked for
// matches. An open password is required: without one a message appears and the result is false.
// The change password is optional and is asked for only when one is stored.
bool CEstCsvDlg::CheckPasswords()
{
    services::WindowServices& services = m_window.windowServices();
    const settings::SysOptionData& option = services.settings.Sys().Option;
    if (option.PDFOpenPassword.empty()) {
        services.prompter.MessageBox("パスワードが入力されていません", "パスワードチェック",
                                     framework::MB_OK | framework::MB_ICONQUESTION);
        return false;
    }
    // A check supplied in the options replaces the password dialog completely, so the method can
    // run without any window for typing. The mode tells which of the two passwords is wanted.
    const auto check = [&](const std::string& expected, int mode) {
        if (m_options.checkPassword)
            return m_options.checkPassword(expected, mode);
        estexport::CPDF_Pass_Chk_Dlg dlg(expected, static_cast<estexport::CPDF_Pass_Chk_Dlg::Mode>(mode),
                                         services.prompter, option.ShowToolTip == 1, this);
        return dlg.exec() == QDialog::Accepted;
    };
    // The open password comes first; if it fails, the second one is not asked for.
    if (!check(option.PDFOpenPassword, estexport::CPDF_Pass_Chk_Dlg::OpenPassword))
        return false;
    if (!option.PDFSecurityPassword.empty() &&
        !check(option.PDFSecurityPassword, estexport::CPDF_Pass_Chk_Dlg::ChangePassword))
        return false;
    return true;
}

// Returns the path to write, or nothing when the user cancels, which onOK takes as a reason to
// stay open. A function in the options takes the place of the file dialog.
std::optional<std::filesystem::path> CEstCsvDlg::askPath(const std::string& title,
                                                         const std::filesystem::path& proposed,
                                                         const std::string& extension)
{
    if (m_options.askPath)
        return m_options.askPath(title, proposed, extension);
    QFileDialog dialog(this, QString::fromStdString(title), QString::fromStdString(proposed.string()),
                       QString::fromStdString(extension + "ﾌｧｲﾙ (*." + extension + ")"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The column fitting below needs Qt's own dialog, since a native one has no Qt widgets to
    // adjust.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Added when the typed name has no suffix, in capitals: "abc" becomes "abc.CSV", although the
    // filter is written with "csv".
    dialog.setDefaultSuffix(QString::fromStdString(extension).toUpper());
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Runs the steps that can stop the export in turn: reading the controls, the passwords for a
// secured PDF, then the path. Each early return leaves the dialog open for another try, and
// accept() is reached only when all of them have succeeded.
void CEstCsvDlg::onOK()
{
    services::WindowServices& services = m_window.windowServices();
    if (!GetParams(m_block))
        return;
    if (m_kind == Kind::Csv) {
        // The substitution switch is the window's and the program's; taken at OK only, so that Cancel
        // leaves the profile as it was.
        const int substitute = m_substitute->isChecked() ? 1 : 0;
        m_window.settings().CSVStrCnv = substitute;
        services.settings.Modify(
            [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Est.CSVStrCnv = substitute; });
    }
    const std::string user = m_window.userPath();
    const std::string name = ExportFileName(user, m_window.settings().Name);
    const bool pdf = m_kind == Kind::Pdf;
    if (pdf) {
        const bool secured = m_security->currentIndex() == 1;
        // Passwords are asked for only if security is on and was not already confirmed through
        // onSecuritySetup while this dialog was open. Choosing no security needs no password.
        if (secured && !m_securityConfirmed && !CheckPasswords())
            return;
        services.settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
            // Sets or clears the one bit and keeps the others, so the remaining security settings
            // survive switching security off and on again.
            s.Option.PDFSecurityFlag = secured ? (s.Option.PDFSecurityFlag | estexport::kSecurityOn)
                                               : (s.Option.PDFSecurityFlag & ~estexport::kSecurityOn);
        });
    }
    const std::filesystem::path folder = ExportFolder(services, user);
    // The proposal joins the export folder and the file name, both worked out from the user path;
    // the user may change either.
    const std::optional<std::filesystem::path> chosen =
        askPath(pdf ? "ＰＤＦ形式で保存" : "ＣＳＶ形式で保存", folder / name, pdf ? "pdf" : "csv");
    if (!chosen)
        return;
    // Stored before accept(), so that outputPath() is already valid when the caller sees the
    // dialog accepted.
    m_outputPath = *chosen;
    m_selectionWindow->hide();
    accept();
}

// Edits the substitution list in a dialog of its own. Only OK there takes over the new list;
// otherwise the one already in m_substitutions stays in use.
void CEstCsvDlg::onSubstitutionSetup()
{
    services::WindowServices& services = m_window.windowServices();
    estexport::CCnvTaniDlg dlg(m_substitutions, services.prompter,
                               services.settings.Sys().Option.ShowToolTip == 1, this);
    if (dlg.exec() == QDialog::Accepted)
        m_substitutions = dlg.list();
}

// Lets the user pick the item group for the CSV. Unlike the substitution switch, the choice does
// not wait for this dialog's OK: it is stored as soon as the group dialog is accepted.
void CEstCsvDlg::onItemGroups()
{
    services::WindowServices& services = m_window.windowServices();
    estexport::CCsvSetDlg dlg(services.records, estexport::ItemGroupDatabasePath(services.records),
                              m_window.settings().SelectCSVGpID, services.prompter,
                              services.settings.Sys().Option.ShowToolTip == 1, {}, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The same id goes to the window's settings and to the program-wide ones, so both must be
    // changed together to stay in step.
    const int id = static_cast<int>(dlg.currentId());
    m_window.settings().SelectCSVGpID = id;
    services.settings.Modify(
        [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Est.SelectCSVGpID = id; });
}

// Opens the PDF security settings, starting from the stored ones. Success needs both an accepted
// dialog and done(); then the settings are stored and m_securityConfirmed spares the user typing
// the passwords again at OK.
void CEstCsvDlg::onSecuritySetup()
{
    services::WindowServices& services = m_window.windowServices();
    estexport::CPDF_Security_Dlg dlg(estexport::PdfSecurity::From(services.settings.Sys().Option),
                                     services.prompter, services.settings.Sys().Option.ShowToolTip == 1, {},
                                     this);
    if (dlg.exec() == QDialog::Accepted && dlg.done()) {
        estexport::ApplyPdfSecurity(services.settings, dlg.security());
        m_securityConfirmed = true;
        return;
    }
    // Without completed settings the choice falls back to no security, so onOK will clear the
    // security bit unless the user selects it again.
    m_security->setCurrentIndex(0);
    m_securitySetup->setEnabled(false);
}

// Attaches the help texts by control id. One table serves both kinds: pick() chooses the wording
// where CSV and PDF differ, and plain entries are shared.
void CEstCsvDlg::createTooltips()
{
    const bool show = m_window.windowServices().settings.Sys().Option.ShowToolTip == 1;
    const bool pdf = m_kind == Kind::Pdf;
    // Finds the controls by the ids given with setControlId, so the numbers in the table must
    // match those in build(): 1972 is IDC_SUBSTITUTE and leads to m_substitute, 1960 is the OK
    // button.
    const auto c = [this](int id) { return dialogs::findControl(this, id); };
    const auto pick = [pdf](const char* forPdf, const char* forCsv) { return pdf ? forPdf : forCsv; };
    std::vector<dialogs::Tip> tips{
        {this, pick("見積書(原本)をＰＤＦ形式で保存するための設定をします",
                    "見積書(原本)をＥｘｃｅｌ等で読み込める形式(ＣＳＶ)で保存するための設定をします")},
        {c(1903),
         pick("見積書をＰＤＦ形式で保存します", "見積書をＥｘｃｅｌ等で読み込める形式(ＣＳＶ)で保存します")},
        {c(1904),
         pick("原価書をＰＤＦ形式で保存します", "原価書をＥｘｃｅｌ等で読み込める形式(ＣＳＶ)で保存します")},
        {c(1900), pick("メニューの[ツール]→[工種別設定]内の[印刷行設定]にしたがってＰＤＦ変換をします。",
                       "メニューの[ツール]→[工種別設定]内の[印刷行設定]にしたがってＣＶＳ変換をします。")},
        {c(1901),
         pick("金額が入っている行及び、｢特殊設定｣の｢注釈行｣が設定されている行だけをＰＤＦ変換します。\n"
              "｢簡易見積モード｣の場合は選択できません。",
              "金額が入っている行及び、｢特殊設定｣の｢注釈行｣が設定されている行だけをＣＳＶ変換します。\n"
              "｢簡易見積モード｣の場合は選択できません。")},
        {c(1907), "全ての行を変換します。\n空白行も空白行として行を空けて変換します"},
        {c(1946), "・チェック時 - 見積書全体からの値引を設定します。値引金額を入力します。\n・空白時 - "
                  "値引は変換しません。"},
        {c(1948), "見積書全体からの値引金額を入力します。"},
        {c(1947), "・チェック時 - 消費税を変換します。｢税額｣欄に金額が表示されまいす。\n・空白時 - "
                  "消費税は変換されません。"},
        {c(1949), "消費税の金額が表示されます"},
        {c(1951), "見積金額が表示されます"},
        {c(1972),
         "見積書で使用している特殊な文字(外字)"
         "等を別の文字に変換する為の設定をします。\nQuovexがインストールされて"
         "いないコンピュータでＣＳＶ変換したファイルを表示すると文字化けする文字があるための設定です。"},
        {c(1971), "文字に変換する為の設定をするための画面を表示します\n※通常は変更の必要はありません"},
        {c(1960), pick("ＰＤＦ変換を開始します、このボタンをクリックするとＰＤＦ変換ファイルを保存設定するダ"
                       "イアログボックス"
                       "が表示されます\n[保存する場所]と[ファイル名]を設定して[OK]"
                       "ボタンをクリックして保存してください。",
                       "ＣＳＶ変換を開始します、このボタンをクリックするとＣＳＶ変換ファイルを保存設定するダ"
                       "イアログボックス"
                       "が表示されます\n[保存する場所]と[ファイル名]を設定して[OK]"
                       "ボタンをクリックして保存してください。")},
        {c(1961), "変換を中止します"},
        {c(1893), "見積書の１行全てを変換します。\n通常印刷ではここを選択しておく"},
        {c(1894), "数量・単位・単価を変換するかしないかを設定します。\n数量・単位・単価が入っている行でもここ"
                  "でチェックを"
                  "していないと変換されません"},
        {c(1895), "・チェック時 - 入力されている数量が変換されます。\n・空白時 - "
                  "数量が入力されていても変換されません。"},
        {c(1896), "・チェック時 - 入力されている単位が変換されます。\n・空白時 - "
                  "単位が入力されていても変換されません。"},
        {c(1897), "・チェック時 - 入力されている単価が変換されます。\n・空白時 - "
                  "単価が入力されていても変換されません。"},
        {c(1902), "見積書を変換後に原価書も続けて変換します。"},
        {c(1908), "・チェック時 - ページ数を付加します。\n・空白時 - ページ数は付きません。"},
        {c(1911), "ページ番号の先頭番号を入力します"},
        {c(1909),
         "・チェック時 - 変換される順にページ数を付けます。\n・空白時 - 見積書(原本)のページ数を付けます。"},
        {c(1914), "・チェック時 - 表紙も変換します。\n・空白時 - 表紙は変換しません。"},
        {c(1915), "見積書表紙を変換します。\n｢表紙を付ける｣がチェックされてない場合は選択できません。"},
        {c(1916), "請求書表紙を付けます。\n｢表紙を付ける｣がチェックされてない場合は選択できません。"},
        {c(1931), "入力されている全部のページを変換対象にします。"},
        {c(1932), "指定範囲のページを変換対象にします。ページ範囲を設定します。"},
        {c(1933), "変換開始ページ数を入力します。"},
        {c(1934), "変換終了ページ数を入力します。\n※｢頁から｣のページ数は｢頁まで｣のページ数と同じか、小さいペ"
                  "ージ数を入力して"
                  "ください。\n実際に変換されるページは他の設定により変化します。"},
        {c(1944),
         "・チェック時 - "
         "｢変換工種選択｣ダイアログで選択されている工種のみ印刷対象にします。\n｢印刷工種選択｣ダイアログ"
         "ボックスでの工種の選択が必要です。\n・空白時 - "
         "全ての工種を変換対象にします。\n※実際に変換されるページは"
         "他の設定により変化します。"},
        {c(1945), "｢変換工種選択｣ダイアログボックスが表示されます。"},
        {c(1558), "フォーム名が表示されます。"},
        {c(1559), "フォームのサイズが表示されます。"},
        {c(1560), "フォームの向きが表示されます。"},
        {c(1027),
         "保存するPDFファイルのセキュリティ設定をする時は[設定]を、しない時には[なし]"
         "を選択します。\nセキュリティ"
         "設定はPDFファイルを開くときにパスワードが必要にしたり、印刷できないようにしたりできます。"},
        {c(1028), "保存するPDFファイルのセキュリティ設定をする画面を表示します"},
    };
    // An id with no control behind it gives a null tool, and that entry is skipped. The table may
    // thus name controls that this dialog does not have.
    for (const dialogs::Tip& tip : tips)
        if (tip.tool)
            dialogs::setToolTips(show, {tip});
}

} // namespace print
