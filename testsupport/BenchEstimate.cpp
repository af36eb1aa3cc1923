#include "testsupport/BenchEstimate.h"

namespace testsupport {

std::string LargeEstimateText()
{
    std::string text;
    for (int t = 0; t < 9; ++t) {
        text += "W T" + std::to_string(t) + "\n";
        for (int i = 0; i < 2000; ++i)
            text += "  L t" + std::to_string(t) + "_" + std::to_string(i) +
                    " q=" + std::to_string(1 + i % 7) + ".5 p=" + std::to_string(100 + i) +
                    " p2=" + std::to_string(80 + i) + "\n";
    }
    std::string indent;
    for (int level = 1; level <= 8; ++level) {
        text += indent + "W L" + std::to_string(level) + "\n";
        indent += "  ";
    }
    for (int i = 0; i < 2000; ++i)
        text += indent + "L d" + std::to_string(i) + " q=" + std::to_string(1 + i % 5) +
                " p=" + std::to_string(50 + i) + "\n";
    return text;
}

std::string BenchLines(const std::string& indent, const std::string& prefix, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += indent + "L " + prefix + std::to_string(i) + " q=" + std::to_string(1 + i % 7) +
                ".5 p=" + std::to_string(100 + i) + " p2=" + std::to_string(80 + i) + "\n";
    return text;
}

} // namespace testsupport
