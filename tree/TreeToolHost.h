// TreeToolHost: the estimate window as the rate tools see it: its engine and work copy, the work type
// at the tree's caret and the marked work types.
#pragma once

#include "settings/SysSetData.h"
#include "tools/EstimateToolWindow.h"

class CEstTreeView;

class TreeToolHost : public tools::EstimateToolWindow
{
public:
    TreeToolHost(CEstTreeView& view, services::WindowServices& services);

    services::WindowServices& windowServices() override { return m_services; }
    QWidget* dialogParent() override;
    CEstLineEngine* engine() override;
    std::string workPath() const override;
    const settings::EstSetData& settings() override;
    bool isMaster() const override;
    bool readOnly() const override;
    long caretWorkType(std::string* title) const override;
    std::vector<long> markedWorkTypes() const override;
    void afterChange() override;
    bool takeKeyboard() override;

private:
    CEstTreeView& m_view;
    services::WindowServices& m_services;
    settings::EstSetData m_noSettings; // before the document exists
};
