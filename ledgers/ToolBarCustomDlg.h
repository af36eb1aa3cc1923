// "ツールバーの設定": one check list of the main window's toolbars and the toolbars of the six kinds of
// document window ("CWindToolBar" bits 0 to 5). A tick shows or hides at once; the buttons of a main
// window toolbar are edited in the main window's own editor, reached from here.
#pragma once

#include "widgets/DialogX.h"

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class QToolBar;
namespace settings {
class SystemSettings;
}

namespace ledgers {

class CToolBarCustomDlg : public CDialogX
{
public:
    enum { IDD = 378 };
    static constexpr const char* kWindowBars[6] = {"見積階層ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ", "見積細目ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ",
                                                   "原本階層ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ", "原本細目ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ",
                                                   "原本台帳ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ", "表紙ｳｲﾝﾄﾞｳﾂｰﾙﾊﾞｰ"};

    struct Host
    {
        std::vector<QToolBar*> mainBars;            // the main window's toolbars (none in ribbon mode)
        std::function<void(QToolBar*)> editButtons; // the main window's button editor for a bar
        std::function<void()> relayoutWindows;      // the document windows apply "CWindToolBar" again
    };

    CToolBarCustomDlg(settings::SystemSettings& settings, Host host, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* buttonsButton() const { return m_buttons; }
    // The entry's check as a click on it does.
    void SetChecked(int row, bool checked);

    void accept() override;

private:
    void onChanged(int row);
    int windowBits() const;

    settings::SystemSettings& m_settings;
    Host m_host;
    QListWidget* m_list;
    QPushButton* m_buttons;
    bool m_filling = false;
};

} // namespace ledgers
