// The document templates of the cover windows, for the application to register: "HyosiEst" (an
// estimate's cover, document mode 0) and "HyosiMst" (a cover master, mode 1), both a CHyosiDoc in a
// CHyosiFrame (services::CoverWindow names them).
//
// Opening one: OpenDocumentFile("") on the template makes an empty cover window; the opener then
// tells it which cover to show through the frame's services::CoverWindow role (openCover), and the
// window registers itself in services.windowMap under the file and services::WindowKey::Cover(name).
#pragma once

#include "framework/DocTemplate.h"

#include <functional>

namespace services {
struct WindowServices;
}

namespace cover {

// The template of the list form, registered beside the two of services::CoverWindow; the cover frame
// makes its input view itself, so nothing opens a window through it.
inline constexpr const char* kCoverInputTemplate = "HyosiInp";

// The template's parts; services must outlive every document made with them. restoringWindows (may
// be empty) tells whether the windows of the last exit are being reopened (a cover window then takes
// the placement stored for it); shuttingDown whether the program is closing (an estimate's cover
// window then stores its placement as it goes).
framework::DocTemplate::Parts CoverTemplateParts(services::WindowServices& services,
                                                 std::function<bool()> restoringWindows = {},
                                                 std::function<bool()> shuttingDown = {});

} // namespace cover
