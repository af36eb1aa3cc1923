/*
 * Builds a settings page of rounding rules, one row per value range, and moves them between its
 * controls and the settings data. The same class serves unit prices and quantities: the kind given
 * at construction picks the labels, control numbers and tips, and later which rule list and use
 * flag are read and written. The constructor creates every control, LoadPage fills them from the
 * settings and StorePage writes them back. Combo box positions are themselves the stored codes, so
 * the order of the entries is part of the data format.
 */
#include "ledgers/AutoRoundPage.h"

#include "ledgers/model/SettingsCodes.h"
#include "widgets/DialogControls.h"
#include "widgets/edit/EditCtrl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ledgers {

AutoRoundPage::AutoRoundPage(CSysSetPropSheet& sheet, Kind kind)
    : SheetPage(sheet, kind == Kind::UnitPrice ? "単価自動丸め設定" : "数量自動丸め設定"), m_kind(kind)
{
    const bool price = kind == Kind::UnitPrice;
    setObjectName(price ? QStringLiteral("UnitPriceRoundPage") : QStringLiteral("QuantityRoundPage"));
    auto* layout = new QVBoxLayout(this);
    auto* table = new QWidget(this);
    auto* grid = new QGridLayout(table);
    const QStringList headers{
        QStringLiteral("範囲開始(以上)"), QStringLiteral("範囲終了(未満)"), QStringLiteral("対象桁"),
        price ? QStringLiteral("対象単価") : QStringLiteral("対象数量"), QStringLiteral("丸め処理")};
    // Column 0 is left for the row numbers, so header c goes to column c + 1; the rules then start
    // at grid row 1.
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers[c], table), 0, c + 1);
    // The position in this list is what StorePage saves as Target: 0 for the estimate value, 1 for
    // the cost value, 2 for both. Reordering the texts would change the meaning of settings
    // already stored.
    const QStringList targets =
        price ? QStringList{QStringLiteral("見積単価"), QStringLiteral("原価単価"), QStringLiteral("両単価")}
              : QStringList{QStringLiteral("見積数量"), QStringLiteral("原価数量"), QStringLiteral("両数量")};
    // Whole numbers of at most 13 (unit prices) or 11 (quantities) characters, rounding index 1,
    // separators shown, formatted when the field is left.
    const int maxLength = price ? 13 : 11;
    for (int r = 0; r < kRules; ++r) {
        const auto i = static_cast<std::size_t>(r);
        grid->addWidget(new QLabel(QString::number(r + 1), table), r + 1, 0);
        m_start[i] = new CEditCtrl(table);
        m_end[i] = new CEditCtrl(table);
        for (CEditCtrl* edit : {m_start[i], m_end[i]})
            edit->SetNumericInput(maxLength, 0, 1, true, true);
        m_digit[i] = new QSpinBox(table);
        // The spin box also limits what LoadPage puts in: a stored digit outside kBeamMin to
        // kBeamMax shows as the nearer limit, and StorePage then saves that limit.
        m_digit[i]->setRange(kBeamMin, kBeamMax);
        m_target[i] = new QComboBox(table);
        m_target[i]->addItems(targets);
        m_round[i] = new QComboBox(table);
        // Saved by position as Round: 0 rounds down, 1 rounds half up, 2 rounds up.
        m_round[i]->addItems(
            {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")});
        grid->addWidget(m_start[i], r + 1, 1);
        grid->addWidget(m_end[i], r + 1, 2);
        grid->addWidget(m_digit[i], r + 1, 3);
        grid->addWidget(m_target[i], r + 1, 4);
        grid->addWidget(m_round[i], r + 1, 5);
    }
    layout->addWidget(table);
    layout->addWidget(new QLabel(QStringLiteral("↑対象桁が少数部分の時は-(マイナス)を\n　付けてください\n"
                                                "例...小数1桁目の時 -1\n小数2桁目の時は -2  を設定する"),
                                 this));
    auto* use = new QGroupBox(QStringLiteral("自動丸め使用設定"), this);
    auto* useRow = new QHBoxLayout(use);
    // Both buttons have the same parent, which makes Qt treat them as exclusive: checking one
    // clears the other. StorePage relies on this and asks only m_use.
    m_use = new QRadioButton(QStringLiteral("使用(&E)"), use);
    m_notUsed = new QRadioButton(QStringLiteral("未使用(&D)"), use);
    useRow->addWidget(m_use);
    useRow->addWidget(m_notUsed);
    layout->addWidget(use);
    layout->addStretch(1);
    if (showToolTips())
        addToolTips();
    // The control numbers of the two pages' resources by row: start, end, digit, target, mode (the
    // main window's control help records them).
    static const int unitPrice[kRules][5] = {{1383, 1304, 1308, 1043, 1042}, {1045, 1315, 1319, 1394, 1047},
                                             {1397, 1324, 1330, 1049, 1400}, {1051, 1336, 1341, 1052, 1053},
                                             {1054, 1345, 1346, 1055, 1056}, {1057, 1350, 1353, 1058, 1059},
                                             {1405, 1356, 1357, 1061, 1407}, {1063, 1016, 1017, 1409, 1065}};
    static const int quantity[kRules][5] = {{1414, 1069, 1416, 1071, 1722}, {1073, 1074, 1075, 1421, 1077},
                                            {1426, 1079, 1080, 1082, 1083}, {1084, 1085, 1086, 1431, 1088},
                                            {1089, 1090, 1434, 1092, 1436}, {1094, 1095, 1096, 1097, 1098},
                                            {1099, 1100, 1101, 1102, 1439}, {1104, 1441, 1106, 1444, 1108}};
    for (std::size_t i = 0; i < kRules; ++i) {
        // The five numbers follow the grid's columns, so both tables must keep that order. In the
        // first row the digit field takes n[2], which is 1308 for unit prices and 1416 for
        // quantities.
        const int* n = price ? unitPrice[i] : quantity[i];
        dialogs::setControlId(m_start[i], n[0]);
        dialogs::setControlId(m_end[i], n[1]);
        dialogs::setControlId(m_digit[i], n[2]);
        dialogs::setControlId(m_target[i], n[3]);
        dialogs::setControlId(m_round[i], n[4]);
    }
    dialogs::setControlId(m_use, price ? 1411 : 1446);
    dialogs::setControlId(m_notUsed, price ? 1067 : 1110);
}

// Runs from the constructor once all controls exist, since it dereferences each of them. Whether
// tips are wanted is asked only then, so a page already built does not gain or lose them by
// itself.
void AutoRoundPage::addToolTips()
{
    const bool price = m_kind == Kind::UnitPrice;
    // The page's own description shows where no control has a tip of its own.
    setToolTip(
        price ? QStringLiteral("入力した単価及び掛率計算により算出された単価を自動的に丸め処理をするための"
                               "設定です。\n・８種類の単価の範囲を設定して指定桁の丸め処理ができます\n・自"
                               "動丸めを使用する場合は各設定項目の入力及び「自動丸め使用設定」で「使用」を"
                               "選択しておきます。")
              : QStringLiteral("入力した数量及び掛率計算により算出された数量を自動的に丸め処理をするための"
                               "設定です。\n・８種類の数量の範囲を設定して指定桁の丸め処理ができます\n・自"
                               "動丸めを使用する場合は各設定項目の入力及び「自動丸め使用設定」で「使用」を"
                               "選択しておきます。"));
    const QString start = price ? QStringLiteral("丸め処理対象の開始単価金額を入力します。")
                                : QStringLiteral("丸め処理対象の開始数量を入力します。");
    const QString end = price
                            ? QStringLiteral("丸め処理対象の終了単価金額を入力します。\n（範囲開始より大きい"
                                             "金額を入力してください。）")
                            : QStringLiteral("丸め処理対象の終了数量を入力します。\n（範囲開始より大きい数量"
                                             "を入力してください。）");
    const QString digit =
        QStringLiteral("丸め対象の桁数を－３～４の間で入力します。小数以上の桁は整数、小数桁指定"
                       "はマイナスの数を入力します。");
    const QString target = price ? QStringLiteral("丸め対象の単価を選択します。")
                                 : QStringLiteral("丸め対象の数量を選択します。");
    for (std::size_t i = 0; i < kRules; ++i) {
        m_start[i]->setToolTip(start);
        m_end[i]->setToolTip(end);
        m_digit[i]->setToolTip(digit);
        m_target[i]->setToolTip(target);
        m_round[i]->setToolTip(QStringLiteral("丸め処理を選択します。"));
    }
    m_use->setToolTip(price ? QStringLiteral("単価丸め設定を通常使用する。")
                            : QStringLiteral("数量丸め設定を通常使用する。"));
    m_notUsed->setToolTip(
        price ? QStringLiteral("単価丸め設定を通常は使用しない。\n（掛率計算時は設定により使用可能）")
              : QStringLiteral("数量丸め設定を通常は使用しない。\n（掛率計算時は設定により使用可能）"));
}

// The reference points into the caller's work, not into the page, so writing through it changes
// the settings directly and it must not outlive work. Being const covers only the page's own
// members.
std::array<settings::AutoRoundRule, 8>& AutoRoundPage::rules(settings::SysSetData& work) const
{
    return m_kind == Kind::UnitPrice ? work.Est.TRound : work.Est.SRound;
}

// The flag is inverted from what its use suggests: 0 means that automatic rounding is used, and
// StorePage writes 1 for not used.
int& AutoRoundPage::useFlag(settings::SysSetData& work) const
{
    return m_kind == Kind::UnitPrice ? work.Est.TATRFlg : work.Est.SATRFlg;
}

void AutoRoundPage::LoadPage(const settings::SysSetData& work)
{
    // rules() and useFlag() take a non-const reference so that StorePage can write through them;
    // the copy lets this const path share them and leaves work untouched.
    settings::SysSetData copy = work;
    const std::array<settings::AutoRoundRule, 8>& list = rules(copy);
    for (int r = 0; r < kRules; ++r) {
        const auto i = static_cast<std::size_t>(r);
        m_start[i]->SetText(list[i].St);
        m_end[i]->SetText(list[i].Ed);
        m_digit[i]->setValue(list[i].Beam);
        // Clamping keeps an entry selected whatever was stored: 5 shows as the last entry and -1
        // as the first. Without it the box could end up with no selection, and StorePage would
        // save -1.
        m_target[i]->setCurrentIndex(std::clamp(list[i].Target, 0, 2));
        m_round[i]->setCurrentIndex(std::clamp(list[i].Round, 0, 2));
    }
    (useFlag(copy) == 0 ? m_use : m_notUsed)->setChecked(true);
    applyReadOnly(work);
}

// Takes the values as the controls hold them and always reports success. Only this kind's rules
// and flag are written, so the other page's settings in the same work are kept.
bool AutoRoundPage::StorePage(settings::SysSetData& work)
{
    std::array<settings::AutoRoundRule, 8>& list = rules(work);
    for (int r = 0; r < kRules; ++r) {
        const auto i = static_cast<std::size_t>(r);
        list[i].St = m_start[i]->GetText(); // without separators
        list[i].Ed = m_end[i]->GetText();
        list[i].Beam = m_digit[i]->value();
        list[i].Target = m_target[i]->currentIndex();
        list[i].Round = m_round[i]->currentIndex();
    }
    // LoadPage shows any nonzero flag as not used, so a stored 2 comes back as 1.
    useFlag(work) = m_use->isChecked() ? 0 : 1;
    return true;
}

} // namespace ledgers
