// A modeless window asking the user to wait while a recalculation or an undo step is rolled back
// (caption "元に戻す", one line of text).
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

class QDialog;

namespace app {

class CEditMsgDlg
{
public:
    explicit CEditMsgDlg(QWidget* parent);
    ~CEditMsgDlg();
    CEditMsgDlg(const CEditMsgDlg&) = delete;
    CEditMsgDlg& operator=(const CEditMsgDlg&) = delete;

    // show: makes and shows the window with text (a window already shown keeps its text);
    // otherwise removes the window when there is one.
    void ShowMessage(bool show, const std::string& text);
    bool isShown() const { return m_window != nullptr; }
    const std::string& text() const { return m_text; }

private:
    QWidget* m_parent;
    QPointer<QDialog> m_window;
    std::string m_text;
};

} // namespace app
