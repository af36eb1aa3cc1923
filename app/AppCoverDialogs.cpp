// The cover-master dialog for the windows.
#include "app/AppCoverDialogs.h"

namespace app {

// The cover master dialog is not part of the program yet: nothing is chosen.
std::optional<services::CoverDialogs::NewCover> AppCoverDialogs::selectNewCover(const std::string&,
                                                                                const std::string&, QWidget*)
{
    return std::nullopt;
}

std::optional<std::string> AppCoverDialogs::selectMaster(const std::string&, QWidget*)
{
    return std::nullopt;
}

} // namespace app
