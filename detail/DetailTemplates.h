// The document templates of the detail windows, for the application to register: "EstDetail" (a
// work type's lines in an MDI frame, or in the tree pane when its request says so) and "EstPane" (a
// master's lines shown for reference in the pane).
//
// Opening one: push a services::DetailOpenRequest {filePath, nodeId, inPane, forEdit} into
// services.detailRequests, then create a new document of the template (OpenDocumentFile("")). The
// new document takes the oldest request; without one it refuses to open. The window registers itself
// in services.windowMap under the file and services::WindowKey::Detail(node id), so an existing one
// can be found and activated instead of asking for a second.
#pragma once

#include "framework/DocTemplate.h"

#include <functional>

namespace services {
struct WindowServices;
}

namespace detail {

inline constexpr const char* kDetailTemplateName = "EstDetail";
inline constexpr const char* kPaneTemplateName = "EstPane";

// The template's parts; services must outlive every document made with them. restoringWindows (may
// be empty) tells whether the windows of the last exit are being reopened: a detail window shown for
// the first time meanwhile takes the placement stored for its work type (CEstFrame).
framework::DocTemplate::Parts DetailTemplateParts(services::WindowServices& services, bool pane,
                                                  std::function<bool()> restoringWindows = {});

} // namespace detail
