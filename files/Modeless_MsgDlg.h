// The small window that names the file while it is optimised or repaired: shown modeless over the main
// window and painted at once, because the work that follows runs on the user-interface thread.
#pragma once

#include <QDialog>
#include <string>

class QLabel;

class CModeless_MsgDlg : public QDialog
{
public:
    CModeless_MsgDlg(const std::string& caption, const std::string& text, QWidget* parent = nullptr);
    // Shows the window centred on its parent and paints it before returning.
    void ShowNow();
    std::string text() const;

private:
    QLabel* m_text = nullptr;
};
