// The cover-master dialog as the application hands it to the windows (services::CoverDialogs): the
// estimate tree asks through it for the master and name of a new cover, or for a master to edit.
#pragma once

#include "services/CoverDialogs.h"

namespace app {

class AppCoverDialogs : public services::CoverDialogs
{
public:
    std::optional<NewCover> selectNewCover(const std::string& formDb, const std::string& estimatePath,
                                           QWidget* parent) override;
    std::optional<std::string> selectMaster(const std::string& formDb, QWidget* parent) override;
};

} // namespace app
