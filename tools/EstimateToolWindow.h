// EstimateToolWindow: a window of an estimate as the rate tools see it: its engine and file, the work
// type at its caret, the marked work types. The estimate tree implements it (the detail view later).
#pragma once

#include <string>
#include <vector>

class CEstLineEngine;
class QWidget;
struct EstSetData;

namespace services {
struct WindowServices;
}

namespace tools {

class EstimateToolWindow
{
public:
    virtual ~EstimateToolWindow() = default;

    virtual services::WindowServices& windowServices() = 0;
    virtual QWidget* dialogParent() = 0;
    // The engine of the window's file (nullptr before the file is open).
    virtual CEstLineEngine* engine() = 0;
    virtual std::string workPath() const = 0;
    virtual const EstSetData& settings() = 0;
    virtual bool isMaster() const = 0;
    virtual bool readOnly() const = 0;
    // The ListID of the work type at the caret and the title for the dialogs' captions (its name, or
    // "[code]name" of the estimate for the top work type); 0 when the caret is on no work type.
    virtual long caretWorkType(std::string* title) const = 0;
    // The marked work types in tree order.
    virtual std::vector<long> markedWorkTypes() const = 0;
    // After a committed run or a recalculation the window shows the file again.
    virtual void afterChange() = 0;
};

} // namespace tools
