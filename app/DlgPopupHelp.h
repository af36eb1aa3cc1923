// The popup help window of the calculator dialogs: a help request (F1) that reaches it is dropped.
#pragma once

#include <QWidget>

namespace app {

class CDlgPopupHelp : public QWidget
{
public:
    explicit CDlgPopupHelp(QWidget* parent = nullptr);

    static constexpr int ID_HELP = 57670;
    // Handles ID_HELP by doing nothing; true when the command was the help command.
    bool onCommand(int id) const { return id == ID_HELP; }

protected:
    bool event(QEvent* e) override;

private:
    int m_state = 0;
};

} // namespace app
