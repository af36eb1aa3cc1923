// The key tables: the generated files read back and their moves for each kind of view, malformed
// files refused, hidden columns passed through, and a looping table that cannot hang the lookup.
#include "detail/model/ColumnModel.h"
#include "detail/model/KeyMoveData.h"
#include "detail/model/KeyTableSource.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace detail {
namespace {

std::string readSource()
{
    std::ifstream in(QVX_KEY_TABLE_SOURCE, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<int> columnsOf(bool master, bool marks)
{
    ColumnModel model;
    model.Build(master, marks, {});
    return model.ids();
}

TEST(KeyTable, GeneratedFilesAreTheSourceReadBack)
{
    const std::vector<KeyTableSource::Output> outputs = KeyTableSource::Parse(readSource());
    ASSERT_EQ(outputs.size(), 1u);
    for (const char* prefix : {"ESTKEYDT", "MSTKEYDT"}) {
        KeyMoveData table;
        settings::FileErrorCause cause = settings::FileErrorCause::None;
        std::string path;
        ASSERT_TRUE(table.Load(testsupport::BuildProgramFolder(), prefix, 2, 1, &cause, &path)) << path;
        EXPECT_EQ(std::filesystem::path(path).filename(), std::string(prefix) + "21.VXK");
        EXPECT_EQ(table.blocks, outputs[0].table.blocks) << prefix;
        EXPECT_EQ(readFile(path), KeyTableSource::Serialize(outputs[0])) << prefix;
    }
}

// From (column id, line, sub-row) with a key and modifier, where the cursor lands (column id, line,
// sub-row), or nothing.
struct Move
{
    const char* what;
    bool master;
    bool marks;
    int key;
    int modifier;
    int fromId;
    long fromLine;
    int fromSub;
    int toId; // -1: no move
    long toLine;
    int toSub;
};

TEST(KeyTable, MovesOfEveryKindOfView)
{
    KeyMoveData table;
    settings::FileErrorCause cause{};
    ASSERT_TRUE(table.Load(testsupport::BuildProgramFolder(), "ESTKEYDT", 2, 1, &cause, nullptr));
    constexpr int Tab = 9, Enter = 13, Up = 38, Down = 40, Left = 37, Right = 39, Home = 36, End = 35;
    constexpr int none = KeyMoveData::kModNone, shift = KeyMoveData::kModShift, ctrl = KeyMoveData::kModCtrl,
                  alt = KeyMoveData::kModAlt;
    const Move moves[] = {
        {"Tab along the upper row", false, false, Tab, none, kColName, 4, 0, kColSpec, 4, 0},
        {"Tab along the lower row", false, false, Tab, none, kColSpec, 4, 1, kColQuantity, 4, 1},
        {"Tab from the upper end to the lower name", false, false, Tab, none, kColCalcClass, 4, 0, kColName,
         4, 1},
        {"Tab from the lower end to the next line's No", false, false, Tab, none, kColCalcClass, 4, 1, kColNo,
         5, 0},
        {"... to its name when No is hidden (two hops)", false, true, Tab, none, kColCalcClass, 4, 1,
         kColName, 5, 0},
        {"... to its code in a master", true, false, Tab, none, kColCalcClass, 4, 1, kColCode, 5, 0},
        {"Enter moves as Tab", false, false, Enter, none, kColUnit, 2, 0, kColUnitPrice, 2, 0},
        {"Alt+Enter uses the plain table", false, false, Enter, alt, kColUnit, 2, 0, kColUnitPrice, 2, 0},
        {"a master passes over the missing quantity", true, false, Tab, none, kColSpec, 0, 1, kColUnit, 0, 1},
        {"... and back", true, false, Tab, shift, kColUnit, 0, 0, kColSpec, 0, 0},
        {"... and over the missing amount", true, false, Tab, none, kColUnitPrice, 0, 0, kColRemarks, 0, 0},
        {"Shift+Tab from the lower name to the upper end", false, false, Tab, shift, kColName, 3, 1,
         kColCalcClass, 3, 0},
        {"Shift+Tab from No to the previous line's end", false, false, Tab, shift, kColNo, 3, 0,
         kColCalcClass, 2, 1},
        {"Down to the lower row", false, false, Down, none, kColName, 0, 0, kColName, 0, 1},
        {"Down to the next line", false, false, Down, none, kColName, 0, 1, kColName, 1, 0},
        {"Down on a single cell", false, false, Down, none, kColNo, 0, 0, kColNo, 1, 0},
        {"Up above the first line", false, false, Up, none, kColQuantity, 0, 0, kColQuantity, -1, 1},
        {"Ctrl+Down keeps the sub-row", false, false, Down, ctrl, kColAmount, 7, 1, kColAmount, 8, 1},
        {"Shift+Down selects on the click column", false, false, Down, shift, kColAmount, 7, 1, kColClick, 8,
         0},
        {"Ctrl+Right", false, false, Right, ctrl, kColName, 1, 1, kColSpec, 1, 1},
        {"Ctrl+Left to No", false, false, Left, ctrl, kColName, 1, 0, kColNo, 1, 0},
        {"Ctrl+Left stops at the first column", false, true, Left, ctrl, kColName, 1, 0, -1, 0, 0},
        {"Ctrl+Home", false, false, Home, ctrl, kColAmount, 6, 1, kColName, 6, 0},
        {"Ctrl+End", false, false, End, ctrl, kColName, 6, 0, kColCalcClass, 6, 1},
        {"plain Left moves the caret", false, false, Left, none, kColName, 1, 0, -1, 0, 0},
        {"plain Home moves the caret", false, false, Home, none, kColName, 1, 0, -1, 0, 0},
        {"a key without a block", false, false, 'A', none, kColName, 1, 0, -1, 0, 0},
    };
    for (const Move& m : moves) {
        const std::vector<int> ids = columnsOf(m.master, m.marks);
        CursorPosData cursor;
        const auto index = [&](int id) {
            return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
        };
        cursor.MoveTo(index(m.fromId), m.fromLine, m.fromSub);
        const CursorPosData before = cursor;
        const int moved = table.FindMove(&cursor, m.key, m.modifier, ids);
        if (m.toId < 0) {
            EXPECT_EQ(moved, 0) << m.what;
            EXPECT_EQ(cursor, before) << m.what;
            continue;
        }
        ASSERT_EQ(moved, 1) << m.what;
        EXPECT_EQ(ids[static_cast<std::size_t>(cursor.col)], m.toId) << m.what;
        EXPECT_EQ(cursor.line, m.toLine) << m.what;
        EXPECT_EQ(cursor.sub, m.toSub) << m.what;
        EXPECT_EQ(cursor.prevCol, before.col) << m.what;
    }
}

// A table of one block for the looping tests: Tab from name goes to the code column, whose own cell
// sends it on to `codeTab`; Enter from name to `nameEnter`, from code to `codeEnter`.
KeyMoveData loopTable(int codeTab, int nameEnter, int codeEnter)
{
    KeyMoveData table;
    KeyBlock& tab = table.blocks[0];
    tab.key = 9;
    tab.tables[0][kColName].alt = {KeyMove{kColCode, 0, 0}, KeyMove{kColCode, 0, 0}};
    tab.tables[0][kColCode].alt = {KeyMove{codeTab, 1, 0}, KeyMove{codeTab, 1, 0}};
    KeyBlock& enter = table.blocks[1];
    enter.key = 13;
    enter.tables[0][kColName].alt = {KeyMove{nameEnter, 0, 0}, KeyMove{nameEnter, 0, 0}};
    enter.tables[0][kColCode].alt = {KeyMove{codeEnter, 0, 0}, KeyMove{codeEnter, 0, 0}};
    return table;
}

TEST(KeyTable, HiddenColumnsArePassedThroughAndLoopsEnd)
{
    const std::vector<int> ids = columnsOf(false, false); // an estimate: the code column is hidden
    const int name = static_cast<int>(std::find(ids.begin(), ids.end(), kColName) - ids.begin());
    CursorPosData cursor;
    cursor.MoveTo(name, 3, 0);

    // Passed through the hidden code column, each hop adding its own line offset.
    CursorPosData through = cursor;
    ASSERT_EQ(loopTable(kColSpec, -1, -1).FindMove(&through, 9, 0, ids), 1);
    EXPECT_EQ(ids[static_cast<std::size_t>(through.col)], kColSpec);
    EXPECT_EQ(through.line, 4);

    // Tab loops through the hidden code column: the move of Enter from the start is taken.
    CursorPosData looped = cursor;
    ASSERT_EQ(loopTable(kColCode, kColUnit, -1).FindMove(&looped, 9, 0, ids), 1);
    EXPECT_EQ(ids[static_cast<std::size_t>(looped.col)], kColUnit);
    EXPECT_EQ(looped.line, 3);

    // Enter loops as well: no move, and the lookup ends.
    CursorPosData both = cursor;
    EXPECT_EQ(loopTable(kColCode, kColCode, kColCode).FindMove(&both, 9, 0, ids), 0);
    EXPECT_EQ(both, cursor);
    EXPECT_EQ(loopTable(kColCode, kColCode, kColCode).FindMove(&both, 13, 0, ids), 0);

    // A target that no column has gives no move from its block; a later block of the key still counts.
    KeyMoveData later = loopTable(-1, -1, -1);
    later.blocks[2] = later.blocks[0];
    later.blocks[2].tables[0][kColName].alt = {KeyMove{kColRemarks, 0, 1}, KeyMove{}};
    CursorPosData second = cursor;
    ASSERT_EQ(later.FindMove(&second, 9, 0, ids), 1);
    EXPECT_EQ(ids[static_cast<std::size_t>(second.col)], kColRemarks);
    EXPECT_EQ(second.sub, 1);
    // A block with key -1 ends the list: nothing after it is looked at.
    later.blocks[1].key = -1;
    later.blocks[2].key = 13;
    EXPECT_EQ(later.FindMove(&second, 13, 0, ids), 0);
}

TEST(KeyTable, MalformedFilesAreRefused)
{
    const std::vector<KeyTableSource::Output> outputs = KeyTableSource::Parse(readSource());
    const std::vector<std::uint8_t> good = KeyTableSource::Serialize(outputs[0]);
    KeyMoveData table;
    ASSERT_TRUE(table.Read(good));

    // Cut anywhere: refused with "end of file", the table as it was.
    for (const std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{100},
                                   good.size() / 2, good.size() - 1}) {
        KeyMoveData cut = table;
        settings::FileErrorCause cause = settings::FileErrorCause::None;
        EXPECT_FALSE(cut.Read(std::span(good.data(), size), &cause)) << size;
        EXPECT_EQ(cause, settings::FileErrorCause::EndOfFile) << size;
        EXPECT_EQ(cut.blocks, table.blocks) << size;
    }

    // A string whose length runs past the end (32-bit form, and the 64-bit form behind 0xFFFFFFFF).
    std::vector<std::uint8_t> bytes;
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 9);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, kColName);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0);
    for (const std::vector<std::uint8_t>& prefix :
         {std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00},
          std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF}}) {
        std::vector<std::uint8_t> bad = bytes;
        bad.insert(bad.end(), prefix.begin(), prefix.end());
        bad.resize(bad.size() + 64, 0);
        settings::FileErrorCause cause = settings::FileErrorCause::None;
        EXPECT_FALSE(KeyMoveData().Read(bad, &cause));
        EXPECT_EQ(cause, settings::FileErrorCause::EndOfFile);
    }

    // A missing file is reported with its cause, and so is a directory in its place.
    testsupport::TempDir dir;
    settings::FileErrorCause cause = settings::FileErrorCause::None;
    std::string path;
    EXPECT_FALSE(table.Load(dir.path(), "ESTKEYDT", 2, 1, &cause, &path));
    EXPECT_EQ(cause, settings::FileErrorCause::FileNotFound);
    EXPECT_EQ(path, (dir.path() / "ESTKEYDT21.VXK").string());
    std::filesystem::create_directory(dir.path() / "MSTKEYDT21.VXK");
    EXPECT_FALSE(table.Load(dir.path(), "MSTKEYDT", 2, 1, &cause, &path));
    EXPECT_NE(cause, settings::FileErrorCause::None);
    writeFile(dir.path() / "ESTKEYDT21.VXK", std::vector<std::uint8_t>(good.begin(), good.end() - 3));
    EXPECT_FALSE(table.Load(dir.path(), "ESTKEYDT", 2, 1, &cause, &path));
    EXPECT_EQ(cause, settings::FileErrorCause::EndOfFile);
}

TEST(KeyTable, EveryStringFormOfTheArchiveIsRead)
{
    // Comments of every length form: one byte, 16 bits, 32 bits; a UTF-16 string; bytes after the
    // tenth block are ignored.
    std::vector<KeyTableSource::Output> outputs = KeyTableSource::Parse("files X\nkey 9\n- name spec 0 0\n");
    outputs[0].comments[0][0][kColName] = {std::string(300, 'a'), std::string(70000, 'b')};
    std::vector<std::uint8_t> bytes = KeyTableSource::Serialize(outputs[0]);
    std::vector<std::uint8_t> prefix = {0xFF, 0xFE, 0xFF, 0x03, 'x', 0, 'y', 0, 'z', 0};
    // Replace the first comment of block 0, table 0, cell 0 (an empty one: a single 0 byte after the
    // first alternative's three ints) with a three-character UTF-16 string.
    const std::size_t firstComment = 8 + 4 + 4 + 12;
    ASSERT_EQ(bytes[firstComment], 0);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(firstComment));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(firstComment), prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), {1, 2, 3});
    KeyMoveData table;
    ASSERT_TRUE(table.Read(bytes));
    EXPECT_EQ(table.blocks, outputs[0].table.blocks);
    EXPECT_EQ(table.blocks[0].tables[0][kColName].alt[0], (KeyMove{kColSpec, 0, 0}));
    EXPECT_EQ(table.blocks[1].key, -1);
}

TEST(KeyTable, SourceMistakesAreNamed)
{
    const char* bad[] = {
        "key 9\n- name spec 0 0\n",                          // before its files line
        "files X\n- name spec 0 0\n",                        // outside a key block
        "files X\nkey 9\n- nome spec 0 0\n",                 // unknown column
        "files X\nkey 9\nalt name spec 0 0\n",               // unknown table
        "files X\nkey 9\n- name spec 0 2\n",                 // sub-row 2
        "files X\nkey 9\n- name spec x 0\n",                 // not a number
        "files X\nkey 9\n- name spec 0 0\n- name qty 0 0\n", // a cell twice
        "files X\nkey 9\n- name spec 0\n",                   // too few words
        "files X\nkey 1\nkey 2\nkey 3\nkey 4\nkey 5\nkey 6\nkey 7\nkey 8\nkey 9\nkey 10\nkey 11\n",
    };
    for (const char* text : bad)
        EXPECT_THROW(KeyTableSource::Parse(text), std::invalid_argument) << text;
    EXPECT_EQ(KeyTableSource::Parse("# nothing\nfiles A B\n").at(0).files,
              (std::vector<std::string>{"A", "B"}));
}

} // namespace
} // namespace detail
