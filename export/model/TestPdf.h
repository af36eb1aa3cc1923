// The test page of the PDF output: one A4 landscape page that shows whether the PDF fonts, the text
// measuring and the drawing of the export work on this desktop (command 33275 of the estimate window).
#pragma once

#include <filesystem>

namespace estexport {

// The file name the test page is written under, in the folder the exports use.
inline constexpr const char* kTestPdfName = "TEST.pdf";

// Writes the test page into target: the sample text of a detail cell's font measured, a rectangle of
// that width stroked, "ABCabc123" written in a text box inside it. The file is complete or untouched:
// false when the document could not be made or saved.
bool WriteTestPdf(const std::filesystem::path& target);

} // namespace estexport
