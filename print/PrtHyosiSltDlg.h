// CPrtHyosiSltDlg: after the standard print cover of a kind was deleted, asks which cover of that kind
// prints as standard from now on (dialog 474 "標準印刷する表紙の選択"). With one cover of the kind it
// takes that one without showing; with none it does nothing.
#pragma once

#include "widgets/DialogX.h"

#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace framework {
class Prompter;
}

namespace print {

class CPrtHyosiSltDlg : public CDialogX
{
public:
    enum { IDD = 474 };
    static constexpr int IDC_LIST = 1791;

    // covers: the names of the covers of the kind, in tree order; setStandard marks the chosen one
    // (node flag 0x80 in the estimate window).
    CPrtHyosiSltDlg(std::vector<std::string> covers, std::function<void(const std::string&)> setStandard,
                    framework::Prompter& prompter, QWidget* parent = nullptr);

    // Decides without the window when it can (no cover: nothing, IDCANCEL; one: that one, IDOK), else
    // runs the dialog. The chosen cover, if any, has been made the standard one.
    int Run();
    const std::string& chosen() const { return m_chosen; }
    QListWidget* list() const { return m_list; }

private:
    void onOK();

    std::vector<std::string> m_covers;
    std::function<void(const std::string&)> m_setStandard;
    framework::Prompter& m_prompter;
    std::string m_chosen;
    QListWidget* m_list;
};

} // namespace print
