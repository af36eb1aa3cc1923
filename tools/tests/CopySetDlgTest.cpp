// The copy-column settings: items inserted before the selected entry, the end marker that stays last
// and cannot be deleted, the limit of 50 entries, and the table OK writes.
#include "tools/CopySetDlg.h"

#include "framework/core/ScriptedPrompter.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(CopySetDlg, InsertDeleteMarkerAndTheTableWritten)
{
    framework::ScriptedPrompter prompter;
    std::array<settings::CopyColumnEntry, settings::kCopyColumnCount> table{};
    table[0] = {100, "名称(上+下)"};
    table[1] = {58, "数量(上)"};
    tools::CCopySetDlg dialog(prompter, table, false);
    QListWidget* setting = dialog.setting();
    ASSERT_EQ(setting->count(), 3); // two entries and the marker
    EXPECT_EQ(setting->item(2)->text(), QStringLiteral("--------"));

    // The marker can be neither deleted nor dragged.
    setting->setCurrentRow(2);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("delete")->isEnabled());
    EXPECT_FALSE(setting->item(2)->flags() & Qt::ItemIsDragEnabled);
    dialog.OnDelete();
    EXPECT_EQ(setting->count(), 3);

    // "空白" before the marker, "ｺｰﾄﾞ" before the first entry; then the quantity deleted.
    dialog.available()->setCurrentRow(19);
    dialog.OnInsert();
    setting->setCurrentRow(0);
    dialog.available()->setCurrentRow(0);
    dialog.OnInsert();
    setting->setCurrentRow(2);
    dialog.OnDelete();
    dialog.accept();
    const auto& written = dialog.table();
    EXPECT_EQ(written[0].Id, 51);
    EXPECT_EQ(written[1].Id, 100);
    EXPECT_EQ(written[2].Id, 103);
    EXPECT_EQ(written[2].Caption.str(), "空白");
    EXPECT_EQ(written[3].Id, -1);
    EXPECT_EQ(written[50].Id, -1);
}

TEST(CopySetDlg, NoMoreThanFiftyEntries)
{
    framework::ScriptedPrompter prompter;
    std::array<settings::CopyColumnEntry, settings::kCopyColumnCount> table{};
    for (std::size_t i = 0; i < 50; ++i)
        table[i] = {103, "空白"};
    tools::CCopySetDlg dialog(prompter, table, false);
    ASSERT_EQ(dialog.setting()->count(), 51);
    prompter.answer(framework::IDOK);
    dialog.OnInsert();
    EXPECT_EQ(dialog.setting()->count(), 51);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "これ以上設定できません。");
    dialog.accept();
    EXPECT_EQ(dialog.table()[49].Id, 103);
    EXPECT_EQ(dialog.table()[50].Id, -1);
}

} // namespace
