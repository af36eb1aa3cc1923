// CHyosiDoc: one open cover sheet: the items of its layout and the list of its input items, bound to
// a database and a cover name by OpenHyosi. Mode 0 is an estimate's cover (the estimate's work copy;
// nothing is written on close, the views write input values row by row); mode 1 a cover master of the
// form database, whose whole layout is written back when the window closes.
#pragma once

#include "framework/Document.h"

#include <string>

namespace services {
struct WindowServices;
}

namespace cover {

class CHyosiDoc : public framework::Document
{
public:
    enum Mode { EstimateCover = 0, CoverMaster = 1 };

    explicit CHyosiDoc(services::WindowServices& services);
    ~CHyosiDoc() override;

    // The title "表紙[]".
    bool OnNewDocument() override;
    // A cover is never saved through the document: the platform's save writes nothing.
    bool OnSaveDocument(const std::string& path) override;
    // Nothing to ask: a master is written on close, an estimate's cover row by row.
    bool SaveModified() override { return true; }

    const std::string& filePath() const { return m_filePath; }
    const std::string& coverName() const { return m_coverName; }
    int mode() const { return m_mode; }
    int openFlag() const { return m_flag; }
    // Whether a master's layout is written when the window closes (the tree clears it before it
    // closes the window of a cover it deletes).
    bool saveOnClose() const { return m_saveOnClose; }
    void setSaveOnClose(bool save) { m_saveOnClose = save; }

protected:
    services::WindowServices& m_services;
    std::string m_filePath;
    std::string m_coverName;
    int m_mode = EstimateCover;
    int m_flag = 0;
    bool m_saveOnClose = true;
};

} // namespace cover
