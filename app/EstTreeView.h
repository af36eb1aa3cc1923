// The window of an open estimate, for now a placeholder that names the file; it registers its frame
// in the map of open windows as the file's tree window ("_Tre") and, when its document was opened
// for the pane, moves itself into the main window's tree pane.
#pragma once

#include "framework/View.h"
#include "services/PaneHostedView.h"

#include <string>

class QLabel;

namespace services {
struct WindowServices;
}

class CEstTreeView : public framework::View, public services::PaneHostedView
{
public:
    explicit CEstTreeView(services::WindowServices& services);
    ~CEstTreeView() override;

    void OnInitialUpdate() override;
    Kind paneViewKind() const override { return Kind::Tree; }

    // The work path the frame is registered under (empty before the first update).
    const std::string& filePath() const { return m_filePath; }

private:
    services::WindowServices& m_services;
    QLabel* m_label;
    std::string m_filePath;
};
