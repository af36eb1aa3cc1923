// The Prompter users see: a QMessageBox with the Windows button sets and Japanese button texts.
#pragma once

#include "framework/core/Prompter.h"

#include <functional>
#include <string>

class QWidget;

namespace framework {

class QtPrompter : public Prompter
{
public:
    // parentOf gives the window the box is modal over at the moment it is shown; by default the
    // active modal window, else the active window, but never a splash, popup or tooltip, which may go
    // while the box is open (a box with no parent is modal to the application).
    // defaultCaption titles the boxes asked without a caption (empty: the application's display name).
    explicit QtPrompter(std::function<QWidget*()> parentOf = {}, std::string defaultCaption = {});

    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned flags = MB_OK) override;

private:
    std::function<QWidget*()> m_parentOf;
    std::string m_defaultCaption;
};

} // namespace framework
