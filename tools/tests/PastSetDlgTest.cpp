// The spreadsheet column mapping: the standard mapping, a column given and cleared, the clipboard's
// first row previewed, and what OK and Cancel keep.
#include "tools/PastSetDlg.h"

#include "framework/core/ScriptedPrompter.h"
#include "settings/ProgramWideSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the column mapping dialog without showing it: fields and columns are two trees, and a
// mapping is made or removed for whatever item is current in each. The preview fills the second
// text of the column items from tab-separated text and leaves the mapping alone. After accept, the
// edited table is read from pasteList() and compared with the settings the dialog began with.
TEST(PastSetDlg, MappingPreviewAndTheTableWritten)
{
    framework::ScriptedPrompter prompter;
    const settings::ProgramWideSettings settings;
    tools::CPastSetDlg dialog(prompter, settings, false);
    QTreeWidget* fields = dialog.fields();
    QTreeWidget* columns = dialog.columns();
    ASSERT_EQ(columns->topLevelItemCount(), 26);
    EXPECT_EQ(columns->topLevelItem(0)->text(0), QStringLiteral(" 1列目(A)"));
    EXPECT_EQ(columns->topLevelItem(25)->text(0), QStringLiteral("26列目(Z)"));
    ASSERT_EQ(fields->topLevelItemCount(), 18);
    EXPECT_EQ(fields->topLevelItem(1)->text(1), QStringLiteral(" 1列目(A)"));  // 名称
    EXPECT_EQ(fields->topLevelItem(12)->text(1), QStringLiteral(" 5列目(E)")); // 単価(下)

    // "No." (no column) takes column C; 名称 loses its column.
    auto* clear = dialog.findChild<QPushButton*>("clear");
    // Clear is disabled while the current field has no column, so its state shows at once whether
    // an assignment or a removal took effect.
    fields->setCurrentItem(fields->topLevelItem(0));
    EXPECT_FALSE(clear->isEnabled());
    columns->setCurrentItem(columns->topLevelItem(2));
    dialog.OnAssign();
    EXPECT_TRUE(clear->isEnabled());
    fields->setCurrentItem(fields->topLevelItem(1));
    dialog.OnClear();
    EXPECT_FALSE(clear->isEnabled());

    // Tabs split the cells and the line end closes the row: 足場 and 10 go to columns A and B, C
    // stays empty, and nothing of the 養生 row appears.
    dialog.OnPreview(QStringLiteral("足場\t10\r\n養生\t1\t\t5\r\n"));
    EXPECT_EQ(columns->topLevelItem(0)->text(1), QStringLiteral("足場"));
    EXPECT_EQ(columns->topLevelItem(1)->text(1), QStringLiteral("10"));
    EXPECT_EQ(columns->topLevelItem(2)->text(1), QString());
    prompter.answer(framework::IDOK);
    dialog.OnPreview(QStringLiteral("plain"));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "[行]貼り付けが出来るデータはコピーされていませんでした");
    EXPECT_EQ(columns->topLevelItem(0)->text(1), QStringLiteral("足場")); // the preview stays

    dialog.findChild<QCheckBox*>("centre")->setChecked(true);
    dialog.accept();
    // Order counts columns from 1, so column C, the item at index 2, is stored as 3, and -1 stands
    // for no column. Entry 3 was not touched and keeps the order from the settings.
    EXPECT_EQ(dialog.pasteList()[0].Order, 3);
    EXPECT_EQ(dialog.pasteList()[1].Order, -1);
    EXPECT_EQ(dialog.pasteList()[3].Order, settings.PasteList[3].Order);
    EXPECT_EQ(dialog.unitCentred(), 1);
}

} // namespace
