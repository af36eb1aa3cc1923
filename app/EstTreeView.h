// The window of an open estimate, for now a placeholder that names the file; it registers its frame
// in the map of open windows as the file's tree window ("_Tre") and moves itself into the main
// window's tree pane.
#pragma once

#include "app/PaneHostedView.h"
#include "framework/View.h"

#include <string>

class CQvxm4WApp;
class QLabel;

class CEstTreeView : public framework::View, public PaneHostedView
{
public:
    explicit CEstTreeView(CQvxm4WApp& app);
    ~CEstTreeView() override;

    void OnInitialUpdate() override;
    Kind paneViewKind() const override { return Kind::Tree; }

    // The work path the frame is registered under (empty before the first update).
    const std::string& filePath() const { return m_filePath; }

private:
    CQvxm4WApp& m_app;
    QLabel* m_label;
    std::string m_filePath;
};
