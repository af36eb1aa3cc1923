// CFormParaSetDlg: the properties of a designed form.
#include "print/FormParaSetDlg.h"

#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace print {

namespace {

// Copies a form's properties into controls and back again: the constructor fills the controls and
// Store, run by OK, reads them into m_properties, which a cancel leaves as passed in. The bits
// pair by index with the check box texts, ids and m_flags. They need a table because the fifth is
// 0x800 and not the next bit, 0x10.
constexpr long kFlagBits[5] = {0x1, 0x2, 0x4, 0x8, 0x800};

} // namespace

CFormParaSetDlg::CFormParaSetDlg(FormProperties properties, QWidget* parent)
    : CDialogX(IDD, parent), m_properties(properties)
{
    setWindowTitle(QStringLiteral("ﾌｫｰﾑのﾌﾟﾛﾊﾟﾃｨ"));
    m_paper = new QComboBox(this);
    m_paper->addItem(QStringLiteral("A4"), 9);
    m_paper->addItem(QStringLiteral("B5"), 13);
    // An unlisted paper size gives -1 and is shown as A4, so OK then stores 9.
    const int paper = m_paper->findData(m_properties.PaperSize);
    m_paper->setCurrentIndex(paper < 0 ? 0 : paper);
    m_orientation = new QComboBox(this);
    m_orientation->addItem(QStringLiteral("縦"), 1);
    m_orientation->addItem(QStringLiteral("横"), 2);
    // An unlisted orientation gives -1 and leaves the combo blank; Store then keeps the old value.
    m_orientation->setCurrentIndex(m_orientation->findData(m_properties.Orientation));
    m_lines = new QSpinBox(this);
    // Set before the value, because a new spin box ends at 99 and would turn 100 into 99. Larger
    // counts are limited to 100.
    m_lines->setRange(0, 100);
    m_lines->setValue(m_properties.ItemLine);
    m_type = new QComboBox(this);
    m_type->addItems(
        {QStringLiteral("見積書表紙"), QStringLiteral("請求書表紙"), QStringLiteral("明細"), QString()});
    // The combo index is the type number itself, with the blank fourth entry for 3. Other values
    // are brought into range: 7 becomes 3 and -1 becomes 0.
    m_type->setCurrentIndex(std::clamp(m_properties.Type, 0, 3));
    const char* flagTexts[5] = {"名称・摘要が1行の時は上下中央に印刷",
                                "原価の数量・単位が空白なら見積の数量・単位を使用", "見積を印刷",
                                "原価を印刷", "位取りを点線にする"};
    const int flagIds[5] = {1474, 1535, 1547, 1548, 1851};
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用紙ｻｲｽﾞ"), m_paper);
    form->addRow(QStringLiteral("用紙の向き"), m_orientation);
    form->addRow(QStringLiteral("細目行数"), m_lines);
    form->addRow(QStringLiteral("ﾌｫｰﾑﾀｲﾌﾟ"), m_type);
    dialogs::setControlId(m_paper, 1472);
    dialogs::setControlId(m_orientation, 1422);
    dialogs::setControlId(m_lines, 1473);
    dialogs::setControlId(m_type, 1475);
    for (int i = 0; i < 5; ++i) {
        m_flags[i] = new QCheckBox(QString::fromUtf8(flagTexts[i]), this);
        // A FormFlag of 0x805, for example, ticks boxes 0, 2 and 4.
        m_flags[i]->setChecked((m_properties.FormFlag & kFlagBits[i]) != 0);
        dialogs::setControlId(m_flags[i], flagIds[i]);
        form->addRow(m_flags[i]);
    }
    // The offsets take input that nothing stores; they are kept for the designer's layout.
    auto* offsetX = new QLineEdit(this);
    auto* offsetY = new QLineEdit(this);
    dialogs::setControlId(offsetX, 1530);
    dialogs::setControlId(offsetY, 1430);
    form->addRow(QStringLiteral("左右ｵﾌｾｯﾄ量"), offsetX);
    form->addRow(QStringLiteral("上下ｵﾌｾｯﾄ量"), offsetY);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        Store();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(dialogs::buttonRow({ok, cancel}));
}

void CFormParaSetDlg::Store()
{
    m_properties.ItemLine = m_lines->value();
    m_properties.Type = m_type->currentIndex();
    // Each pass changes one bit and leaves the rest: 0x15 with just box 2 ticked becomes 0x14, so
    // the 0x10 not edited here survives.
    for (int i = 0; i < 5; ++i)
        m_properties.FormFlag = m_flags[i]->isChecked() ? (m_properties.FormFlag | kFlagBits[i])
                                                        : (m_properties.FormFlag & ~kFlagBits[i]);
    if (m_paper->currentIndex() >= 0)
        m_properties.PaperSize = m_paper->currentData().toInt();
    // Without a selection currentData converts to 0, which would overwrite an orientation the
    // combo could not show.
    if (m_orientation->currentIndex() >= 0)
        m_properties.Orientation = m_orientation->currentData().toInt();
}

} // namespace print
