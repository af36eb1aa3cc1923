// TreePrintHost: the estimate window as printing sees it (print::EstimateWindow): the document's file
// and settings, the tree's print marks and standard covers, the total of the top work type.
#pragma once

#include "print/EstimateWindow.h"

class CEstTreeView;

class TreePrintHost : public print::EstimateWindow
{
public:
    TreePrintHost(CEstTreeView& view, services::WindowServices& services);

    services::WindowServices& windowServices() override { return m_services; }
    QWidget* dialogParent() override;
    framework::View* view() override;
    std::string workPath() const override;
    std::string userPath() const override;
    framework::FileKind fileKind() const override;
    bool readOnly() const override;
    settings::EstSetData& settings() override;
    platform::Currency estimateTotal() const override;
    print::PrintSelection selection(const print::PrintSelection::Options& options) const override;
    void setPrintMark(const print::SelectionNode& node, bool marked) override;
    void setStandardPrintCover(const std::string& name, int kind) override;
    void keepPrintMarks() override;
    void setPreviewRunning(bool running) override;

private:
    CEstTreeView& m_view;
    services::WindowServices& m_services;
    settings::EstSetData m_noSettings; // before the document exists
};
