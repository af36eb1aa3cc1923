// The cover-master dialog as the application hands it to the windows (services::CoverDialogs): the
// estimate tree asks through it for the master and name of a new cover, or for a master to edit. The
// dialog itself is the cover subsystem's CHyosiSelectDlg.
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
    // The services the dialog works with and whether the program runs with the developer switch; set
    // once the application has made its services. Until then nothing is chosen.
    void attach(services::WindowServices* services, std::function<bool()> developer)
    {
        m_services = services;
        m_developer = std::move(developer);
    }

    std::optional<NewCover> selectNewCover(const std::string& formDb, const std::string& estimatePath,
                                           QWidget* parent) override;
    std::optional<std::string> selectMaster(const std::string& formDb, QWidget* parent) override;

private:
    services::WindowServices* m_services = nullptr;
    std::function<bool()> m_developer;
};

} // namespace app
