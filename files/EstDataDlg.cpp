// The header dialog.
#include "files/EstDataDlg.h"

#include "files/ByteLimit.h"
#include "files/DateField.h"
#include "framework/core/Prompter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows an estimate's or master's header for editing and hands the result back through the
// dialog's public members. The constructor builds what doesn't depend on the caller's data;
// OnInitDialog() later adds the date field, copies the members into the widgets and adapts them to
// file kind and read-only state. accept() goes the other way and copies the widgets back once the
// date can be read. After Cancel the members therefore still hold what the caller put in.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The control number is kept as a property of the widget. A maxBytes of 0 means no limit, as for
// the folder and file name, which can't be typed into.
QLineEdit* lineEdit(QWidget* parent, int controlId, int maxBytes)
{
    auto* edit = new QLineEdit(parent);
    edit->setProperty("controlId", controlId);
    if (maxBytes > 0)
        files::LimitBytes(edit, maxBytes);
    return edit;
}

} // namespace

CEstDataDlg::CEstDataDlg(framework::Prompter& prompter, bool showToolTips, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_showToolTips(showToolTips)
{
    setWindowTitle(u("概要"));
    setAutoFillBackground(true);
    QPalette p = palette();
    // Changing the Window role alone tints the dialog's background; the input fields paint with
    // another role and keep their colour.
    p.setColor(QPalette::Window, QColor(230, 255, 255));
    setPalette(p);

    m_code = lineEdit(this, IDC_CODE, kCodeBytes);
    m_name = lineEdit(this, IDC_NAME, kNameBytes);
    m_folder = lineEdit(this, IDC_FOLDER, 0);
    m_fileName = lineEdit(this, IDC_FILENAME, 0);
    m_folder->setReadOnly(true);
    m_fileName->setReadOnly(true);
    m_place = lineEdit(this, IDC_PLACE, kPlaceBytes);
    // The outline shares the limit of the place, so changing kPlaceBytes changes both.
    m_outline = lineEdit(this, IDC_OUTLINE, kPlaceBytes);
    m_remark = new QPlainTextEdit(this);
    m_remark->setProperty("controlId", IDC_REMARK);
    // Tab types a tab character into the remarks instead of leaving the field.
    m_remark->setTabChangesFocus(false);
    files::LimitBytes(m_remark, kRemarkBytes);

    m_codeLabel = new QLabel(u("見積ｺｰﾄﾞ(&C)"), this);
    m_nameLabel = new QLabel(u("見積名称(&N)"), this);
    m_dateLabel = new QLabel(u("作成日付(&D) 西暦"), this);
    m_placeLabel = new QLabel(u("工事場所(&P)"), this);
    m_outlineLabel = new QLabel(u("工事概要(&O)"), this);
    m_codeLabel->setBuddy(m_code);
    m_nameLabel->setBuddy(m_name);
    m_placeLabel->setBuddy(m_place);
    m_outlineLabel->setBuddy(m_outline);

    m_grid = new QGridLayout;
    int row = 0;
    // The label and its field share a row; the counter moves on after the field is placed.
    const auto add = [&](QLabel* label, QWidget* field) {
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(field, row++, 1);
    };
    add(m_codeLabel, m_code);
    add(m_nameLabel, m_name);
    row++; // the date field comes with the era of the dialog's settings (OnInitDialog)
    add(new QLabel(u("フォルダー"), this), m_folder);
    add(new QLabel(u("ファイル名"), this), m_fileName);
    add(m_placeLabel, m_place);
    add(m_outlineLabel, m_outline);
    auto* remarkLabel = new QLabel(u("備考(&M)"), this);
    remarkLabel->setBuddy(m_remark);
    add(remarkLabel, m_remark);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(u("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CEstDataDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addWidget(buttons);
}

// Fills the fields before the dialog opens; if the caller has already called OnInitDialog(), the
// second call does nothing.
int CEstDataDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CEstDataDlg::OnInitDialog()
{
    // Runs once. A second pass would create another date field and overwrite typed text with the
    // members, so members changed after the first call are not shown.
    if (m_initialised)
        return;
    m_initialised = true;
    // m_era has to be set by now, since the field takes its input mask and year form from it.
    m_dateField = new files::DateField(m_era, this);
    m_dateField->edit()->setProperty("controlId", IDC_DATE);
    m_dateLabel->setBuddy(m_dateField->edit());
    if (files::ShowsEraYears(m_era))
        m_dateLabel->setText(u("作成日付(&D) ") + QString::fromStdString(m_era.EraName));
    // Row 2 is the one the constructor skipped, after code (0) and name (1). A row added above it
    // there means changing this number too.
    m_grid->addWidget(m_dateLabel, 2, 0);
    m_grid->addWidget(m_dateField, 2, 1);
    // The date field is created last and would otherwise come after the buttons in the tab order.
    setTabOrder(m_name, m_dateField->edit());

    // The byte limits are already connected, so a member too long for its field is cut here, and
    // OK then hands back the shortened text.
    m_code->setText(QString::fromStdString(m_strCode));
    m_name->setText(QString::fromStdString(m_strName));
    m_dateField->setDate(m_date);
    m_folder->setText(QString::fromStdString(m_strFolder));
    m_fileName->setText(QString::fromStdString(m_strFileName));
    m_place->setText(QString::fromStdString(m_strPlace));
    m_outline->setText(QString::fromStdString(m_strOutline));
    m_remark->setPlainText(QString::fromStdString(m_strRemark));

    // A master's place is disabled but still filled, so accept() reads the same text back.
    if (m_nFileKind == framework::FileKind::Master) {
        m_codeLabel->setText(u("原本ｺｰﾄﾞ(&C)"));
        m_nameLabel->setText(u("原本名称(&N)"));
        m_outlineLabel->setText(u("原本概要(&O)"));
        m_place->setEnabled(false);
        m_placeLabel->setEnabled(false);
    }
    // The casts give the braced list a single element type, which the loop needs.
    if (m_bReadOnly) {
        // Nothing typed here could be kept: a read-only file is never saved over, and its close asks
        // nothing. The outline of a master goes with the rest.
        for (QWidget* w : {static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_name),
                           static_cast<QWidget*>(m_dateField), static_cast<QWidget*>(m_folder),
                           static_cast<QWidget*>(m_fileName), static_cast<QWidget*>(m_place),
                           static_cast<QWidget*>(m_outline), static_cast<QWidget*>(m_remark)})
            w->setEnabled(false);
    }
    // The dialog's own text also appears over child widgets that have none, such as the labels.
    if (m_showToolTips) {
        setToolTip(
            u("見積書（原本）のコード、見積名称、作成日付の変更入力及び、\n工事場所等の入力を行います。"));
        m_code->setToolTip(u("見積書のコードを入力します\n半角8文字・全角4文字、表紙/"
                             "見積書に印刷されます\n[Insert]キーで挿入・上書を切り替えて入力できます"));
        m_name->setToolTip(u("見積書(原本)の名称を入力します\n半角60文字・全角30文字、表紙/"
                             "見積書に印刷されます\n[Insert]キーで挿入・上書を切り替えて入力できます"));
        m_dateField->edit()->setToolTip(u("作成日付を変更入力します。\n表紙/"
                                          "見積書に印刷されます\n[Insert]"
                                          "キーで挿入・上書を切り替えて入力できます\n西暦又は和暦の切り替えは"
                                          "、[ツール]→[見積書の設定]の[基本設定]で変更できます。"));
        m_folder->setToolTip(
            u("見積書(原本)が保存それている場所(フォルダー)を表示します。\n入力はできません"));
        m_fileName->setToolTip(u("見積書(原本)のファイル名を表示します。\n入力はできません"));
        m_place->setToolTip(u("工事場所を入力します。\n全角25文字(半角50文字)、表紙に反映・印刷されます\n["
                              "Insert]キーで挿入・上書を切り替えて入力できます"));
        m_outline->setToolTip(u("工事概要を入力します。\n全角25文字(半角50文字)、表紙に反映・印刷されます\n["
                                "Insert]キーで挿入・上書を切り替えて入力できます"));
        m_remark->setToolTip(u("備考を入力します。\n全角125文字(半角250文字)、メモ等に使用します\n[Insert]"
                               "キーで挿入・上書を切り替えて入力できます"));
    }
}

void CEstDataDlg::accept()
{
    // accept() can be reached without exec(), for example after show(); the date field would then
    // still be null.
    OnInitDialog();
    const std::optional<files::HeaderDate> date = m_dateField->date();
    // No value means the text can't be read as a date; kNoDate is a value and passes. The check
    // precedes the assignments, so a refused date leaves the members untouched.
    if (!date) {
        m_prompter.MessageBox(files::InvalidDateText(m_era), "概要",
                              framework::MB_OK | framework::MB_ICONERROR);
        m_dateField->edit()->setFocus();
        return;
    }
    // Folder and file name are not read back, as they are display only.
    m_strName = m_name->text().toStdString();
    m_strCode = m_code->text().toStdString();
    m_date = *date;
    m_strPlace = m_place->text().toStdString();
    m_strOutline = m_outline->text().toStdString();
    m_strRemark = m_remark->toPlainText().toStdString();
    QDialog::accept();
}
