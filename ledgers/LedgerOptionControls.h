// The controls the two ledger option dialogs share: the "ダブルクリック設定" choice and the OK/ｷｬﾝｾﾙ row.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;
class QRadioButton;

namespace ledgers {

struct DoubleClickChoice
{
    QRadioButton* copy = nullptr;   // "ダブルクリックでコピー"
    QRadioButton* insert = nullptr; // "ダブルクリックで入力"
};

// Adds the group with its two choices to layout, numbered copyId and insertId, insert ticked when
// asked (else copy).
DoubleClickChoice AddDoubleClickChoice(QDialog& dialog, QBoxLayout& layout, bool insert, int copyId,
                                       int insertId);

struct OkCancel
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Adds OK (the default button, 1) and "ｷｬﾝｾﾙ" (2), wired to the dialog's accept and reject.
OkCancel AddOkCancel(QDialog& dialog, QBoxLayout& layout);

} // namespace ledgers
