// The wizard's basic data.
#include "files/NewMakeWzPPage1.h"

#include "files/ByteLimit.h"
#include "files/DateField.h"
#include "files/NewMakeWz.h"
#include "framework/core/Prompter.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Builds the page for code, name and date, and copies the entries into the sheet's record when the
// user leaves the page forwards. The constructor fills the fields with starting values and picks
// labels by file kind and by the year style in the settings. validatePage() then lets the date
// decide: an unreadable one keeps the user here, otherwise all three values are stored together.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CNewMakeWzPPage1::CNewMakeWzPPage1(CNewMakeWz& sheet) : m_sheet(sheet)
{
    const bool master = sheet.m_param.kind == framework::FileKind::Master;
    const settings::NengoInfo& era = sheet.services().settings.Sys().Est.Nengo;
    setTitle(u(master ? "原本新規作成" : "新規作成データ"));
    setProperty(CNewMakeWz::kSheetTipProperty,
                u("見積書の基本データを入力します\nここの入力データは[概要]で変更できます"));

    QFont fixed = font();
    fixed.setFamily(u("ＭＳ ゴシック"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setProperty("controlId", IDC_CODE);
    m_code->setFont(fixed);
    // The limit counts bytes, and the starting text of eight zeros fills it exactly.
    files::LimitBytes(m_code, 8);
    m_code->setText(QStringLiteral("00000000"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setProperty("controlId", IDC_NAME);
    m_name->setFont(fixed);
    // By the field's tip, 60 bytes hold 60 half-width or 30 full-width characters; a mix of 10
    // full-width and 40 half-width also comes to 60.
    files::LimitBytes(m_name, 60);
    m_date = new files::DateField(era, this);
    m_date->edit()->setProperty("controlId", IDC_DATE);
    m_date->edit()->setFont(fixed);
    const QDate today = QDate::currentDate();
    // The field starts from the day the wizard is built, not from the date in the caller's record,
    // which this page does not read.
    m_date->setDate({today.year(), today.month(), today.day()});

    auto* codeLabel = new QLabel(u(master ? "原本ｺｰﾄﾞ(&C)" : "見積ｺｰﾄﾞ(&C)"), this);
    auto* nameLabel = new QLabel(u(master ? "原本名称(&N)" : "見積名称(&N)"), this);
    // The label and the date field use the same era settings, so the name shown here matches the
    // way years are entered.
    auto* dateLabel =
        new QLabel(files::ShowsEraYears(era) ? u("作成日付(&D) ") + QString::fromStdString(era.EraName)
                                             : u("作成日付(&D) 西暦"),
                   this);
    codeLabel->setBuddy(m_code);
    nameLabel->setBuddy(m_name);
    dateLabel->setBuddy(m_date->edit());
    auto* layout = new QFormLayout(this);
    layout->addRow(codeLabel, m_code);
    layout->addRow(nameLabel, m_name);
    layout->addRow(dateLabel, m_date);

    if (sheet.showToolTips()) {
        m_code->setToolTip(
            u("見積書(原本)のコードを入力します。\n半角アルファベット大文字・半角数字が8文字入力できます。"));
        m_name->setToolTip(u("見積書(原本)の名称を入力します、半角60文字(全角30文字)が入力できます。"));
        m_date->edit()->setToolTip(
            u("作成日付を入力します、現在日付が表示されます。必要に応じて変更してください。\n"
              "西暦と表示されている時は西暦で入力それ以外は和暦で入力してください\n"
              "西暦又は和暦の切り替えは、[ツール]→[システム設定]の[基本設定]で変更できます。"));
    }
}

// QWizard calls this before going on, and a false result keeps the page shown. The date is checked
// before anything is written, so a refused page leaves the record as it was.
bool CNewMakeWzPPage1::validatePage()
{
    const std::optional<files::HeaderDate> date = m_date->date();
    // An empty optional means the text is not a date and is refused; kNoDate is a value of its own
    // and passes.
    if (!date) {
        m_sheet.services().prompter.MessageBox(
            files::InvalidDateText(m_sheet.services().settings.Sys().Est.Nengo), "新規作成ﾃﾞｰﾀ",
            framework::MB_OK | framework::MB_ICONERROR);
        m_date->edit()->setFocus();
        return false;
    }
    m_sheet.m_param.code = m_code->text().toStdString();
    m_sheet.m_param.name = m_name->text().toStdString();
    m_sheet.m_param.date = *date;
    // Setting the field again replaces what was typed with the field's own form of no date, which
    // the user sees on coming back.
    if (*date == files::kNoDate)
        m_date->setDate(files::kNoDate);
    return true;
}
