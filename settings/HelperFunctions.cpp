// Window-free global helpers.
#include "settings/HelperFunctions.h"

#include "platform/text/Cp932.h"
#include "settings/FileKinds.h"

#include <algorithm>
#include <strings.h>

namespace settings {

// Stateless helpers that find a file's kind, shape text and give paths a comparable form. The kind
// follows from the extension alone, but for the copy buffer the recorded source path takes the
// place of the buffer's own before the extension is looked at. Centring trims first and then pads
// and cuts by CP932 byte counts, while the other text helpers work on the UTF-8 bytes directly.
std::optional<framework::FileKind> GetEstFileType(const std::string& path,
                                                  const CopyBufferSource& copyBufferSource)
{
    std::filesystem::path p(path);
    if (::strcasecmp(p.filename().c_str(), "EstCpyDt.$$$") == 0) {
        std::optional<std::string> source = copyBufferSource ? copyBufferSource(path) : std::nullopt;
        if (!source)
            return std::nullopt;
        p = *source;
    }
    return FileKindOfExtension(p.extension().string());
}

int CalcGroupedNumberWidth(int len, int decimals)
{
    // With len 9 and decimals 2, t is 5 / 3 = 1 and the width 11. Short numbers make the dividend
    // negative, which max turns into no separators.
    const int t = std::max(0, (len - decimals - 2) / 3);
    return len + t + 1;
}

void TrimString(std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(ws);
    // Empty and all-blank texts both end here; substr would throw on npos.
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(first, s.find_last_not_of(ws) - first + 1);
}

void CenterStringInWidth(std::string& s, int width)
{
    TrimString(s);
    if (width <= 0) {
        s.clear();
        return;
    }
    const auto w = static_cast<std::size_t>(width);
    const std::size_t len = platform::cp932::byteLength(s);
    if (len < w) {
        // An odd blank goes behind: 5 bytes in width 10 get 2 in front and 3 behind. Because of
        // the cap of 70, a very wide field can come out shorter than width.
        const std::size_t front = (w - len) / 2;
        const std::size_t back = std::min<std::size_t>(w - len - front, 70);
        s = std::string(front, ' ') + s + std::string(back, ' ');
    }
    // Text that was already longer than width skips the padding and is only cut here.
    s = platform::cp932::left(s, w);
}

int ToFullWidth(const std::string& src, std::string& dst)
{
    dst = platform::cp932::toFullWidth(src);
    return 0;
}

void MakeUpperMbcs(std::string& s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string MakeSafeFileName(const std::string& s)
{
    static const struct
    {
        char from;
        const char* to;
    } kTable[] = {{'\\', "￥"}, {'/', "／"}, {':', "："}, {'.', "．"}, {';', "；"}, {'*', "＊"},
                  {'?', "？"},  {'"', "”"},  {'<', "＜"}, {'>', "＞"}, {'|', "｜"}, {'\'', "’"}};
    std::string out;
    for (char c : s) {
        // The dot is in the table too, so an extension has to be appended after this call, not
        // before.
        const auto* hit =
            std::find_if(std::begin(kTable), std::end(kTable), [c](const auto& r) { return r.from == c; });
        if (hit != std::end(kTable))
            out += hit->to;
        else
            out += c; // UTF-8 continuation bytes are never ASCII, so multi-byte characters stay whole
    }
    return out;
}

bool GetPaperSizeName(int paperSize, int orientation, std::string& name, std::string& orient)
{
    bool known = true;
    if (paperSize == 9)
        name = "A4";
    else if (paperSize == 13)
        name = "B5";
    else {
        name = "該当無し";
        known = false;
    }
    orient = orientation == 1 ? "縦" : "横";
    return known;
}

bool HasDetailColumn(int colId, int fileType)
{
    static const int kEstimate[] = {0, 1, 2, 12, 3, 4, 5, 6, 7, 8, 9, 10};
    // The estimate's columns without 5 and 8. Only membership counts, so the order of the ids has
    // no effect on the result.
    static const int kMaster[] = {0, 1, 2, 12, 3, 4, 6, 7, 9, 10};
    if (fileType == 0)
        return std::find(std::begin(kEstimate), std::end(kEstimate), colId) != std::end(kEstimate);
    if (fileType == 1)
        return std::find(std::begin(kMaster), std::end(kMaster), colId) != std::end(kMaster);
    return false;
}

std::string PathIdentity(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    // The fallback works on the spelling alone: it makes the path absolute and folds "." and "..",
    // but does not resolve symbolic links.
    if (ec)
        p = std::filesystem::absolute(std::filesystem::path(path), ec).lexically_normal();
    return p.string();
}

} // namespace settings
