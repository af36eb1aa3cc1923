// The kind choice of File New.
#include "files/FileNewMakeSelectDlg.h"

#include <QListWidget>

// Passes the shared kind list its new-file wording and control number, asks for the tinted
// background, and adds tips only when showToolTips is set.
CFileNewMakeSelectDlg::CFileNewMakeSelectDlg(bool showToolTips, QWidget* parent)
    : KindChoiceDialog("新規作成", "新規作成データの種類(&N)", 1709, true, parent)
{
    if (!showToolTips)
        return;
    setToolTip(QString::fromUtf8(
        "新規作成するデータの種類を選択してＯＫボタンをクリックすると「見積書(原本)の新規作成」"
        "ダイアログボックスが表示され見積書(原本)が新規作成できます。"));
    list()->setToolTip(QString::fromUtf8("新規作成するデータの種類を選択します。"));
}
