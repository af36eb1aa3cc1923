// The dialog base, the wait window of roll-backs, the file-error texts and the printer-name helper.
#include "app/EditMsgDlg.h"
#include "app/FileErrText.h"
#include "app/GlobalHelpers.h"
#include "data/FixedPrinterCatalog.h"
#include "widgets/DialogX.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, DialogBaseHasTheCyanBackgroundFromItsFirstShow)
{
    struct Plain : CDialogX
    {
        // A local subclass that adds nothing, so the colour checked below can only come from the
        // base class.
        Plain() : CDialogX(100) {}
    };
    Plain dlg;
    dlg.show();
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(230, 255, 255));
    EXPECT_TRUE(dlg.autoFillBackground());
}

TEST(Dialogs, WaitWindowKeepsItsFirstTextAndCauseTextsFallBack)
{
    QWidget owner;
    app::CEditMsgDlg wait(&owner);
    wait.ShowMessage(false, {}); // nothing to remove
    EXPECT_FALSE(wait.isShown());
    wait.ShowMessage(true, "再計算処理を元に戻しています。");
    // A second text while the window is up is dropped. The first one stays until
    // ShowMessage(false, ...) hides the window.
    wait.ShowMessage(true, "別の文");
    EXPECT_TRUE(wait.isShown());
    EXPECT_EQ(wait.text(), "再計算処理を元に戻しています。");
    wait.ShowMessage(false, {});
    EXPECT_FALSE(wait.isShown());

    const app::CFileErrText texts;
    EXPECT_EQ(texts.GetCauseText({99, "x"}, false), "未定義エラー"); // no application: no box either way
    // Code 13 has a text of its own, while 99 above falls back to the general one. The "x" passed
    // along appears in neither.
    EXPECT_EQ(texts.GetCauseText({13, "x"}, false), "ディスク フル");
}

} // namespace

namespace {

TEST(GlobalHelpers, APrinterExistsOnlyUnderItsExactName)
{
    estdata::FixedPrinterCatalog printers;
    // Case, a trailing space and an empty name each turn the answer from 1 to 0, so the name is
    // compared whole, with no trimming or folding.
    const struct
    {
        const char* name;
        int exists;
    } cases[] = {{"Fixed A4", 1}, {"fixed a4", 0}, {"Fixed A4 ", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(app::PrinterExists(printers, c.name), c.exists) << c.name;
    // The name that gave 1 above now gives 0, as the catalog reports no installed printer.
    printers.m_installed = false;
    EXPECT_EQ(app::PrinterExists(printers, "Fixed A4"), 0);
}

} // namespace

namespace {

// Qt's own dialogs and buttons speak Japanese whatever the locale.
TEST(GlobalHelpers, QtsOwnTextsAreJapanese)
{
    // The pointer must live to the end of the test: a QTranslator that is destroyed takes itself
    // out of the application, and the lookups would return their source texts.
    const std::unique_ptr<QTranslator> texts = app::InstallQtTranslations();
    ASSERT_TRUE(texts) << "qtbase_ja.qm is missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    // translate() returns the source text when it finds no translation, so any other result proves
    // there is one.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

} // namespace
