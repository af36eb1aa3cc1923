// What printing needs of the window of an open estimate: its file, settings and print marks, its
// services, and where its dialogs go. The estimate tree window implements it; printing never sees the
// window's classes.
#pragma once

#include "framework/core/FileKind.h"
#include "platform/currency/Currency.h"
#include "print/model/PrintSelection.h"
#include "settings/SysSetData.h"

#include <string>

class QWidget;

namespace framework {
class View;
}

namespace services {
struct WindowServices;
}

namespace print {

class EstimateWindow
{
public:
    virtual ~EstimateWindow() = default;

    virtual services::WindowServices& windowServices() = 0;
    // The window dialogs are modal over, and the view a print started from the preview goes back to.
    virtual QWidget* dialogParent() = 0;
    virtual framework::View* view() = 0;

    // The file jobs read (the work copy of the open estimate), the user's file ("" for a file not
    // saved yet), 0 estimate or 1 master, and whether the file was opened read-only.
    virtual std::string workPath() const = 0;
    virtual std::string userPath() const = 0;
    virtual framework::FileKind fileKind() const = 0;
    virtual bool readOnly() const = 0;
    // The file's settings as the window holds them; the print dialogs edit PrintParam in place.
    virtual settings::EstSetData& settings() = 0;
    // The estimate amount of the top work type as the window shows it.
    virtual platform::Currency estimateTotal() const = 0;

    // The covers and work types of the window in display order with its print marks (node flags 0x40
    // and 0x80); options as for PrintSelection::FromFile.
    virtual PrintSelection selection(const PrintSelection::Options& options) const = 0;
    // A selection window changed a mark, or made a cover the standard print cover of its kind (and
    // took that from the other covers of the kind): kept with the window's nodes at once, written to
    // the file with the window's tree state.
    virtual void setPrintMark(const SelectionNode& node, bool marked) = 0;
    virtual void setStandardPrintCover(const std::string& name, int kind) = 0;
    // After a print or output dialog closed (also after Cancel: marks have no cancel): the marks it
    // changed are written to the file's rows, so that they are saved with the file.
    virtual void keepPrintMarks() = 0;

    // While a preview of the file is open the window refuses to close.
    virtual void setPreviewRunning(bool running) = 0;
};

} // namespace print
