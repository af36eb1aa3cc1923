// The cover-master dialog as the estimate tree uses it: choosing the master of a new cover and naming
// the cover, or choosing a master to edit. The application implements it over the cover subsystem's
// dialog, which the tree does not link; tests give a fake.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace services {

class CoverDialogs
{
public:
    virtual ~CoverDialogs() = default;

    // The master and the name of a new cover of the estimate.
    struct NewCover
    {
        std::string master; // the master's name (the part of its layouts' names before the first "_")
        std::string name;   // the new cover's name, checked free in the estimate
        int type = 0;       // 0 estimate cover, 1 invoice cover
    };

    // The dialog in its new-cover mode over the masters of formDb; the name must be free in
    // estimatePath. nullopt when the user cancelled.
    virtual std::optional<NewCover> selectNewCover(const std::string& formDb, const std::string& estimatePath,
                                                   QWidget* parent) = 0;
    // The dialog in its master mode: the layout chosen for editing; nullopt when cancelled.
    virtual std::optional<std::string> selectMaster(const std::string& formDb, QWidget* parent) = 0;
    // Whether masters are edited at all: only the developer switch ("-EDIT") offers it.
    virtual bool mastersEditable() const = 0;
};

} // namespace services
