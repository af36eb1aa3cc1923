// Until the detail-line window exists: the document of a work type's lines shown read-only. It takes
// the front request of the services' detail queue when it is made (a new document of the "EstDetail"
// template), so that opening a work type from the tree shows its lines.
#pragma once

#include "framework/Document.h"

#include <string>
#include <vector>

namespace services {
struct WindowServices;
}

class CDetailPreviewDoc : public framework::Document
{
public:
    struct Line
    {
        std::string name;
        std::string quantity;
        std::string unit;
        std::string unitPrice;
        std::string amount;
        std::string cost;
    };

    explicit CDetailPreviewDoc(services::WindowServices& services);

    // Takes the oldest request; false (nothing opens) when none waits or its file cannot be read.
    bool OnNewDocument() override;
    // Saving belongs to the estimate's own document.
    bool SaveModified() override { return true; }

    // Reads the node's lines again.
    bool Reload();
    const std::string& filePath() const { return m_filePath; }
    long nodeId() const { return m_nodeId; }
    const std::vector<Line>& lines() const { return m_lines; }

private:
    services::WindowServices& m_services;
    std::string m_filePath;
    long m_nodeId = 0;
    std::vector<Line> m_lines;
};
