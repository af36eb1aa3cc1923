// The read-only table of a work type's lines (CDetailPreviewDoc), registered in the window map as the
// node's detail window, reloaded whenever the file's windows are told to refresh.
#pragma once

#include "framework/View.h"

#include <string>

class QTableWidget;

namespace services {
struct WindowServices;
}

class CDetailPreviewView : public framework::View
{
public:
    explicit CDetailPreviewView(services::WindowServices& services);
    ~CDetailPreviewView() override;

    void OnInitialUpdate() override;
    void OnUpdate(framework::View* sender, std::intptr_t hint, framework::UpdateHint* hintObject) override;
    std::intptr_t onMessage(framework::Message& message) override;
    QTableWidget* table() const { return m_table; }

private:
    void fill();

    services::WindowServices& m_services;
    QTableWidget* m_table;
    std::string m_filePath;
    std::string m_kind;
};
