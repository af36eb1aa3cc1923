// Parsing the readable key-table source and writing the archive form.
#include "detail/model/KeyTableSource.h"

#include "platform/text/Cp932.h"

#include <charconv>
#include <stdexcept>

namespace detail {

namespace {

// Serves both the cursor's column and the target column of a move. The word "none" is not among
// the names: move() handles it itself, so it is rejected as the column of a cell.
constexpr std::array<std::pair<std::string_view, int>, 12> kColumnNames{{
    {"click", kColClick},
    {"flag", kColFlag},
    {"code", kColCode},
    {"name", kColName},
    {"spec", kColSpec},
    {"qty", kColQuantity},
    {"unit", kColUnit},
    {"price", kColUnitPrice},
    {"amount", kColAmount},
    {"remarks", kColRemarks},
    {"calc", kColCalcClass},
    {"no", kColNo},
}};

// Runs of blanks count as one separator and give no empty words, so w.size() in Parse is the true
// number of fields. The views point into the source text and live only as long as it does.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The '\r' is stripped at the back only, which lets a source with CR LF line ends parse like one
// with LF alone.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void fail(int lineNo, const std::string& what)
{
    throw std::invalid_argument("key-table source line " + std::to_string(lineNo) + ": " + what);
}

// The whole word has to be consumed: "-2" gives -2 and "+3" gives 3, while "3x", an empty word and
// a value beyond int all fail with the line number.
int number(std::string_view word, int lineNo)
{
    int value = 0;
    const char* end = word.data() + word.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
    const auto [ptr, ec] = std::from_chars(word.data() + (word.starts_with('+') ? 1 : 0), end, value);
    if (ec != std::errc() || ptr != end)
        fail(lineNo, "not a number: " + std::string(word));
    return value;
}

// Reads the three words from index at on. The caller must have checked that they exist: Parse
// allows only 5 or 8 words, so at is 2 or 5.
KeyMove move(const std::vector<std::string_view>& w, std::size_t at, int lineNo)
{
    KeyMove m;
    if (w[at] == "none") {
        m.target = -1;
    } else {
        m.target = KeyTableSource::ColumnIdOf(w[at]);
        // ColumnIdOf gives -1 for an unknown name, the same value "none" stores. Without this
        // check a misspelt column would silently become a cell without a move.
        if (m.target < 0)
            fail(lineNo, "unknown column: " + std::string(w[at]));
    }
    m.rows = number(w[at + 1], lineNo);
    m.sub = number(w[at + 2], lineNo);
    if (m.sub != 0 && m.sub != 1)
        fail(lineNo, "a sub-row is 0 or 1");
    return m;
}

} // namespace

int KeyTableSource::ColumnIdOf(std::string_view name)
{
    for (const auto& [word, id] : kColumnNames)
        if (word == name)
            return id;
    return -1;
}

// Works line by line with two pieces of state: the last entry of outputs is the current file set,
// and blockIndex is its current key block, -1 until the first key line. A files line starts a new
// set and resets blockIndex, so a cell can't slip into a block of the set before. Blank and
// comment-only lines are skipped but still counted for the error messages.
std::vector<KeyTableSource::Output> KeyTableSource::Parse(std::string_view text)
{
    std::vector<Output> outputs;
    int blockIndex = -1;
    std::vector<std::array<std::array<bool, kColumnIdCount>, 3>> given;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        const std::size_t hash = raw.find('#');
        const std::string_view comment = hash == std::string_view::npos ? "" : trimmed(raw.substr(hash + 1));
        const std::vector<std::string_view> w = words(trimmed(raw.substr(0, hash)));
        if (w.empty())
            continue;
        if (w[0] == "files") {
            if (w.size() < 2)
                fail(lineNo, "files without a name");
            Output output;
            for (std::size_t i = 1; i < w.size(); ++i)
                output.files.emplace_back(w[i]);
            outputs.push_back(std::move(output));
            blockIndex = -1;
            continue;
        }
        if (outputs.empty())
            fail(lineNo, "a table before its files line");
        // Fetched anew for each line, because a push_back by a files line may move the elements of
        // outputs.
        Output& output = outputs.back();
        if (w[0] == "key") {
            if (w.size() < 2 || w.size() > 3)
                fail(lineNo, "key <code> [<name>]");
            // Indexes 0 to 9 are valid, so the eleventh key of a set fails here before blocks is
            // accessed. The optional name after the code is accepted but not stored.
            if (++blockIndex >= KeyMoveData::kBlockCount)
                fail(lineNo, "more than ten keys");
            const int key = number(w[1], lineNo);
            if (key < 0)
                fail(lineNo, "a key code is not negative");
            output.table.blocks[static_cast<std::size_t>(blockIndex)].key = key;
            output.comments.resize(static_cast<std::size_t>(blockIndex) + 1);
            given.resize(static_cast<std::size_t>(blockIndex) + 1);
            // given is shared by all file sets, and resize keeps old elements. Clearing the last
            // one stops marks of the previous set from reporting a cell as given twice.
            given.back() = {};
            continue;
        }
        if (blockIndex < 0)
            fail(lineNo, "a cell outside a key block");
        std::size_t table;
        if (w[0] == "-")
            table = 0;
        else if (w[0] == "shift")
            table = 1;
        else if (w[0] == "ctrl")
            table = 2;
        else
            fail(lineNo, "unknown statement or table: " + std::string(w[0]));
        if (w.size() != 5 && w.size() != 8)
            fail(lineNo, "<table> <column> <target> <rows> <sub> [<target> <rows> <sub>]");
        const int column = ColumnIdOf(w[1]);
        if (column < 0)
            fail(lineNo, "unknown column: " + std::string(w[1]));
        // The mark belongs to the block, not to the key code: a second block with the same key may
        // give the same cell again.
        bool& seen = given[static_cast<std::size_t>(blockIndex)][table][static_cast<std::size_t>(column)];
        if (seen)
            fail(lineNo, "cell given twice");
        seen = true;
        KeyCell& cell = output.table.blocks[static_cast<std::size_t>(blockIndex)]
                            .tables[table][static_cast<std::size_t>(column)];
        cell.alt[0] = move(w, 2, lineNo);
        // With 5 words the lower sub-row gets the same move as the upper one, including its target
        // sub-row.
        cell.alt[1] = w.size() == 8 ? move(w, 5, lineNo) : cell.alt[0];
        auto& texts =
            output.comments[static_cast<std::size_t>(blockIndex)][table][static_cast<std::size_t>(column)];
        texts = {std::string(comment), std::string(comment)};
    }
    return outputs;
}

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // Going through the unsigned type keeps the bit pattern, lowest byte first: 13 becomes 0D 00
    // 00 00 and -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void AppendArchiveString(std::vector<std::uint8_t>& out, std::string_view cp932)
{
    // The length counts bytes of the converted text, not characters. 254 is written as FE, 255 as
    // FF FF 00 and 300 as FF 2C 01.
    const std::size_t n = cp932.size();
    if (n < 0xFF) {
        // The limit is 0xFFFE and not 0xFFFF because FF followed by the 16-bit value 0xFFFE is the
        // mark of a UTF-16 string. A text of 65534 bytes therefore already takes the 32-bit form.
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
    } else {
        out.push_back(0xFF);
        out.push_back(0xFF);
        out.push_back(0xFF);
        AppendInt32(out, static_cast<std::int32_t>(n));
    }
    out.insert(out.end(), cp932.begin(), cp932.end());
}

// Writes all ten blocks with every cell, whether the source gave them or not, since the reader
// expects the full count. Without any comments that is 8 + 10 * (4 + 39 * 30) = 11748 bytes, a
// cell taking 4 bytes for spare and 13 for each alternative.
std::vector<std::uint8_t> KeyTableSource::Serialize(const Output& output)
{
    std::vector<std::uint8_t> out;
    AppendInt32(out, 0);
    AppendInt32(out, 0);
    for (std::size_t b = 0; b < output.table.blocks.size(); ++b) {
        const KeyBlock& block = output.table.blocks[b];
        AppendInt32(out, block.key);
        for (std::size_t t = 0; t < block.tables.size(); ++t) {
            for (std::size_t c = 0; c < block.tables[t].size(); ++c) {
                const KeyCell& cell = block.tables[t][c];
                AppendInt32(out, cell.spare);
                for (std::size_t a = 0; a < 2; ++a) {
                    AppendInt32(out, cell.alt[a].target);
                    AppendInt32(out, cell.alt[a].rows);
                    AppendInt32(out, cell.alt[a].sub);
                    // comments has entries only for the blocks the source gave, so the remaining
                    // blocks get an empty string, which is still written as its one length byte.
                    const std::string comment =
                        b < output.comments.size() ? output.comments[b][t][c][a] : std::string();
                    AppendArchiveString(out, platform::cp932::fromUtf8(comment));
                }
            }
        }
    }
    return out;
}

} // namespace detail
