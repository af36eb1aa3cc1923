// The program's own icons (SVG, drawn through Qt's SVG image plug-in): the application, its two file
// types and the support tool.
#pragma once

#include <QIcon>
#include <string_view>

namespace icons {

// File names of the set; also the names they are installed under in hicolor/scalable.
inline constexpr const char* kApplication = "qvx5.svg";
inline constexpr const char* kEstimate = "application-x-qvx5-estimate.svg";
inline constexpr const char* kMaster = "application-x-qvx5-master.svg";
inline constexpr const char* kSupport = "qvx5-support.svg";

// The SVG text of one of the set (empty when unknown).
std::string_view svgText(std::string_view name);
// The icon drawn at the usual window sizes; a null icon when the SVG cannot be drawn.
QIcon icon(std::string_view name);

} // namespace icons
