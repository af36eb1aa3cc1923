// The wizard's source choice.
#include "files/NewMakeWzPPage2.h"

#include "files/EstFileDlg.h"
#include "files/NewMakeSetDlg.h"
#include "files/NewMakeWz.h"
#include "files/model/FileHeader.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/FileKinds.h"
#include "settings/NewFileDefaults.h"
#include "settings/ProfileValues.h"
#include "settings/SystemSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

namespace {

// Lets the user pick what a new file is copied from and which figures the copy drops. Two records
// lie behind the controls: the sheet's m_param, which the wizard goes on with, and the caller's
// parameters, which hold the standard source to come back to. A click on a radio button makes
// onSourceRadio refill m_param from the caller or clear it, and ShowSource then carries m_param
// into the controls. Picks from the file dialog go into the controls only, so ReadControls must
// run before m_param is used, as validatePage and SetStandard do.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The field is read-only because its text comes from a source file, not from the user. The text
// still matters: ReadControls copies it back into the record.
QLineEdit* shownField(QWidget* parent, int controlId)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setProperty("controlId", controlId);
    return edit;
}

// The kinds are kept as ints because they serve as button ids in the QButtonGroup. No SourceKind
// may have the value -1, which QButtonGroup takes as a request to assign an id itself.
constexpr int kNone = static_cast<int>(files::SourceKind::None);
constexpr int kEstimateSource = static_cast<int>(files::SourceKind::Estimate);
constexpr int kMasterSource = static_cast<int>(files::SourceKind::Master);

} // namespace

CNewMakeWzPPage2::CNewMakeWzPPage2(CNewMakeWz& sheet) : m_sheet(sheet)
{
    setTitle(u("新規作成元ﾃﾞｰﾀ選択"));
    setSubTitle(u("新規作成する見積書(原本)の元になる見積書又は原本を設定します。\n"
                  "以前に作成した見積書(原本)と同じ見積書(原本)を新規に作成できます、\n"
                  "必要に応じて数量・見積単価・原価単価を消すこともできます"));
    m_master = new QRadioButton(u("原本(&M)"), this);
    m_estimate = new QRadioButton(u("見積書(&E)"), this);
    m_none = new QRadioButton(u("無し(&O)"), this);
    m_master->setProperty("controlId", 1178);
    m_estimate->setProperty("controlId", 1179);
    m_none->setProperty("controlId", 1180);
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_master, kMasterSource);
    radios->addButton(m_estimate, kEstimateSource);
    radios->addButton(m_none, kNone);
    // idClicked comes from user clicks, not from setChecked. Code that checks a radio button
    // itself must therefore update the rest of the page too, as initializePage, validatePage and
    // ClearStandardSource do.
    connect(radios, &QButtonGroup::idClicked, this, [this](int id) { onSourceRadio(id); });

    m_code = shownField(this, 1182);
    m_date = shownField(this, 1174);
    m_name = shownField(this, 1183);
    m_folder = shownField(this, 1640);
    m_fileName = shownField(this, 1175);
    m_quantity = new QCheckBox(u("数量"), this);
    m_estimatePrice = new QCheckBox(u("見積単価"), this);
    m_costPrice = new QCheckBox(u("原価単価"), this);
    m_quantity->setProperty("controlId", 1181);
    m_estimatePrice->setProperty("controlId", 1176);
    m_costPrice->setProperty("controlId", 1177);
    m_choose = new QPushButton(u("作成元選択(&L)"), this);
    m_choose->setProperty("controlId", 1184);
    m_standard = new QPushButton(u("標準設定(&S)"), this);
    m_standard->setProperty("controlId", 1185);
    connect(m_choose, &QPushButton::clicked, this, [this] { ChooseSource(); });
    connect(m_standard, &QPushButton::clicked, this, [this] { SetStandard(); });

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_master);
    kinds->addWidget(m_estimate);
    kinds->addWidget(m_none);
    auto* fields = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {{"コード", m_code},
                                                       {"作成日付", m_date},
                                                       {"名称", m_name},
                                                       {"フォルダー", m_folder},
                                                       {"ファイル名", m_fileName}};
    int row = 0;
    // Label and field share a grid row, and row moves on only with the field: コード lands in row 0
    // and ファイル名 in row 4. Both go into m_sourceWidgets, so that enableSource greys a label
    // together with its field.
    for (const auto& [label, field] : rows) {
        auto* text = new QLabel(u(label), this);
        fields->addWidget(text, row, 0);
        fields->addWidget(field, row++, 1);
        m_sourceWidgets.push_back(text);
        m_sourceWidgets.push_back(field);
    }
    auto* clear = new QGroupBox(u("消去項目"), this);
    auto* clearLayout = new QHBoxLayout(clear);
    clearLayout->addWidget(m_quantity);
    clearLayout->addWidget(m_estimatePrice);
    clearLayout->addWidget(m_costPrice);
    m_sourceWidgets.push_back(clear);
    // m_choose is greyed without a source kind, but m_standard is left out of the list on purpose
    // of use: "無し" can be registered as the standard too.
    m_sourceWidgets.push_back(m_choose);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_choose);
    buttons->addStretch();
    buttons->addWidget(m_standard);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(fields);
    layout->addWidget(clear);
    layout->addLayout(buttons);

    if (sheet.showToolTips()) {
        m_master->setToolTip(u("作成元で選択された原本と同じ見積書(原本)が新規作成されます。\n"
                               "【作成元選択(L)】ボタンにより作成元の原本を必ず選択して下さい。"));
        m_estimate->setToolTip(u("作成元で選択された見積書と同じ見積書(原本)が新規作成されます。\n"
                                 "【作成元選択(L)】ボタンにより作成元の見積書を必ず選択して下さい。"));
        m_none->setToolTip(u("白紙の見積書(原本)を新規作成します"));
        m_code->setToolTip(u(
            "作成元の見積書(原本)のコードが表示されます。\n(作成元データで[無し]を選択している場合は無効)"));
        m_date->setToolTip(u("作成元の見積書(原本)の作成日付が表示されます。\n(作成元データで[無し]"
                             "を選択している場合は無効)"));
        m_name->setToolTip(u("作成元の見積書(原本)の見積書名が表示されます。\n(作成元データで[無し]"
                             "を選択している場合は無効)"));
        m_folder->setToolTip(u("作成元の見積書(原本)が保存されている場所(フォルダー)が表示されます。\n"
                               "(作成元データで[無し]を選択している場合は無効)"));
        m_fileName->setToolTip(u("作成元の見積書(原本)がファイル名が表示されます。\n(作成元データで[無し]"
                                 "を選択している場合は無効)"));
        m_choose->setToolTip(u("作成元の見積書(原本)を選択する為にクリックします。\n"
                               "[作成元見積書を選択]"
                               "ダイアログボックスが表示されますので作成元のファイルを選択して【開く】ボタン"
                               "をクリックします。"));
        m_standard->setToolTip(u("現在の[新規作成元ﾃﾞｰﾀの選択]の設定を標準の設定として保存します。\n"
                                 "※設定後は新規作成時に現在の設定が自動的に表示されます。"));
        m_quantity->setToolTip(u("作成元で入力されている数量を新規見積書(原本)では空白にします。\n"
                                 "(作成元データで原本が選択されている場合は無効)"));
        m_estimatePrice->setToolTip(u("作成元で入力されている見積単価を新規見積書(原本)では空白にします。"));
        m_costPrice->setToolTip(u("作成元で入力されている原価単価を新規見積書(原本)では空白にします。"));
    }
}

void CNewMakeWzPPage2::initializePage()
{
    // Once: the page keeps what the user chose when the wizard comes back to it.
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_sheet.m_param.kind == framework::FileKind::Master)
        m_quantity->setChecked(true);
    // The radio button must be checked before onSourceRadio runs, because enableSource asks
    // m_estimate whether the quantity box may be used.
    const int source = static_cast<int>(m_sheet.caller().sourceKind);
    (source == kMasterSource ? m_master : source == kEstimateSource ? m_estimate : m_none)->setChecked(true);
    onSourceRadio(source);
}

int CNewMakeWzPPage2::chosenSourceKind() const
{
    // The kind is taken from the radio buttons, not from the record, whose sourceKind is brought
    // up to date only by ReadControls and ClearStandardSource.
    return m_master->isChecked() ? kMasterSource : m_estimate->isChecked() ? kEstimateSource : kNone;
}

void CNewMakeWzPPage2::enableSource(bool on)
{
    // The group box around the three check boxes is in this list, and a disabled group box
    // disables its children. The boxes are set one by one afterwards because the quantity box has
    // a narrower condition than the other two.
    for (QWidget* w : m_sourceWidgets)
        w->setEnabled(on);
    m_estimatePrice->setEnabled(on);
    m_costPrice->setEnabled(on);
    // Quantities can only be cleared from an estimate copied into an estimate.
    m_quantity->setEnabled(on && m_estimate->isChecked() &&
                           m_sheet.m_param.kind == framework::FileKind::Estimate);
}

void CNewMakeWzPPage2::onSourceRadio(int sourceKind)
{
    files::NewMakeParam& p = m_sheet.m_param;
    const files::NewMakeParam& caller = m_sheet.caller();
    // This comes before ShowSource, which may lock the quantity box again for a new master.
    enableSource(sourceKind != kNone);
    // The caller's source is used only when it is of the clicked kind. With a standard estimate,
    // clicking "見積書" brings that estimate back, while clicking "原本" clears the source so that an
    // estimate's path never stands under the master choice. A file picked by hand but not
    // registered is not remembered across such a switch.
    if (sourceKind != kNone && static_cast<int>(caller.sourceKind) == sourceKind) {
        // The standard source of this kind comes back.
        p.sourceFolder = caller.sourceFolder;
        p.sourceFileName = caller.sourceFileName;
        p.sourceName = caller.sourceName;
        p.sourceCode = caller.sourceCode;
        p.sourceDate = caller.sourceDate;
    } else {
        p.clearSource();
    }
    ShowSource();
}

void CNewMakeWzPPage2::ShowSource()
{
    files::NewMakeParam& p = m_sheet.m_param;
    // The flags only add check marks here. A box whose flag is not set keeps its state, so a tick
    // the user made since the last ReadControls survives a change of source kind.
    if (p.clearFlags & files::kClearQuantities)
        m_quantity->setChecked(true);
    if (p.clearFlags & files::kClearEstimatePrice)
        m_estimatePrice->setChecked(true);
    if (p.clearFlags & files::kClearCostPrice)
        m_costPrice->setChecked(true);
    // For a new master the quantity box is on and locked. ReadControls reads disabled boxes as
    // well, so kClearQuantities still reaches the record.
    if (p.kind == framework::FileKind::Master) {
        m_quantity->setChecked(true);
        m_quantity->setEnabled(false);
    }
    if (!p.sourceFileName.empty()) {
        const std::string path = (std::filesystem::path(p.sourceFolder) / p.sourceFileName).string();
        // With the error_code overload, a path that cannot be examined counts as not found instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            try {
                // SetStandard stores folder, file name, kind and flags, but no code, name or date,
                // so these are taken from the file's own header. If no header comes back, or the
                // reading throws and the user is warned, the values already in the record are
                // shown.
                if (const std::optional<files::FileHeaderInfo> header =
                        files::ReadEstimateHeader(path, m_sheet.services().paths.workFolder)) {
                    p.sourceCode = header->code;
                    p.sourceName = header->name;
                    p.sourceDate = header->date;
                }
            } catch (const platform::db::DbException& e) {
                m_sheet.services().prompter.MessageBox(e.description(), {},
                                                       framework::MB_OK | framework::MB_ICONWARNING);
            }
        } else {
            m_sheet.services().prompter.MessageBox(
                platform::Format(
                    "標準に設定されていたﾌｧｲﾙ %s が見つかりませんでした。\n標準設定を解除します。",
                    path.c_str()),
                "新規作成", framework::MB_OK | framework::MB_ICONEXCLAMATION);
            // This calls ShowSource again by way of onSourceRadio, now with the choice set to
            // none. The return keeps the outer call from going on with its work after the nested
            // one has updated the page.
            ClearStandardSource();
            return;
        }
    }
    m_name->setText(QString::fromStdString(p.sourceName));
    m_fileName->setText(QString::fromStdString(p.sourceFileName));
    m_folder->setText(QString::fromStdString(p.sourceFolder));
    m_date->setText(QString::fromStdString(p.sourceDate));
    m_code->setText(QString::fromStdString(p.sourceCode));
}

void CNewMakeWzPPage2::ReadControls()
{
    files::NewMakeParam& p = m_sheet.m_param;
    p.sourceName = m_name->text().toStdString();
    p.sourceFileName = m_fileName->text().toStdString();
    p.sourceFolder = m_folder->text().toStdString();
    p.sourceDate = m_date->text().toStdString();
    p.sourceCode = m_code->text().toStdString();
    p.sourceKind = static_cast<files::SourceKind>(chosenSourceKind());
    // The flags are rebuilt from nothing, so an unticked box also removes its flag. With quantity
    // and cost price ticked, the result is kClearQuantities | kClearCostPrice.
    p.clearFlags = (m_quantity->isChecked() ? files::kClearQuantities : 0) |
                   (m_estimatePrice->isChecked() ? files::kClearEstimatePrice : 0) |
                   (m_costPrice->isChecked() ? files::kClearCostPrice : 0);
}

bool CNewMakeWzPPage2::validatePage()
{
    // The record must be filled first, because a file picked in ChooseSource is so far only in the
    // fields.
    ReadControls();
    files::NewMakeParam& p = m_sheet.m_param;
    // A blank file needs no source, so the file check is passed over.
    if (p.sourceKind == files::SourceKind::None)
        return true;
    std::error_code ec;
    if (!p.sourceFileName.empty() && std::filesystem::is_regular_file(p.sourcePath(), ec))
        return true;
    m_sheet.services().prompter.MessageBox(
        "指定の新規作成元ﾃﾞｰﾀﾌｧｲﾙが見つかりませんでした。\n再設定してください。", "新規作成元ﾃﾞｰﾀ指定",
        framework::MB_OK | framework::MB_ICONERROR);
    // The page falls back to "無し" and the wizard stays on it. The record's sourceKind still holds
    // the refused kind for the moment, but the next validatePage reads the radio button again and
    // lets the user go on without a source.
    p.clearSource();
    m_none->setChecked(true);
    enableSource(false);
    ShowSource();
    return false;
}

void CNewMakeWzPPage2::ChooseSource()
{
    // The button is disabled while "無し" is chosen, but the method is public and can be called
    // without it, so it checks the kind itself.
    const int source = chosenSourceKind();
    if (source == kNone)
        return;
    const framework::FileKind kind =
        source == kMasterSource ? framework::FileKind::Master : framework::FileKind::Estimate;
    services::WindowServices& s = m_sheet.services();
    const settings::FileKindEntry& entry = settings::FileKindTable(kind);
    CEstFileDlg dlg(s.prompter, s.openFiles, CEstFileDlg::kModeOpen, kind, this);
    dlg.m_bRefuseInUse = true;
    dlg.m_workFolder = s.paths.workFolder; // the header of a file a killed writer left, from its copy
    dlg.setWindowTitle(
        u(kind == framework::FileKind::Master ? "作成元の原本を選択" : "作成元の見積書を選択"));
    dlg.setNameFilter(QString::fromStdString(platform::Format("%sﾌｧｲﾙ (*%s)", entry.name, entry.extension)));
    // The dialog starts in the record's folder, not in the one shown in the field: an earlier pick
    // on this page counts only after ReadControls. With no folder in the record, the system
    // setting for the chosen kind is used.
    std::string folder = m_sheet.m_param.sourceFolder;
    if (folder.empty())
        folder = kind == framework::FileKind::Master ? s.settings.Sys().DefaultMatPath
                                                     : s.settings.Sys().DefaultPath;
    settings::AppPaths::MakeFolderForDialog(folder);
    dlg.setDirectory(QString::fromStdString(folder));
    // Cancelling leaves the fields as they were, so an earlier pick stays in place.
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::filesystem::path chosen(dlg.m_strPath);
    // The path is split into folder and file name, and a folder that is not empty gets a closing
    // slash: "/data/est/a.QV1" gives "/data/est/" and "a.QV1". A bare file name leaves the folder
    // empty, since a slash alone would point to the root.
    std::string chosenFolder = chosen.parent_path().string();
    if (!chosenFolder.empty() && chosenFolder.back() != '/')
        chosenFolder += '/';
    m_name->setText(QString::fromStdString(dlg.m_strName));
    m_fileName->setText(QString::fromStdString(chosen.filename().string()));
    m_folder->setText(QString::fromStdString(chosenFolder));
    m_date->setText(QString::fromStdString(dlg.m_strDate));
    m_code->setText(QString::fromStdString(dlg.m_strCode));
}

void CNewMakeWzPPage2::SetStandard()
{
    CNewMakeSetDlg dlg(m_sheet.showToolTips(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // An accepted dialog has two outcomes: registering what the page shows now, or, when
    // registerChoice() is false, dropping the standard altogether.
    if (!dlg.registerChoice()) {
        ClearStandardSource();
        return;
    }
    // The defaults are built from the record, so the controls must be read into it first;
    // otherwise a file just picked or a box just ticked would be missing from what is stored.
    ReadControls();
    const files::NewMakeParam& p = m_sheet.m_param;
    settings::NewFileDefaults defaults;
    defaults.Folder = p.sourceFolder;
    defaults.FileName = p.sourceFileName;
    defaults.MstType = static_cast<int>(p.sourceKind);
    defaults.ClsClm = p.clearFlags;
    settings::WriteNewFileDefaults(m_sheet.services().profile, &defaults,
                                   p.kind == framework::FileKind::Master);
}

void CNewMakeWzPPage2::ClearStandardSource()
{
    // Both records are reset. If the caller kept its source, the next click on that kind would
    // make onSourceRadio bring it back.
    for (files::NewMakeParam* p : {&m_sheet.m_param, &m_sheet.caller()}) {
        p->clearSource();
        p->sourceKind = files::SourceKind::None;
        p->clearFlags = 0;
    }
    // Default-constructed values overwrite the stored standard, so the cleared choice also holds
    // for later wizards. The last argument tells whether the new file is a master, as in
    // SetStandard.
    const settings::NewFileDefaults cleared;
    settings::WriteNewFileDefaults(m_sheet.services().profile, &cleared,
                                   m_sheet.m_param.kind == framework::FileKind::Master);
    // The boxes are set here because ShowSource can tick them but does not untick them. A new
    // master keeps its quantity tick.
    m_quantity->setChecked(m_sheet.m_param.kind == framework::FileKind::Master);
    m_estimatePrice->setChecked(false);
    m_costPrice->setChecked(false);
    m_none->setChecked(true);
    // setChecked does not raise idClicked, so the handler is called directly to disable the source
    // controls and refresh the fields.
    onSourceRadio(kNone);
}
