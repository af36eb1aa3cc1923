/*
 * Turns six check boxes and an overwrite/insert pair into the option word of a paste. The
 * constructor builds the controls, loads the stored standard into them and then sets which boxes
 * are enabled. Clicks on two of the boxes recompute the enabling through updateEnables. From there
 * the state leaves by two routes: accept packs checks and enabled states into m_word for the
 * caller, while OnSetStandard packs the checks alone and writes them to the profile.
 */
#include "tools/LinePasteExDlg.h"

#include "framework/core/Prompter.h"
#include "platform/registry/Profile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

QCheckBox* check(QWidget* parent, const char* text, const char* name, const char* tip, bool showTips)
{
    auto* box = new QCheckBox(q(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    if (showTips)
        box->setToolTip(q(tip));
    return box;
}

} // namespace

// The prompter and the profile are kept as references and must outlive the dialog.
CLinePasteExDlg::CLinePasteExDlg(framework::Prompter& prompter, platform::Profile& profile,
                                 LinePasteExMode mode, bool showTips, QWidget* parent)
    : CDialogX(465, parent), m_prompter(prompter), m_profile(profile), m_mode(mode)
{
    setWindowTitle(q("行貼り付け設定 (拡張)"));
    setObjectName(QStringLiteral("LinePasteExDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(q("貼り付けﾓｰﾄﾞ"), this);
    auto* groupLayout = new QHBoxLayout(group);
    // Both radio buttons have the group box as parent, which makes them exclude each other.
    // Checking one of them further down is therefore enough to clear the other.
    m_overwrite = new QRadioButton(q("上書貼り付け(&O)"), group);
    m_overwrite->setObjectName(QStringLiteral("overwrite"));
    m_insert = new QRadioButton(q("挿入貼り付け(&I)"), group);
    m_insert->setObjectName(QStringLiteral("insert"));
    groupLayout->addWidget(m_overwrite);
    groupLayout->addWidget(m_insert);
    layout->addWidget(group);
    m_inner = check(this, "工種内の細目を貼り付ける(&K)", "inner",
                    "コピーされている工種内の行を貼り付けます。", showTips);
    m_skipLower = check(this, "細目が有る行は貼り付けない(&L)", "skipLower",
                        "貼り付け元で下層階層がある行は貼り付けません。", showTips);
    m_flat =
        check(this, "細目は貼り付けない(&C)", "flat",
              "貼り付け元で下層階層がある行の細目は貼り付けません。\n[細目が有る行は貼り付けない]がチェッ"
              "ク時は設定できません。",
              showTips);
    m_clearQuantity = check(this, "数量を消して貼り付け(&N)", "clearQuantity",
                            "貼り付け元の数量を消去して貼り付けます。", showTips);
    m_clearEstimate = check(this, "見積単価を消して貼り付け(&E)", "clearEstimatePrice",
                            "貼り付け元の見積単価を消去して貼り付けます。", showTips);
    m_clearCost = check(this, "原価単価を消して貼り付け(&G)", "clearCostPrice",
                        "貼り付け元の原価を消去して貼り付けます。", showTips);
    for (QCheckBox* box : {m_inner, m_skipLower, m_flat, m_clearQuantity, m_clearEstimate, m_clearCost})
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(q("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* standard = new QPushButton(q("標準に設定"), this);
    standard->setObjectName(QStringLiteral("standard"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(standard);
    layout->addLayout(buttons);
    if (showTips) {
        setToolTip(q("各種の設定により多彩な行貼り付けができます。"));
        m_overwrite->setToolTip(q("貼り付け先の行に上書します。"));
        m_insert->setToolTip(q("貼り付け先の行の間に割り込みます。"));
        ok->setToolTip(q("設定された内容で貼り付け処理を実行します。"));
        cancel->setToolTip(q("行貼り付けをキャンセルして終了します"));
        standard->setToolTip(q("現在の設定を標準設定として保存します\n次回からは保存した設定を表示します"));
    }

    // Without a stored entry the word is 0. The checks are restored before updateEnables runs,
    // because that method reads them back from the controls.
    const LinePasteExChecks c = ChecksFromWord(m_profile.GetProfileInt(kSection, kEntry, 0));
    m_flat->setChecked(c.flat);
    m_clearQuantity->setChecked(c.clearQuantity);
    m_clearEstimate->setChecked(c.clearEstimatePrice);
    m_clearCost->setChecked(c.clearCostPrice);
    m_skipLower->setChecked(c.skipLower);
    m_inner->setChecked(c.inner);
    (c.insert ? m_insert : m_overwrite)->setChecked(true);
    updateEnables();

    // The clicked signal is not emitted by setChecked, so code that changes these two boxes itself
    // has to call updateEnables afterwards. The other controls do not trigger a new computation.
    connect(m_skipLower, &QCheckBox::clicked, this, [this] { updateEnables(); });
    connect(m_inner, &QCheckBox::clicked, this, [this] { updateEnables(); });
    // Qt calls the virtual method through this pointer, so the override below runs and fills
    // m_word before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(standard, &QPushButton::clicked, this, [this] { OnSetStandard(); });
}

// Reads the ticks without regard to enabling: a box that is ticked and greyed out still counts as
// true here. That is why accept passes enables() along as well.
LinePasteExChecks CLinePasteExDlg::checks() const
{
    LinePasteExChecks c;
    c.flat = m_flat->isChecked();
    c.clearQuantity = m_clearQuantity->isChecked();
    c.clearEstimatePrice = m_clearEstimate->isChecked();
    c.clearCostPrice = m_clearCost->isChecked();
    c.skipLower = m_skipLower->isChecked();
    c.insert = m_insert->isChecked();
    c.inner = m_inner->isChecked();
    return c;
}

// Reports the state the controls really have instead of computing it again. The order of the
// values must follow the fields of LinePasteExEnables.
LinePasteExEnables CLinePasteExDlg::enables() const
{
    return {m_flat->isEnabled(), m_skipLower->isEnabled(), m_inner->isEnabled()};
}

// Finds the check box for one option constant. Any other value gives nullptr, so the result needs
// a test before use. The overwrite/insert choice has no check box and is reached through
// insertButton() and overwriteButton().
QCheckBox* CLinePasteExDlg::box(int bit) const
{
    switch (bit) {
    case kPasteExFlat:
        return m_flat;
    case kPasteExClearQuantity:
        return m_clearQuantity;
    case kPasteExClearEstimatePrice:
        return m_clearEstimate;
    case kPasteExClearCostPrice:
        return m_clearCost;
    case kPasteExSkipLower:
        return m_skipLower;
    case kPasteExInner:
        return m_inner;
    default:
        return nullptr;
    }
}

// Changes the enabling and leaves the ticks alone, so a box that is greyed out and later enabled
// again shows the tick it had before. For a ticked m_flat that is disabled, checks().flat stays
// true while enables().flat is false.
void CLinePasteExDlg::updateEnables()
{
    const LinePasteExEnables e = EnablesFor(checks(), m_mode);
    m_flat->setEnabled(e.flat);
    m_skipLower->setEnabled(e.skipLower);
    m_inner->setEnabled(e.inner);
}

// Any reply other than IDYES leaves the stored standard untouched. m_word is not set here, so the
// paste still needs OK.
void CLinePasteExDlg::OnSetStandard()
{
    if (m_prompter.MessageBox("現在の設定を標準設定として登録します。", "標準設定",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // The standard is built from the ticks alone, without the enabled states that PasteWord
    // receives.
    m_profile.WriteProfileInt(kSection, kEntry, StandardWord(checks()));
}

void CLinePasteExDlg::accept()
{
    // Has to come before the base call, so that the word is ready for whoever reacts to the dialog
    // closing. After a cancel it keeps its initial 0.
    m_word = PasteWord(checks(), enables());
    CDialogX::accept();
}

} // namespace tools
