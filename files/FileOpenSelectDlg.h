// "開く": whether File Open opens an estimate or a master.
#pragma once

#include "files/KindChoiceDialog.h"

class CFileOpenSelectDlg : public files::KindChoiceDialog
{
public:
    explicit CFileOpenSelectDlg(QWidget* parent = nullptr);
};
