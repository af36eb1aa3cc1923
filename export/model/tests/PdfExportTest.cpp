// PDF export end to end: a document that PDF tools accept, its text, its pages, its passwords.
#include "export/model/PdfSecurity.h"
#include "export/model/tests/ExportFixture.h"
#include "platform/db/Database.h"

using estexport::ExportKind;
using estexport::ExportResult;
using namespace exporttest;

namespace {

// Exports whole estimates through ExportEstimate and judges each PDF from outside, by what qpdf,
// pdftotext and pdfinfo say of it. A test builds an estimate, makes a request that names the
// target file, exports it, then reads that target back through the command helpers. The export
// status is checked before the file, because a failed run would leave the later checks reading a
// missing or older document. m_host collects the messages shown to the user, so wording and
// caption are tested beside the result.
class PdfExportTest : public ExportFixture
{
protected:
    // An empty password leaves the option out altogether, so qpdf meets the file as a reader
    // without a password would. Password and path are quoted because the command goes through a
    // shell.
    static CommandResult qpdfCheck(const std::filesystem::path& pdf, const std::string& password = {})
    {
        return RunCommand("qpdf --check " +
                          (password.empty() ? "" : "--password=" + ShellQuote(password) + " ") +
                          ShellQuote(pdf.string()));
    }
    // Reads one page: the same number is first and last page, and the final "-" sends the text to
    // standard output. The password is offered both as owner and as user password, so a caller
    // need not know which role it plays in the document; a refusal shows in the exit status.
    static CommandResult text(const std::filesystem::path& pdf, int page, const std::string& password = {})
    {
        const std::string n = std::to_string(page);
        return RunCommand(
            "pdftotext -f " + n + " -l " + n + " -layout " +
            (password.empty() ? "" : "-opw " + ShellQuote(password) + " -upw " + ShellQuote(password) + " ") +
            ShellQuote(pdf.string()) + " -");
    }
    // Drops the exit status, so a failed pdfinfo surfaces only as a line that infoLine cannot
    // find.
    static std::string info(const std::filesystem::path& pdf, const std::string& password = {})
    {
        return RunCommand("pdfinfo " + (password.empty() ? "" : "-upw " + ShellQuote(password) + " ") +
                          ShellQuote(pdf.string()))
            .output;
    }
    // Takes the value after "key:", past the padding, up to the end of its line: "Pages:    3"
    // gives "3". A missing key gives an empty text, which then fails the caller's comparison.
    static std::string infoLine(const std::string& info, const std::string& key)
    {
        const std::size_t p = info.find(key + ":");
        if (p == std::string::npos)
            return {};
        const std::size_t start = info.find_first_not_of(' ', p + key.size() + 1);
        return info.substr(start, info.find('\n', start) - start);
    }
    // qpdf reports here which role the given password matched (owner or user), the handler
    // revision and each permission; PasswordsAreHonoured searches for those phrases.
    static std::string encryption(const std::filesystem::path& pdf, const std::string& password)
    {
        return RunCommand("qpdf --show-encryption --password=" + ShellQuote(password) + " " +
                          ShellQuote(pdf.string()))
            .output;
    }

    // The security flag is always set, so permissions of 0 still ask for a protected document, one
    // with no right granted. An empty text stands for a password that was not entered.
    static settings::SysSetData secured(const std::string& open, const std::string& change, int permissions)
    {
        settings::SysSetData s = printtest::TestSettings();
        s.Option.PDFOpenPassword = open;
        s.Option.PDFSecurityPassword = change;
        s.Option.PDFSecurityFlag = estexport::kSecurityOn | permissions;
        return s;
    }

    // The lines give 10 x 1,000 + 2 x 5,000 - 500 = 19,500, the grand total the first test looks
    // for. Changing a figure here means changing it there.
    testsupport::BuiltEstimate estimate()
    {
        return build(
            "W 基礎工事\n  L 掘削 q=10 p=1000\n  L 値引 a=-500 m=6\nW 躯体工事\n  L 鉄筋 q=2 p=5000\n");
    }
};

TEST_F(PdfExportTest, QpdfAcceptsTheDocumentAndItsFirstPageShowsTheNameAndGrandTotal)
{
    auto built = estimate();
    const auto r = request(built, ExportKind::Pdf);
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    ASSERT_EQ(result.status, ExportResult::Status::Written) << lastMessage();
    EXPECT_EQ(lastMessage(), "ＰＤＦ形式保存は正常終了しました");
    EXPECT_EQ(m_host.m_messages.back().caption, "終了");

    const CommandResult check = qpdfCheck(r.target);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
    const CommandResult page1 = text(r.target, 1);
    ASSERT_EQ(page1.status, 0) << page1.output;
    EXPECT_NE(page1.output.find("テスト見積"), std::string::npos) << page1.output;
    EXPECT_NE(page1.output.find("19,500"), std::string::npos) << "the grand total\n" << page1.output;
    EXPECT_NE(page1.output.find("基礎工事"), std::string::npos) << page1.output;
    // The discount is a detail line, so its amount is looked for on the second page, while the
    // first carries the name and the total.
    const CommandResult page2 = text(r.target, 2);
    // The hyphen's glyph reads back as U+2011 through the Japanese character collection.
    EXPECT_TRUE(page2.output.find("-500") != std::string::npos ||
                page2.output.find("\u2011500") != std::string::npos)
        << "the discount keeps its minus sign\n"
        << page2.output;
}

// Compares three counts of the same request: the composer's, the one the export returns, and the
// one pdfinfo finds in the finished file.
TEST_F(PdfExportTest, ThePageCountEqualsTheComposersCount)
{
    std::string description;
    for (int w = 0; w < 4; ++w) {
        description += "W 工種" + std::to_string(w) + "\n";
        // The work types get 12, 24, 36 and 48 lines, 120 in all, so their lengths differ and the
        // document runs to several pages.
        for (int i = 0; i < 12 * (w + 1); ++i)
            description += "  L 行" + std::to_string(i) + " q=1 p=100\n";
    }
    auto built = build(description);
    const auto r = request(built, ExportKind::Pdf);
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    ASSERT_EQ(result.status, ExportResult::Status::Written) << lastMessage();
    const int composed = countPages(r, print::RunMode::Pdf());
    // Guards the test itself: with a very short document the equalities below would prove little.
    EXPECT_GT(composed, 5);
    EXPECT_EQ(result.pages, composed);
    EXPECT_EQ(infoLine(info(r.target), "Pages"), std::to_string(composed));
}

// A line's page break (改ページ) starts a new PDF page with the line, as on paper.
TEST_F(PdfExportTest, ALinesPageBreakStartsTheNextPdfPage)
{
    auto built = build("W 基礎工事\n  L 掘削 q=1 p=100\n  L 残土処分 q=1 p=200\n");
    // Uses EXPECT because gtest's ASSERT macros return without a value and would not compile in a
    // lambda that returns a string.
    const auto pagesOf = [&](const estexport::ExportRequest& r) {
        EXPECT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written)
            << lastMessage();
        return infoLine(info(r.target), "Pages");
    };
    // The baseline: without a break both lines share the page after the first. Each export has its
    // own file name, so the second count cannot come from the first document.
    EXPECT_EQ(pagesOf(request(built, ExportKind::Pdf, printtest::TestSettings(), "plain.pdf")), "2");
    // Sets the break on the 残土処分 line alone, straight in the estimate's database. It has to happen
    // before the second export, which then reads the changed line.
    platform::db::Database::open(built.path)
        ->execute("UPDATE EstItem SET LineFlag2 = 16 WHERE Name1 = '残土処分'");
    const auto r = request(built, ExportKind::Pdf, printtest::TestSettings(), "broken.pdf");
    EXPECT_EQ(pagesOf(r), "3");
    const CommandResult last = text(r.target, 3);
    EXPECT_NE(last.output.find("残土処分"), std::string::npos) << last.output;
    // The line before the break must stay behind on page 2; finding it here would mean that it was
    // moved or repeated.
    EXPECT_EQ(last.output.find("掘削"), std::string::npos) << last.output;
}

TEST_F(PdfExportTest, PagesAreA4ForA4FormsAndJisB5ForEveryOtherPaper)
{
    // Sizes are in points, millimetres / 25.4 x 72: 182 mm gives 515.9 and 257 mm gives 728.5.
    // Orientation 2 expects the long side first, orientation 1 the short side.
    struct Case
    {
        int paper, orientation;
        const char* size;
    } cases[] = {
        {13, 2, "728.5 x 515.9 pts"}, // JIS B5 (182 x 257 mm), not libharu's ISO B5
        {13, 1, "515.9 x 728.5 pts"},
        {9, 2, "841.9 x 595.3 pts"},
    };
    auto built = estimate();
    for (const Case& c : cases) {
        settings::SysSetData s = printtest::TestSettings();
        s.Est.FormSize = c.paper;
        s.Est.FormOrient = c.orientation;
        const auto r = request(built, ExportKind::Pdf, s);
        // Stops at a failed export, so that no size is measured on a file this case did not write.
        ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written)
            << lastMessage();
        // Only the beginning is compared, because pdfinfo may add a paper name such as "(A4)"
        // after the size.
        EXPECT_EQ(infoLine(info(r.target), "Page size").substr(0, std::string(c.size).size()), c.size)
            << c.paper << "/" << c.orientation;
    }
}

// Makes three documents from one estimate: an open password alone, both passwords with printing
// only, and both with every right. For each it checks who gets in and what qpdf lists as allowed.
TEST_F(PdfExportTest, PasswordsAreHonoured)
{
    auto built = estimate();

    // An open password alone: it opens the document with every right; nothing else opens it.
    auto r = request(built, ExportKind::Pdf, secured("OPEN-pw1", "", 0));
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written) << lastMessage();
    EXPECT_NE(text(r.target, 1).status, 0) << "no password";
    EXPECT_NE(text(r.target, 1, "open-pw1").status, 0) << "the letter case counts";
    const CommandResult opened = text(r.target, 1, "OPEN-pw1");
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_NE(opened.output.find("テスト見積"), std::string::npos);
    EXPECT_EQ(qpdfCheck(r.target, "OPEN-pw1").status, 0);
    std::string shown = encryption(r.target, "OPEN-pw1");
    // R is the revision of PDF's standard security handler; revision 3 brought the finer
    // permissions, such as high-resolution printing, that the checks below read.
    EXPECT_NE(shown.find("R = 3"), std::string::npos) << shown;
    // An owner password is not bound by the permission bits, which is how a lone open password
    // gives every right although the permissions passed are 0.
    EXPECT_NE(shown.find("owner password"), std::string::npos) << "the open password is the owner's\n"
                                                               << shown;

    // Open and change passwords: the open password gives the chosen rights, the change password all.
    r = request(built, ExportKind::Pdf, secured("open", "change", estexport::kAllowPrint));
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written) << lastMessage();
    EXPECT_NE(text(r.target, 1).status, 0);
    EXPECT_EQ(text(r.target, 1, "open").status, 0);
    EXPECT_EQ(text(r.target, 1, "change").status, 0);
    // Asked with the open password, so the answer shows the role and rights of an ordinary reader.
    shown = encryption(r.target, "open");
    EXPECT_NE(shown.find("user password"), std::string::npos) << shown;
    EXPECT_NE(shown.find("print high resolution: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
    // PDF keeps extraction for accessibility as a permission of its own; it is expected to stay
    // allowed although selecting text was not granted.
    EXPECT_NE(shown.find("extract for accessibility: allowed"), std::string::npos) << shown;
    shown = encryption(r.target, "change");
    EXPECT_NE(shown.find("owner password"), std::string::npos) << shown;

    // Every permission box ticked.
    r = request(built, ExportKind::Pdf,
                secured("open", "change",
                        estexport::kAllowPrint | estexport::kAllowChange | estexport::kAllowSelect |
                            estexport::kAllowAnnotations));
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    shown = encryption(r.target, "open");
    // The same open password as before, so these rights can differ only through the permission
    // flags.
    EXPECT_NE(shown.find("modify anything: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("extract for any purpose: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("modify annotations: allowed"), std::string::npos) << shown;
}

// Security on but no owner password can be had: the run stops before writing anything, never saving
// the document unprotected.
TEST_F(PdfExportTest, ASecuredExportWithoutUsablePasswordsWritesNothing)
{
    auto built = estimate();
    struct Case
    {
        const char* name;
        settings::SysSetData settings;
    };
    // Empty passwords with the unreadable mark: a stored password that could not be read must not
    // pass for one that was never set.
    settings::SysSetData unreadable = secured("", "", estexport::kAllowPrint);
    unreadable.Option.PDFOpenPasswordUnreadable = true;
    // The open password here is usable, and alone it would be enough for a protected export.
    // Refusing it shows that an unreadable change password is not quietly taken as absent.
    settings::SysSetData unreadableChange = secured("open", "", 0);
    unreadableChange.Option.PDFSecurityPasswordUnreadable = true;
    // In the last two cases nothing is unreadable. Security is on with no password at all, or one
    // password would have to serve both as the reader's and as the owner's, leaving the two roles
    // impossible to tell apart.
    const Case cases[] = {
        {"unreadable open password", unreadable},
        {"unreadable change password", unreadableChange},
        {"no password", secured("", "", 0)},
        {"equal passwords", secured("same", "same", 0)},
    };
    for (const Case& c : cases) {
        auto r = request(built, ExportKind::Pdf, c.settings);
        // Puts a known file at the target, so that an export which empties or removes it before it
        // checks the passwords is caught below; the status alone would not show that.
        WriteBytes(r.target, "old");
        // The host is shared by all cases, and the count of exactly one message below holds only
        // if the earlier ones are gone.
        m_host.m_messages.clear();
        EXPECT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::NotProtected) << c.name;
        EXPECT_EQ(ReadBytes(r.target), "old") << c.name;
        ASSERT_EQ(m_host.m_messages.size(), 1u) << c.name;
        // rfind with position 0 matches only at the start, so this fixes the first line and leaves
        // the cause after it free.
        EXPECT_EQ(lastMessage().rfind("セキュリティの設定に失敗しました\n", 0), 0u) << c.name;
        EXPECT_EQ(m_host.m_messages.back().caption, "PDF形式保存");
    }
}

TEST_F(PdfExportTest, AFileThatCannotBeWrittenIsReportedWithItsPathAndCause)
{
    auto built = estimate();
    // The folder does not exist, so the file cannot be opened. The last check makes sure that the
    // export does not create the folder instead.
    const auto r = request(built, ExportKind::Pdf, printtest::TestSettings(), "no-folder/out.pdf");
    EXPECT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Failed);
    // Compares the heading and the path line only; the cause that follows depends on the system.
    EXPECT_EQ(
        lastMessage().rfind("ＰＤＦ形式で保存中にエラーが発生しました\nﾌｧｲﾙ[" + r.target.string() + "]\n", 0),
        0u)
        << lastMessage();
    EXPECT_EQ(m_host.m_messages.back().caption, "変換エラー");
    EXPECT_FALSE(std::filesystem::exists(r.target.parent_path()));
}

TEST_F(PdfExportTest, EveryDrawnTextPassesThroughTheSubstitutionWhateverTheCsvSwitchSays)
{
    auto built = estimate();
    settings::SysSetData s = printtest::TestSettings();
    // Turns the substitution off for CSV; the PDF must substitute all the same.
    s.Est.CSVStrCnv = 0;
    auto r = request(built, ExportKind::Pdf, s);
    // The list is optional in a request. Here it travels with the request, whereas the next test
    // leaves it unset and puts list files in the data folder.
    r.substitutions.emplace();
    r.substitutions->SetPairs({{"基礎", "どだい"}});
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    const std::string page = text(r.target, 1).output;
    // The pair covers only part of the name, so 基礎工事 must turn into どだい工事: the old text gone, the
    // rest kept.
    EXPECT_EQ(page.find("基礎"), std::string::npos) << page;
    EXPECT_NE(page.find("どだい工事"), std::string::npos) << page;
}

// Both files replace the same word, one with hiragana and one with katakana, so the page tells
// which list was used. The order matters: the CSV list is tried alone first, then the PDF's own
// list is added and must win. The same request is exported twice, so the choice has to be made
// anew at each export.
TEST_F(PdfExportTest, ASubstitutionListOfItsOwnIsUsedWhenTheDataFolderHasOne)
{
    auto built = estimate();
    WriteBytes(m_dir.file("TaniCode.dat"), estexport::TaniList::Encode({{"躯体", "くたい"}}));
    const auto r = request(built, ExportKind::Pdf);
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    EXPECT_NE(text(r.target, 1).output.find("くたい工事"), std::string::npos) << "the CSV list stands in";

    WriteBytes(m_dir.file("TaniCodeApf.dat"), estexport::TaniList::Encode({{"躯体", "クタイ"}}));
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written);
    EXPECT_NE(text(r.target, 1).output.find("クタイ工事"), std::string::npos);
}

} // namespace
