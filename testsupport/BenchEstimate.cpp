/*
 * Generates estimate descriptions as text, in the indented W and L rows that BuildEstimate parses.
 * LargeEstimateText repeats one simple row pattern, while BuildingEstimateText walks trades,
 * parts, sections and work types and has leafLines and innerLines fill their lists. Names and
 * figures derive from running counters, with no random source, so equal arguments give equal text.
 * Rows must come depth first, because a row belongs to the latest work type one level above it.
 */
#include "testsupport/BenchEstimate.h"

namespace testsupport {

std::string LargeEstimateText(int times)
{
    std::string text;
    for (int t = 0; t < 9 * times; ++t) {
        text += "W T" + std::to_string(t) + "\n";
        for (int i = 0; i < 2000; ++i)
            text += "  L t" + std::to_string(t) + "_" + std::to_string(i) +
                    " q=" + std::to_string(1 + i % 7) + ".5 p=" + std::to_string(100 + i) +
                    " p2=" + std::to_string(80 + i) + "\n";
    }
    // The indent starts empty, so L1 stands in the top list beside the T work types. Each pass
    // adds two spaces, leaving sixteen, the depth of lines below L8.
    std::string indent;
    for (int level = 1; level <= 8; ++level) {
        text += indent + "W L" + std::to_string(level) + "\n";
        indent += "  ";
    }
    for (int i = 0; i < 2000 * times; ++i)
        text += indent + "L d" + std::to_string(i) + " q=" + std::to_string(1 + i % 5) +
                " p=" + std::to_string(50 + i) + "\n";
    return text;
}

namespace {

const char* const kTrades[] = {"建築工事", "電気設備工事",   "機械設備工事", "外構工事",
                               "解体工事", "昇降機設備工事", "植栽工事",     "仮設工事"};
const char* const kParts[] = {"躯体", "仕上", "設備", "外部", "内部"};
const char* const kSections[] = {"基礎", "一階", "二階", "三階", "屋上"};
const char* const kWorks[] = {"土工事",   "鉄筋工事", "型枠工事", "コンクリート工事",
                              "鉄骨工事", "防水工事", "左官工事", "塗装工事"};
const char* const kItems[] = {"普通コンクリート打設Ｆｃ２４",
                              "異形鉄筋ＳＤ２９５Ａ加工組立",
                              "合板型枠",
                              "鉄骨建方",
                              "ウレタン塗膜防水",
                              "モルタル金鏝押え",
                              "合成樹脂エマルション塗装",
                              "床掘り",
                              "埋戻し",
                              "残土処分",
                              "運搬費",
                              "養生費"};

// `tenths` is appended as digits, so it must be 0 to 9: 12 would read as twelve hundredths.
std::string decimal(int whole, int tenths)
{
    return std::to_string(whole) + "." + std::to_string(tenths);
}

// One priced line: estimate and cost side, `n` varying the figures.
std::string priced(const std::string& indent, const std::string& name, int n, const std::string& extra = "")
{
    // For n = 40 this gives q=4.0, p=2280 (800 + 1480) and p2=1760 (600 + 1160). `extra` must
    // bring its own leading blank.
    return indent + "L " + name + " q=" + decimal(1 + n % 37, n % 10) +
           " p=" + std::to_string(800 + (n * 37) % 9000) + " p2=" + std::to_string(600 + (n * 29) % 7000) +
           extra + "\n";
}

// The ten lines of a work type with no work types below it; `n` its number among them.
std::string leafLines(const std::string& indent, int n)
{
    std::string text;
    const std::string item = kItems[n % 12];
    // An even n is never 1 modulo 4, so annotation and discount exclude each other, while a
    // sub-subtotal can join either. For n = 9 the list is three range lines, their end, five more
    // priced lines and a discount of 1900: ten rows.
    const bool annotated = n % 2 == 0, subtotal = n % 3 == 0, discounted = n % 4 == 1;
    int line = 0;
    const auto next = [&](const std::string& extra = "") {
        // `line` also counts the rows written without this lambda, so k stays within n * 10 to n *
        // 10 + 9 and no two work types share a number.
        const int k = n * 10 + line++;
        text += priced(indent, std::string(kItems[k % 12]) + "_" + std::to_string(k), k, extra);
    };
    if (annotated) {
        text += indent + "L ※" + item + "は設計図書による m=1\n";
        ++line;
    }
    if (subtotal) {
        next(" m=2");
        next();
        next();
        text += indent + "L 小計 m=3\n";
        ++line;
    }
    // Stops one row short of ten, or two with a discount, to leave room for the rows that follow.
    while (line < (discounted ? 8 : 9))
        next();
    if (n % 5 == 2)
        text += indent + "L 一式_" + std::to_string(n) + " q=1 a=" + std::to_string(10000 + n * 7) +
                " a2=" + std::to_string(8000 + n * 5) + "\n";
    else
        next();
    if (discounted)
        text += indent + "L 出精値引 a=-" + std::to_string(1000 + n % 50 * 100) + " m=6\n";
    return text;
}

// Lines after the work types of an inner work type, up to ten in all.
std::string innerLines(const std::string& indent, int children, int n)
{
    std::string text;
    // Work types already in the list use up places: with 8 children and n = 6, the annotation is
    // the ninth row, the adjustment the tenth, and the loop adds nothing.
    int line = children;
    if (line < 10 && n % 2 == 0) {
        text += indent + "L ※諸経費は別途 m=1\n";
        ++line;
    }
    while (line < 10 - (n % 3 == 0 ? 1 : 0)) {
        const int k = 700000 + n * 10 + line++;
        text += priced(indent, "共通仮設費_" + std::to_string(k), k);
    }
    if (line < 10)
        text += indent + "L 端数調整 a=-" + std::to_string(100 + n % 9 * 10) + " m=6\n";
    return text;
}

} // namespace

std::string BuildingEstimateText(int trades)
{
    std::string text;
    int leaf = 0, inner = 0, chains = 0;
    for (int t = 0; t < trades; ++t) {
        text += "W " + std::string(kTrades[t % 8]) + (t < 8 ? "" : "_" + std::to_string(t)) + "\n";
        for (int p = 0; p < 5; ++p) {
            text += "  W " + std::string(kParts[p]) + "_" + std::to_string(t) + "\n";
            for (int s = 0; s < 5; ++s) {
                text +=
                    "    W " + std::string(kSections[s]) + "_" + std::to_string(t * 25 + p * 5 + s) + "\n";
                for (int w = 0; w < 8; ++w) {
                    text += "      W " + std::string(kWorks[w]) + "_" + std::to_string(leaf) + "\n";
                    // A chain of four more levels under the first work type of 38 sections.
                    if (w == 0 && chains < 38 * trades / 8 && (t * 25 + p * 5 + s) % 5 == 0) {
                        // The remainder test holds just for s == 0, so a part heads at most one
                        // chain. Eight trades offer 40 such places, and the limit of 38 leaves the
                        // last two without.
                        ++chains;
                        std::string indent = "        ";
                        for (int level = 5; level <= 8; ++level) {
                            text += indent + "W 細別" + std::to_string(level) + "_" + std::to_string(chains) +
                                    "\n";
                            indent += "  ";
                        }
                        text += leafLines(indent, leaf);
                        for (int level = 8; level >= 5; --level) { // the lines of 細別7 .. 細別5, 土工事
                            // Climbs back out of the chain: from sixteen spaces the indent drops
                            // to fourteen for the rows of 細別7, whose one child is 細別8, and ends at
                            // eight.
                            indent.resize(indent.size() - 2);
                            text += innerLines(indent, 1, inner++);
                        }
                    } else {
                        text += leafLines("        ", leaf);
                    }
                    ++leaf;
                }
                text += innerLines("      ", 8, inner++);
            }
            text += innerLines("    ", 5, inner++);
        }
        text += innerLines("  ", 5, inner++);
    }
    return text;
}

// With an indent of two spaces, prefix "t0_" and count 2000, this gives the same rows that
// LargeEstimateText puts below T0.
std::string BenchLines(const std::string& indent, const std::string& prefix, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += indent + "L " + prefix + std::to_string(i) + " q=" + std::to_string(1 + i % 7) +
                ".5 p=" + std::to_string(100 + i) + " p2=" + std::to_string(80 + i) + "\n";
    return text;
}

} // namespace testsupport
