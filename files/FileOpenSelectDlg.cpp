// The kind choice of File Open.
#include "files/FileOpenSelectDlg.h"

CFileOpenSelectDlg::CFileOpenSelectDlg(QWidget* parent)
    : KindChoiceDialog("開く", "開くデータの種類(&O)", 1433, false, parent)
{
}
