// TaniList: the character-substitution list of CSV and PDF output (TaniCode.dat, TaniCodeApf.dat):
// the pairs, their file, the checks that keep every substitution finite, and the substitution itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class Prompter;
}

namespace estexport {

// Texts are UTF-8 in memory and code page 932 in the file.
struct SubstitutionPair
{
    std::string before;
    std::string after;

    bool operator==(const SubstitutionPair&) const = default;
};

// File format, no header: the number of pairs (unsigned 16-bit little-endian), then per pair the
// before text, CR LF, the after text, CR LF, in code page 932 without length or terminator.
//
// Substitution: each pair in list order, applied to the result of the one before; a pair replaces the
// first occurrence of its before text and searches again from the start, until none is left (so "ab"
// -> "a" turns "abb" into "a"). A pair with equal texts does nothing. Pairs that could never finish
// (an empty before text, or an after text that contains the before text) are refused by the editor
// and left out on load; as a backstop a pair stops after kMaxReplacements replacements or when the
// text grows past kMaxTextGrowth bytes, and the text is then kept as it was before that pair.
class TaniList
{
public:
    static constexpr const char* kCsvFileName = "TaniCode.dat";
    static constexpr const char* kPdfFileName = "TaniCodeApf.dat";
    static constexpr std::size_t kMaxPairs = 65535;
    static constexpr std::size_t kMaxTextBytes = 6; // per text in the editor (three double-byte characters)
    static constexpr std::size_t kMaxReplacements = 65536;
    static constexpr std::size_t kMaxTextGrowth = 65536;

    enum class PairProblem { None, EmptyBefore, AfterContainsBefore };
    // Whether repeated first-occurrence replacement of the pair ends on every text.
    static PairProblem CheckPair(const SubstitutionPair& pair);

    TaniList() = default;
    explicit TaniList(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& path() const { return m_path; }
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    const std::vector<SubstitutionPair>& pairs() const { return m_pairs; }
    // Replaces the pairs (the editor's OK); pairs that CheckPair refuses are left out.
    void SetPairs(std::vector<SubstitutionPair> pairs);
    void RemoveAllPairs() { m_pairs.clear(); }
    bool empty() const { return m_pairs.empty(); }

    // 1: the pairs of the file at path() replace the list (a missing file leaves the list as it is).
    // 0 after a message: "ﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。" when it cannot be opened (the list is kept),
    // "ﾌｧｲﾙ[%s]\n%s" on a read error (the pairs read so far stay). Pairs that could never finish are
    // left out with a warning naming how many; skippedPairs() tells how many.
    int Load(framework::Prompter& prompter);
    // 1: the list is in the file at path(), which is replaced whole (never half written). 0 after a
    // message ("ﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。" or "ﾌｧｲﾙ[%s]\n%s"); the file is then as it was.
    int Save(framework::Prompter& prompter) const;
    int skippedPairs() const { return m_skipped; }

    // The bytes of the file for these pairs (at most kMaxPairs of them).
    static std::string Encode(const std::vector<SubstitutionPair>& pairs);
    // The pairs of the file's bytes; a file that ends early gives empty texts for the missing lines.
    static std::vector<SubstitutionPair> Decode(std::string_view bytes);

    // The text with every pair applied in list order. capped (when given) is set when a pair hit the
    // backstop.
    std::string Apply(std::string_view text, bool* capped = nullptr) const;
    // One pair applied to the text (CCSVFile::ReplaceText). false when the backstop stopped it; the
    // text is then left unchanged.
    static bool ReplaceText(std::string& text, std::string_view before, std::string_view after);

private:
    std::filesystem::path m_path;
    std::vector<SubstitutionPair> m_pairs;
    int m_skipped = 0;
};

} // namespace estexport
