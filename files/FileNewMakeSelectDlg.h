// "新規作成": whether File New makes an estimate or a master.
#pragma once

#include "files/KindChoiceDialog.h"

class CFileNewMakeSelectDlg : public files::KindChoiceDialog
{
public:
    // showToolTips: the setting "ShowToolTip".
    explicit CFileNewMakeSelectDlg(bool showToolTips, QWidget* parent = nullptr);
};
