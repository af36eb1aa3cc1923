// The quotation's totals and date on every output, from an estimate as the program keeps it: its
// lines hold the sums, while the copies in EstData (MKin, GKin) and TreeData (Kingaku1/2) are 0 until
// a save. Paper (the recording canvas), CSV and PDF show the estimate total, each work type's total,
// the grand-total block with its tax, and the date with its era.
#include "data/SeedFiles.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/tests/ExportFixture.h"
#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "print/model/PageRenderer.h"

#include <map>
#include <sstream>

using estexport::ExportKind;
using estexport::ExportResult;
using namespace exporttest;

namespace {

// Three work types, 350,000 + 1,200,000 + 1,000,000 = 2,550,000; 10 % tax 255,000; 2,805,000 in all.
constexpr const char* kThreeWorkTypes = "W 仮設工事\n"
                                        "  L 外部足場 q=1 p=350000\n"
                                        "W 基礎工事\n"
                                        "  L 掘削 q=10 p=120000\n"
                                        "W 躯体工事\n"
                                        "  L 鉄筋 q=2 p=500000\n";

std::string withoutBlanks(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        if (text.compare(i, 3, "\u3000") == 0) { // a full-width blank
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Every row of a text (pdftotext's layout, or a CSV file), blanks removed.
std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);)
        rows.push_back(withoutBlanks(row));
    return rows;
}

// The glyph runs of every drawn page, joined per printed row (by the runs' top), blanks removed.
std::vector<std::string> rowsOf(const print::RecordingCanvas& canvas)
{
    std::vector<std::string> rows;
    for (int page = 1; page <= canvas.pages(); ++page) {
        std::map<int, std::string, std::greater<>> byTop;
        std::istringstream in(canvas.pageText(page));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("glyphs t=", 0) != 0)
                continue;
            const int top = std::stoi(line.substr(9));
            const std::size_t open = line.find('"');
            const std::size_t close = line.rfind('"');
            byTop[top] += line.substr(open + 1, close - open - 1);
        }
        for (const auto& [top, text] : byTop)
            rows.push_back(withoutBlanks(text));
    }
    return rows;
}

// Whether one row holds all the pieces.
bool HasRow(const std::vector<std::string>& rows, std::initializer_list<std::string> pieces)
{
    for (const std::string& row : rows) {
        bool all = true;
        for (const std::string& piece : pieces)
            all = all && row.find(piece) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

class QuotationTotalsTest : public ExportFixture
{
protected:
    QuotationTotalsTest()
    {
        estdata::CreateFromSeed(m_dir.path() / estexport::kItemGroupDatabaseName,
                                estexport::kItemGroupDatabaseSeed);
    }

    static settings::SysSetData settings()
    {
        settings::SysSetData s = printtest::TestSettings();
        s.Est.PrintParam.PrtTax = 1;
        s.Est.Tax = 10;
        s.Est.Nengo = {"令和", 2018, 0};
        return s;
    }

    testsupport::BuiltEstimate estimate()
    {
        auto built = build(kThreeWorkTypes, settings());
        platform::db::Database::open(built.path)
            ->execute("UPDATE EstData SET Name = '山田邸新築工事', Date = '2026-12-15T00:00:00'");
        return built;
    }

    // What every output must show of the estimate's figures (rows with their blanks removed).
    static void expectTotals(const std::vector<std::string>& rows, const std::string& what)
    {
        EXPECT_TRUE(HasRow(rows, {"合計", "2,550,000"})) << what << ": the subtotal\n" << Joined(rows);
        EXPECT_TRUE(HasRow(rows, {"消費税", "255,000"})) << what << ": the tax\n" << Joined(rows);
        EXPECT_TRUE(HasRow(rows, {"総合計", "2,805,000"})) << what << ": the grand total\n" << Joined(rows);
        for (const char* amount : {"350,000", "1,200,000", "1,000,000"})
            EXPECT_TRUE(HasRow(rows, {"小計", amount})) << what << ": a work type's total " << amount << "\n"
                                                        << Joined(rows);
    }
};

TEST_F(QuotationTotalsTest, TheFileKeepsItsTotalsOnlyInTheLines)
{
    auto built = estimate();
    auto db = platform::db::Database::open(built.path);
    EXPECT_EQ(db->queryValue("SELECT MKin FROM EstData")->toInt64(), 0);
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM TreeData WHERE Kingaku1 <> 0")->toInt64(), 0);
}

TEST_F(QuotationTotalsTest, PaperShowsTheEstimateTotalTheBlockEachWorkTypesTotalAndTheEraDate)
{
    auto built = estimate();
    print::PageComposer composer(m_host, input(built, settings()));
    print::RecordingCanvas canvas;
    print::RenderSink sink(canvas, composer.Input().mode, print::PageMetrics::ForPaper(13, 2));
    print::RunJob(composer, sink);
    ASSERT_EQ(composer.Error().code, 0) << composer.Error().text;
    const std::vector<std::string> rows = rowsOf(canvas);
    EXPECT_TRUE(HasRow(rows, {"見積金額", "￥2,550,000-"})) << Joined(rows);
    EXPECT_TRUE(HasRow(rows, {"令和8年12月15日"})) << Joined(rows);
    expectTotals(rows, "paper");
}

TEST_F(QuotationTotalsTest, TheCsvShowsTheBlockAndEachWorkTypesTotal)
{
    auto built = estimate();
    const auto r = request(built, ExportKind::Csv, settings());
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, ExportResult::Status::Written) << lastMessage();
    const std::vector<std::string> rows = rowsOf(platform::cp932::toUtf8(ReadBytes(r.target)));
    expectTotals(rows, "CSV");
    EXPECT_TRUE(HasRow(rows, {"\"A\"", "仮設工事", "\"350,000\""})) << Joined(rows);
}

TEST_F(QuotationTotalsTest, ThePdfShowsTheEstimateTotalTheBlockEachWorkTypesTotalAndTheEraDate)
{
    auto built = estimate();
    const auto r = request(built, ExportKind::Pdf, settings());
    const ExportResult result = estexport::ExportEstimate(m_host, r);
    ASSERT_EQ(result.status, ExportResult::Status::Written) << lastMessage();
    const CommandResult text = RunCommand("pdftotext -layout " + ShellQuote(r.target.string()) + " -");
    ASSERT_EQ(text.status, 0) << text.output;
    const std::vector<std::string> rows = rowsOf(text.output);
    // (pdftotext gives the form's "-" after the amount as a non-breaking hyphen.)
    EXPECT_TRUE(HasRow(rows, {"見積金額", "￥2,550,000"})) << text.output;
    EXPECT_TRUE(HasRow(rows, {"令和8年12月15日"})) << text.output;
    expectTotals(rows, "PDF");
}

} // namespace
