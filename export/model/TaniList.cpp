// TaniList: the substitution pairs, their file and their application.
#include "export/model/TaniList.h"

#include "export/model/ReplacingFile.h"
#include "framework/core/Prompter.h"
#include "platform/text/Cp932.h"
#include "settings/FileErrorCause.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace estexport {

namespace {

// Keeps an ordered list of text replacements, reads and writes it as a CP932 file, and runs it
// over output texts. Load decodes the whole file and passes each pair through CheckPair, as
// SetPairs does for the editor, so m_pairs gets only pairs whose replacement ends. Save encodes
// the list in memory and hands it to ReplacingFile. Apply runs ReplaceText once per pair, each on
// the result of the one before, so the order of the list matters.
constexpr const char* kFileErrorCaption = "ﾌｧｲﾙｴﾗｰ";

std::string openFailure(const std::filesystem::path& path)
{
    return "ﾌｧｲﾙ[" + path.string() + "]のｵｰﾌﾟﾝに失敗しました。";
}

std::string fileError(const std::filesystem::path& path, int error)
{
    return "ﾌｧｲﾙ[" + path.string() + "]\n" +
           settings::FileErrorCauseText(static_cast<int>(settings::FileErrorCauseFromErrno(error)));
}

// The next line of the file from pos: up to CR LF (a bare LF ends a line too); pos moves past it.
std::string_view nextLine(std::string_view bytes, std::size_t& pos)
{
    // At the end of the bytes pos stays put and the line is empty, which is how Decode fills pairs
    // that a short file lacks.
    if (pos >= bytes.size())
        return {};
    const std::size_t end = bytes.find('\n', pos);
    std::string_view line =
        bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

TaniList::PairProblem TaniList::CheckPair(const SubstitutionPair& pair)
{
    if (pair.before.empty())
        return PairProblem::EmptyBefore;
    // "a" -> "ba" would find its own output again without end. Equal texts are let through,
    // because ReplaceText returns at once for them.
    if (pair.after != pair.before && pair.after.find(pair.before) != std::string::npos)
        return PairProblem::AfterContainsBefore;
    return PairProblem::None;
}

void TaniList::SetPairs(std::vector<SubstitutionPair> pairs)
{
    m_pairs.clear();
    for (SubstitutionPair& p : pairs)
        if (CheckPair(p) == PairProblem::None)
            m_pairs.push_back(std::move(p));
}

std::string TaniList::Encode(const std::vector<SubstitutionPair>& pairs)
{
    // Pairs past kMaxPairs are dropped, since the count must fit in two bytes. The low byte comes
    // first: 300 pairs start with 0x2C 0x01.
    const std::size_t n = std::min(pairs.size(), kMaxPairs);
    std::string out;
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    for (std::size_t i = 0; i < n; ++i) {
        // The line end is the only mark between texts, so a text must not contain one: nextLine
        // would split it and shift every text after it.
        out += platform::cp932::fromUtf8(pairs[i].before);
        out += "\r\n";
        out += platform::cp932::fromUtf8(pairs[i].after);
        out += "\r\n";
    }
    return out;
}

std::vector<SubstitutionPair> TaniList::Decode(std::string_view bytes)
{
    std::vector<SubstitutionPair> pairs;
    if (bytes.size() < 2)
        return pairs;
    // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended where char
    // is signed.
    const std::size_t n = static_cast<unsigned char>(bytes[0]) |
                          (static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8);
    std::size_t pos = 2;
    pairs.reserve(n);
    // The count in the file decides how many pairs result. A count of 3 followed by one pair gives
    // two more pairs with empty texts, which Load then skips.
    for (std::size_t i = 0; i < n; ++i) {
        SubstitutionPair p;
        p.before = platform::cp932::toUtf8(nextLine(bytes, pos));
        p.after = platform::cp932::toUtf8(nextLine(bytes, pos));
        pairs.push_back(std::move(p));
    }
    return pairs;
}

int TaniList::Load(framework::Prompter& prompter)
{
    m_skipped = 0;
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec))
        return 1;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        prompter.MessageBox(openFailure(m_path), kFileErrorCaption,
                            framework::MB_OK | framework::MB_ICONWARNING);
        return 0;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool readError = in.bad();
    // Taken right after the read, before decoding can change errno.
    const int error = errno;
    std::vector<SubstitutionPair> read = Decode(bytes);
    // The old list is given up here even after a read error; only the returns above keep it.
    m_pairs.clear();
    for (SubstitutionPair& p : read) {
        if (CheckPair(p) == PairProblem::None)
            m_pairs.push_back(std::move(p));
        else
            ++m_skipped;
    }
    if (readError) {
        prompter.MessageBox(fileError(m_path, error), kFileErrorCaption,
                            framework::MB_OK | framework::MB_ICONWARNING);
        return 0;
    }
    if (m_skipped > 0)
        prompter.MessageBox("ﾌｧｲﾙ[" + m_path.string() + "]の文字変換設定のうち" + std::to_string(m_skipped) +
                                "件は、変換前文字が空か変換後文字に含まれていて変換が終わらないため、"
                                "使用しません。",
                            "文字変換設定", framework::MB_OK | framework::MB_ICONWARNING);
    return 1;
}

int TaniList::Save(framework::Prompter& prompter) const
{
    ReplacingFile file;
    if (!file.Open(m_path)) {
        prompter.MessageBox(openFailure(m_path), kFileErrorCaption,
                            framework::MB_OK | framework::MB_ICONWARNING);
        return 0;
    }
    // Commit runs only when all bytes were written. After a failure the destructor of file removes
    // the temporary.
    if (!file.Write(Encode(m_pairs)) || !file.Commit()) {
        prompter.MessageBox(fileError(m_path, file.error()), kFileErrorCaption,
                            framework::MB_OK | framework::MB_ICONWARNING);
        return 0;
    }
    return 1;
}

bool TaniList::ReplaceText(std::string& text, std::string_view before, std::string_view after)
{
    // Equal texts count as done (true). An empty before text with another after text counts as
    // stopped (false), as find would match it at every position.
    if (before == after || before.empty())
        return before == after;
    std::string work = text;
    std::size_t replacements = 0;
    std::size_t from = 0;
    // Searching again from the start finds nothing before the last replacement's position less the
    // before text's length (that part is unchanged and held no occurrence), so the search resumes
    // there: the same result as a search from the start.
    for (std::size_t pos; (pos = work.find(before, from)) != std::string::npos;) {
        // Works on a copy, so giving up leaves text untouched. Exactly kMaxReplacements
        // replacements are allowed; one more match gives up.
        if (++replacements > kMaxReplacements || work.size() > text.size() + kMaxTextGrowth)
            return false;
        work.replace(pos, before.size(), after);
        // A new occurrence can start at most before.size() - 1 bytes ahead of the replaced place.
        // With "ab" -> "a" on "xxabb", the match at 2 leaves "xxab" and resumes at 1, finds 2
        // again and ends with "xxa".
        from = pos >= before.size() - 1 ? pos - (before.size() - 1) : 0;
    }
    text = std::move(work);
    return true;
}

std::string TaniList::Apply(std::string_view text, bool* capped) const
{
    std::string out(text);
    bool stopped = false;
    // A pair that stops leaves out as it was, and the pairs after it still run.
    for (const SubstitutionPair& p : m_pairs)
        if (!ReplaceText(out, p.before, p.after))
            stopped = true;
    if (capped)
        *capped = stopped;
    return out;
}

} // namespace estexport
