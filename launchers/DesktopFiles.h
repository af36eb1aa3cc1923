// The desktop entry, MIME types and icons compiled into the launcher, for the per-user registration.
#pragma once

#include <string_view>

namespace launchers {

// The bytes of an embedded file (qvx5.desktop, qvx5-support.desktop, qvx5-mime.xml, the SVG icons);
// empty when unknown.
std::string_view embeddedFile(std::string_view name);

struct DesktopIcon
{
    const char* file;    // also its name in the theme
    const char* context; // apps or mimetypes
};
inline constexpr DesktopIcon kDesktopIcons[] = {
    {"qvx5.svg", "apps"},
    {"qvx5-support.svg", "apps"},
    {"application-x-qvx5-estimate.svg", "mimetypes"},
    {"application-x-qvx5-master.svg", "mimetypes"},
};

} // namespace launchers
