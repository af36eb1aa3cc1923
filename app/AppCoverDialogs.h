// The cover-master dialog as the application hands it to the windows (services::CoverDialogs): the
// estimate tree asks through it for the master and name of a new cover, or for a master to edit. It
// runs the cover subsystem's CHyosiSelectDlg, which the tree does not link.
#pragma once

#include "services/CoverDialogs.h"

#include <functional>

namespace services {
struct WindowServices;
}

namespace app {

class AppCoverDialogs : public services::CoverDialogs
{
public:
    // The window services the dialog runs on (they hold this object, so they come after it) and
    // whether the program runs with the developer switch. Nothing is chosen before.
    void attach(services::WindowServices& services, std::function<bool()> developer)
    {
        m_services = &services;
        m_developer = std::move(developer);
    }

    std::optional<NewCover> selectNewCover(const std::string& formDb, const std::string& estimatePath,
                                           QWidget* parent) override;
    std::optional<std::string> selectMaster(const std::string& formDb, QWidget* parent) override;
    bool mastersEditable() const override { return developer(); }

private:
    bool developer() const { return m_developer && m_developer(); }

    services::WindowServices* m_services = nullptr;
    std::function<bool()> m_developer;
};

} // namespace app
