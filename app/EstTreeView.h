// The window of an open estimate, for now a placeholder that names the file; it registers its frame
// in the map of open windows as the file's tree window ("_Tre").
#pragma once

#include "framework/View.h"

#include <string>

class CQvxm4WApp;
class QLabel;

class CEstTreeView : public framework::View
{
public:
    explicit CEstTreeView(CQvxm4WApp& app);
    ~CEstTreeView() override;

    void OnInitialUpdate() override;

    // The work path the frame is registered under (empty before the first update).
    const std::string& filePath() const { return m_filePath; }

private:
    CQvxm4WApp& m_app;
    QLabel* m_label;
    std::string m_filePath;
};
