// Line copy, cut and paste: the block names the frozen copy, a cut deletes only once the copy and the
// clipboard both took the lines, and a paste (block or spreadsheet text) is one undoable edit.
#include "detail/model/LineClipboard.h"

#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstUndoBuf.h"
#include "detail/model/LineOperations.h"
#include "detail/model/tests/DetailFixture.h"

#include <fstream>

namespace detail {
namespace {

constexpr const char* kEstimate = R"(
W A
  L a0 q=1 p=100
  L a1 q=2 p=1000
  L a2 q=3 p=300
W C
  L c0 q=1 p=7
)";

class LineClipboardTest : public DetailFixture
{
protected:
    void SetUp() override { m_host.m_undo = &m_undo; }

    CEstUndoBuf m_undo{m_records, nullptr};
    estdata::CopyBuffer m_buffer{m_records, m_dir.path() / "work"};
};

using Names = std::vector<std::string>;

TEST_F(LineClipboardTest, CopyNamesTheFrozenCopyAndWritesTheRowsAsText)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    LineClipboard clip(doc, m_settings.Est);
    const auto data =
        clip.Copy(m_buffer, 1, 9, false, CopyItemsOf(settings::ProgramWideSettings().CopyColumns));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->mimeType, estdata::CopyReference::kEstimateMimeType);
    const auto block = estdata::CopyReference::Parse(data->block);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->SourcePath(), m_buffer.BufferPath().string());
    ASSERT_EQ(block->Entries().size(), 2u);
    EXPECT_EQ(block->Entries()[0].m_listId, id("a1"));
    EXPECT_EQ(block->Entries()[1].m_listId, id("a2"));
    const std::string a1 = line("a1").m_Name2;
    // Figures as the grid shows them: the decimals padded with blanks, thousands separators.
    EXPECT_EQ(data->text.substr(0, data->text.find("\r\n") + 2),
              "a1" + a1 + "\t" + line("a1").m_Type1 + line("a1").m_Type2 + "\t2   \t" + line("a1").m_Tani1 +
                  "\t1,000\t2,000\t" + line("a1").m_Bikou1 + line("a1").m_Bikou2 + "\r\n");
    EXPECT_FALSE(clip.Copy(m_buffer, 3, 3, false, std::vector<int>{100})); // the empty line after the last
}

// The copy-column table as the user set it decides the cells of a copied line and their order; the
// first unused slot ends it, and a table without items copies no text.
TEST_F(LineClipboardTest, TheCopyColumnTableDecidesTheCellsOfTheText)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    LineClipboard clip(doc, m_settings.Est);
    std::array<settings::CopyColumnEntry, settings::kCopyColumnCount> table;
    EXPECT_TRUE(CopyItemsOf(table).empty());
    table[0].Id = 64;  // 金額(上)
    table[1].Id = 103; // 空白
    table[2].Id = 54;  // 名称(上)
    table[4].Id = 58;  // behind the end: not copied
    EXPECT_EQ(CopyItemsOf(table), (std::vector<int>{64, 103, 54}));
    const auto data = clip.Copy(m_buffer, 1, 2, false, CopyItemsOf(table));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text, "2,000\t\ta1\r\n900\t\ta2\r\n");
    const auto none = clip.Copy(m_buffer, 1, 2, false, CopyItemsOf({}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->block.empty());
    EXPECT_TRUE(none->text.empty());
}

TEST_F(LineClipboardTest, ACutThatTheClipboardRefusesOrWhoseCopyFailsKeepsTheLines)
{
    build(kEstimate);
    CEstDoc& doc = open("A");
    LineClipboard clip(doc, m_settings.Est);
    EXPECT_EQ(clip.Cut(m_buffer, 0, 1, false, [](const LineClipData&) { return false; }),
              LineClipboard::CutOutcome::ClipboardRefused);
    EXPECT_EQ(names("A"), (Names{"a0", "a1", "a2"}));

    // A copy buffer that cannot be written (its folder is a file).
    testsupport::TempDir other;
    const auto blocked = other.path() / "blocked";
    {
        std::ofstream(blocked) << "x";
    }
    estdata::CopyBuffer broken{m_records, blocked};
    bool asked = false;
    EXPECT_EQ(clip.Cut(broken, 0, 1, false, [&](const LineClipData&) { return asked = true; }),
              LineClipboard::CutOutcome::CopyFailed);
    EXPECT_FALSE(asked);
    EXPECT_EQ(names("A"), (Names{"a0", "a1", "a2"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineClipboardTest, CutLinesPasteIntoAnotherWorkTypeFromTheFrozenCopy)
{
    build(kEstimate);
    const platform::Currency top = line("_Top").m_Kingaku1;
    std::vector<std::uint8_t> clipboard;
    {
        CEstDoc& doc = open("A");
        LineClipboard clip(doc, m_settings.Est);
        ASSERT_EQ(clip.Cut(m_buffer, 0, 1, false,
                           [&](const LineClipData& d) {
                               clipboard = d.block;
                               return true;
                           }),
                  LineClipboard::CutOutcome::Cut);
    }
    EXPECT_EQ(names("A"), (Names{"a2"}));
    CEstDoc& target = open("C");
    ASSERT_TRUE(LineClipboard(target, m_settings.Est).PasteBlock(clipboard, 0, 0x20, kUndoLinePaste));
    EXPECT_EQ(names("C"), (Names{"a0", "a1", "c0"}));
    EXPECT_EQ(line("_Top").m_Kingaku1, top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    m_set->Requery();
    ASSERT_EQ(m_undo.Undo(m_set.get(), m_path, "_ALL"), 1);
    EXPECT_EQ(names("C"), (Names{"c0"}));
}

TEST_F(LineClipboardTest, SpreadsheetTextWithLineFeedsPastesThreeLines)
{
    build(kEstimate);
    CEstDoc& doc = open("C");
    ASSERT_TRUE(
        LineClipboard(doc, m_settings.Est)
            .PasteText("鉄筋\t\t2\tt\t100\n型枠\t\t3\tm2\t50\n養生\t\t1\t式\t10\n", 1, 0x20, kUndoLinePaste));
    const Names lines = names("C");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "c0");
    EXPECT_EQ(lines[1].substr(0, 6), "鉄筋");
    EXPECT_EQ(lines[3].substr(0, 6), "養生");
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

TEST_F(LineClipboardTest, AWorkFolderPathLongerThan260BytesIsCarriedWhole)
{
    build(kEstimate);
    // A work folder whose buffer path needs far more than 260 bytes.
    std::filesystem::path folder = m_dir.path();
    for (int i = 0; i < 6; ++i)
        folder /= "作業フォルダ_とても長い名前の階層" + std::to_string(i);
    ASSERT_GT(folder.string().size(), 300u);
    estdata::CopyBuffer buffer(m_records, folder);
    CEstDoc& source = open("A");
    const auto data = LineClipboard(source, m_settings.Est).Copy(buffer, 1, 2, false, {});
    ASSERT_TRUE(data);
    const auto block = estdata::CopyReference::Parse(data->block);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->SourcePath(), buffer.BufferPath().string());
    CEstDoc& target = open("C");
    ASSERT_TRUE(LineClipboard(target, m_settings.Est).PasteBlock(data->block, 1, 0x20, kUndoLinePaste));
    EXPECT_EQ(names("C"), (Names{"c0", "a1", "a2"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
} // namespace detail
