// A new user's main road, unattended, on the real program (the one scripts/run builds when
// QVX_PROGRAM_UNDER_TEST names it): a first start on fresh folders, a new estimate through the wizard,
// work types made from a typed line and in the tree, typed lines, each list left and opened again, a
// discount mark, the print preview, a rounding change with a list open and 再計算 from it, a cover
// printed from its window, the header dialog confirmed, a work type renamed in its parent's list, save,
// a line inserted, saved and undone (the close then asks to save), CSV and PDF, the way back from a list
// to the tree, the PDF test page from a toolbar button added and moved with Alt held, a master opened
// through ファイル > 開く with its list split in a window of its own, exit; then a start
// with the saved file on the command line that opens every list. Nothing typed may be lost by opening a
// list or a dialog, every total must equal its lines, and the outputs carry the totals, the date and the
// names.
#include "app/tests/ProgramRun.h"
#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/PdfFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

using testsupport::PdfPageSize;
using testsupport::PdfText;

namespace fs = std::filesystem;
using programrun::Outcome;
using programrun::UserFolders;

// The lines of each list as the walk typed them ("line <list>/<n>: name|spec|quantity|unit|unit
// price|amount|mark"), before the amount rounding became one decimal cut off.
const std::map<QString, QStringList> kTyped = {
    {QStringLiteral("仮設工事"),
     {QStringLiteral("0: 外部足場|枠組|250|m2|1200|300000|0"),
      QStringLiteral("1: 養生シート||250|m2|350|87500|0"),
      QStringLiteral("2: 場内清掃||1|式|45000|45000|0")}},
    {QStringLiteral("解体工事"),
     {QStringLiteral("0: 内装解体||1|式|380000|380000|0"),
      QStringLiteral("1: 産廃処分||12.5|m3|18500|231250|0"),
      QStringLiteral("2: 端数値引||1|式|-1250|-1250|6")}},
    {QStringLiteral("内装工事"),
     {QStringLiteral("0: フローリング張り||45.3|m2|8800|398640|0"),
      QStringLiteral("1: クロス張り||120.75|m2|1350|163013|0")}},
    {QStringLiteral("top"),
     {QStringLiteral("0: 仮設工事||1|  式|432500|432500|0"),
      QStringLiteral("1: 解体工事||1|  式|610000|610000|0"),
      QStringLiteral("2: 内装工事||1|  式|561653|561653|0")}},
};

// What changes with one decimal cut off: クロス張り keeps its half yen, and every total above it; and
// 内装工事, renamed 内装仕上工事 in the top list.
std::map<QString, QStringList> Rounded()
{
    std::map<QString, QStringList> lines = kTyped;
    lines[QStringLiteral("内装仕上工事")] = lines[QStringLiteral("内装工事")];
    lines.erase(QStringLiteral("内装工事"));
    lines[QStringLiteral("内装仕上工事")][1] = QStringLiteral("1: クロス張り||120.75|m2|1350|163012.5|0");
    lines[QStringLiteral("top")][2] = QStringLiteral("2: 内装仕上工事||1|  式|561652.5|561652.5|0");
    return lines;
}

// "%4d年%2d月%2d日" of a stored date ("YYYY-MM-DDT..."), the year in 令和 years as the walk's settings
// show it.
QString EraDateText(const std::string& stored)
{
    const int year = std::stoi(stored.substr(0, 4));
    const int month = std::stoi(stored.substr(5, 2));
    const int day = std::stoi(stored.substr(8, 2));
    return QStringLiteral("%1年%2月%3日").arg(year - 2018, 4).arg(month, 2).arg(day, 2);
}

// The value a line "walk: <prefix><value>" said last, empty when none did.
QString Said(const QStringList& said, const QString& prefix)
{
    QString value;
    for (const QString& line : said)
        if (line.startsWith(QStringLiteral("walk: ") + prefix))
            value = line.mid(6 + prefix.size());
    return value;
}

// The lines said for each list, the last saying of a list standing.
std::map<QString, QStringList> LinesSaid(const QStringList& said, const QString& stepPrefix)
{
    std::map<QString, QStringList> lines;
    QString step;
    for (const QString& line : said) {
        if (line.startsWith(QStringLiteral("walk: step "))) {
            step = line.mid(11);
            continue;
        }
        if (!line.startsWith(QStringLiteral("walk: line ")) || !step.startsWith(stepPrefix))
            continue;
        const QString rest = line.mid(11);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString list = rest.left(slash);
        if (!step.contains(list))
            continue;
        QStringList& ofList = lines[list];
        const QString entry = rest.mid(slash + 1);
        if (entry.startsWith(QStringLiteral("0: ")))
            ofList.clear();
        ofList << entry;
    }
    return lines;
}

// A figure as a window shows it ("¥432,500.0", "432,500"), as a number.
double Figure(QString shown)
{
    shown.remove(QChar(0xA5));
    shown.remove(QLatin1Char(','));
    return shown.trimmed().toDouble();
}

QStringList TreeSaid(const QStringList& said)
{
    QStringList rows;
    for (const QString& line : said) {
        if (line.startsWith(QStringLiteral("walk: tree [")))
            rows.clear(); // the top work type begins each saying of the tree
        if (line.startsWith(QStringLiteral("walk: tree ")))
            rows << line.mid(11);
    }
    return rows;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QByteArray Digest(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
}

// The rounding the file itself holds, for the recomputation of the checker.
settings::EstSetData SettingsOf(const fs::path& file)
{
    auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
    auto st = db->prepare("SELECT Set_suryo_len, Set_suryo_mketa, Set_suryo_marume, Set_tanka_len,"
                          " Set_tanka_mketa, Set_tanka_marume, Set_kingaku_len, Set_kingaku_mketa,"
                          " Set_kingaku_marume FROM EstData");
    settings::EstSetData settings;
    if (st.step()) {
        settings::DigitSpec* specs[] = {&settings.Suryo, &settings.Tanka, &settings.Kingaku};
        for (int i = 0; i < 3; ++i) {
            specs[i]->Len = static_cast<int>(st.columnInt64(3 * i));
            specs[i]->MKeta = static_cast<int>(st.columnInt64(3 * i + 1));
            specs[i]->Marume = static_cast<int>(st.columnInt64(3 * i + 2));
        }
    }
    return settings;
}

// A text as a PDF's text gives it: without blanks, the full-width yen as the yen sign.
QString Compact(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[ 　\n]"));
    return text.remove(blanks).replace(QStringLiteral("￥"), QStringLiteral("¥"));
}

// The cover printed alone through its window on a desktop without a system printer, before and after
// a discount and tax change: whole, on the standard cover's JIS B5 landscape, with the full date; and
// after the change every text its page showed is on the paper.
void CheckCoverPages(const fs::path& out, const QStringList& said, const std::string& date)
{
    EXPECT_EQ(PdfPageSize(out / "cover.pdf"), "729 x 516 pts") << "JIS B5 landscape";
    const QString cover = Compact(PdfText(out / "cover.pdf"));
    EXPECT_TRUE(cover.contains(Compact(EraDateText(date)))) << EraDateText(date).toStdString() << "\n"
                                                            << cover.toStdString();
    EXPECT_TRUE(cover.contains(QStringLiteral("FAX"))) << cover.toStdString();

    const QString total = Said(said, QStringLiteral("cover band chosen total "));
    EXPECT_FALSE(total.isEmpty());
    EXPECT_NE(total, QStringLiteral("1,604,152.5")) << "the discount and tax are in the band's total";
    EXPECT_EQ(Said(said, QStringLiteral("cover band total taken back ")), QStringLiteral("1,604,152.5"));
    ASSERT_TRUE(fs::exists(out / "cover-page.pdf")) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PdfPageSize(out / "cover-page.pdf"), "729 x 516 pts") << "JIS B5 landscape";
    const QString paper = Compact(PdfText(out / "cover-page.pdf"));
    QStringList shown;
    for (const QString& line : said)
        if (line.startsWith(QStringLiteral("walk: cover page text ")))
            shown << line.mid(22);
    ASSERT_GE(shown.size(), 10) << said.join(QLatin1Char('\n')).toStdString();
    for (const QString& text : shown)
        EXPECT_TRUE(paper.contains(Compact(text))) << text.toStdString() << "\n" << paper.toStdString();
    // The page's total is the band's, with the discount and tax, in full width.
    QString wide;
    for (const QChar c : total)
        wide += c == QLatin1Char(',')   ? QChar(0xFF0C)
                : c == QLatin1Char('.') ? QChar(0xFF0E)
                                        : QChar(c.unicode() - u'0' + 0xFF10);
    EXPECT_TRUE(shown.contains(QStringLiteral("￥") + wide + QStringLiteral("-")))
        << wide.toStdString() << "\n"
        << shown.join(QLatin1Char('\n')).toStdString();
}

TEST(MainRoad, ANewUsersEstimateFromTheWizardToTheReopenedFile)
{
    UserFolders user;
    const fs::path out = user.root.file("estimates");
    fs::create_directories(out);
    // A master of the user's: the walk opens it through ファイル > 開く and splits its top list.
    const fs::path master = out / "walk-master.QM2";
    testsupport::BuildEstimate(master, "W 躯体工事\n  L 型枠 p=3000 p2=2500\n  L 鉄筋 p=1200 p2=1000\n"
                                       "W 内装工事\n  L 石膏ボード p=900 p2=700\n");
    const QByteArray masterBefore = Digest(master);

    auto walk = programrun::StartProgram(
        user, {}, {{QStringLiteral("QVX_AUTOTEST_WALK"), QString::fromStdString(out.string())}}, 1000, -1);
    const Outcome first = programrun::Finish(*walk, 540000);
    ASSERT_TRUE(first.said.contains(QStringLiteral("walk: done"))) << first.errorOutput.toStdString();
    EXPECT_TRUE(first.normalExit);
    EXPECT_EQ(first.exitCode, 0) << first.errorOutput.toStdString();
    programrun::ExpectNoSanitizerReport(first);
    const QString walkText = first.said.join(QLatin1Char('\n'));

    // Only the questions a user must answer on this road.
    for (const QString& box : programrun::BoxesOf(first))
        EXPECT_TRUE(box.contains(QStringLiteral("通常使うﾌﾟﾘﾝﾀｰ")) ||
                    box.contains(QStringLiteral("システム設定を行って")) ||
                    box.contains(QStringLiteral("細目入力画面作成の確認")) ||
                    box.contains(QStringLiteral("再計算が終了しました")) ||
                    box.contains(QStringLiteral("保存の確認")) ||
                    box.contains(QStringLiteral("掛率計算を実行します")) ||
                    box.contains(QStringLiteral("単位台帳の変更を保存しますか")) ||
                    box.contains(QStringLiteral("正常終了しました")))
            << box.toStdString() << "\n"
            << walkText.toStdString();
    EXPECT_FALSE(walkText.contains(QStringLiteral("dialog: 金額入力")))
        << "opening a list asked about an amount";

    // A line inserted and saved, then undone: the Edit menu names the step, the undone estimate is a
    // changed one and its close asks to save it (once, and only there).
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: undo: the entry says [行]元に戻す→[行挿入]")))
        << walkText.toStdString();
    const qsizetype undone = walkText.indexOf(QStringLiteral("walk: step undo: close the undone estimate"));
    ASSERT_GE(undone, 0) << walkText.toStdString();
    EXPECT_TRUE(walkText.mid(undone).contains(QStringLiteral(", modified 1")));
    // The walk answers that question as soon as it shows, so the program's box watch may not see it:
    // the walk's own saying counts it, and no other save question may have been seen.
    EXPECT_EQ(walkText.count(QStringLiteral("walk: undo: asked to save")), 1) << walkText.toStdString();
    EXPECT_LE(programrun::BoxesOf(first).filter(QStringLiteral("保存の確認")).size(), 1);

    // 単価掛率ｼﾐｭﾚｰﾄ with 仮設工事 counted twice in the top list: its row shows what the tree shows for it,
    // and a trial without settings the same; the estimate's row equals the tree's top.
    {
        const QString row = Said(first.said, QStringLiteral("simulation 仮設工事 "));
        const QRegularExpression figures(
            QStringLiteral("^(.+) / (.+), trial (.+) / (.+), tree (.+) / (.+)$"));
        const QRegularExpressionMatch match = figures.match(row);
        ASSERT_TRUE(match.hasMatch()) << row.toStdString() << "\n" << walkText.toStdString();
        EXPECT_EQ(Figure(match.captured(1)), Figure(match.captured(5))) << row.toStdString();
        EXPECT_EQ(Figure(match.captured(2)), Figure(match.captured(6))) << row.toStdString();
        EXPECT_EQ(Figure(match.captured(3)), Figure(match.captured(5))) << row.toStdString();
        EXPECT_EQ(Figure(match.captured(4)), Figure(match.captured(6))) << row.toStdString();
        EXPECT_EQ(Figure(match.captured(5)), 432500.0) << row.toStdString();
        const QStringList estimate =
            Said(first.said, QStringLiteral("simulation estimate ")).split(QStringLiteral(", tree "));
        ASSERT_EQ(estimate.size(), 2) << walkText.toStdString();
        EXPECT_EQ(Figure(estimate[0]), Figure(estimate[1]));
        EXPECT_TRUE(walkText.contains(QStringLiteral("walk: simulation: 仮設工事 counted once again")));
    }
    // Ctrl+Z in a list's cell after 単価掛率 run from the list, the key the Edit menu shows for the run:
    // the figures back, the file changed.
    EXPECT_TRUE(walkText.contains(
        QStringLiteral("walk: rate undo: the Edit menu says [行]元に戻す→[単価掛率計算](&U)\tCtrl+Z")))
        << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: rate undo: figures back, modified 1")))
        << walkText.toStdString();
    // A unit added in the unit ledger with 行挿入 gets the next number; typed after a click into the
    // empty unit field, it is stored.
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: unit ledger: typed [21 ][ton   ]")))
        << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: unit ledger stored [21 ][ton   ]")))
        << walkText.toStdString();

    // Typed, then every list opened again from the tree: the same lines.
    const std::map<QString, QStringList> typed = LinesSaid(first.said, QStringLiteral("type "));
    const std::map<QString, QStringList> reopened = LinesSaid(first.said, QStringLiteral("lines of "));
    for (const QString& list :
         {QStringLiteral("仮設工事"), QStringLiteral("解体工事"), QStringLiteral("内装工事")}) {
        EXPECT_EQ(typed.count(list) ? typed.at(list) : QStringList(), kTyped.at(list)) << list.toStdString();
        EXPECT_EQ(reopened.count(list) ? reopened.at(list) : QStringList(), kTyped.at(list))
            << list.toStdString();
    }
    EXPECT_EQ(reopened.count(QStringLiteral("top")) ? reopened.at(QStringLiteral("top")) : QStringList(),
              kTyped.at(QStringLiteral("top")));

    // The list open during the rounding change shows and totals with the new rounding, and 再計算 from
    // it computes with the file's rounding.
    EXPECT_TRUE(walkText.contains(QStringLiteral(": 561,652.5\n"))) << walkText.toStdString();
    EXPECT_EQ(Said(first.said, QStringLiteral("shown total ")), QStringLiteral("1,604,152.5"));
    EXPECT_EQ(Said(first.said, QStringLiteral("recalculated total ")), QStringLiteral("16041525000"));
    // A work type renamed in its parent's list is renamed in the tree and in TreeData.
    EXPECT_EQ(Said(first.said, QStringLiteral("renamed tree ")),
              QStringLiteral("内装仕上工事 TreeData 内装仕上工事"));

    // The saved estimate: every figure equals a recomputation from its lines, with the file's rounding.
    const fs::path saved = out / "walk.QV1";
    ASSERT_TRUE(fs::exists(saved));
    const settings::EstSetData settings = SettingsOf(saved);
    EXPECT_EQ(settings.Kingaku.MKeta, 1);
    EXPECT_EQ(settings.Kingaku.Marume, 0);
    EXPECT_ESTIMATE_CONSISTENT(saved, settings);
    {
        auto db = platform::db::Database::open(saved, platform::db::OpenMode::ReadOnly);
        EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Code = '_Top'")->toInt64(), 16041525000);
        EXPECT_EQ(db->queryValue("SELECT MKin FROM EstData")->toInt64(), 16041525000);
        EXPECT_EQ(db->queryValue("SELECT group_concat(Name1, ',') FROM (SELECT t.Name1 FROM TreeData t"
                                 " WHERE t.UpperID <> 0 ORDER BY t.Order1)")
                      ->toText(),
                  "仮設工事,解体工事,内装仕上工事");
        // The cover made from "[表紙]" keeps the addressee typed in its window, and is the standard one.
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON d.TableID = t.TableID"
                                 " WHERE t.HyosiName = '本社表紙' AND t.FormFlag = 192 AND d.Type = 1"
                                 " AND d.Str = '山田建設'")
                      ->toInt64(),
                  1);
    }
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: cover row 2 "))) << walkText.toStdString();

    // The header dialog showed the file's date (the wizard's, today's) and its OK kept it.
    const std::string date = platform::db::Database::open(saved, platform::db::OpenMode::ReadOnly)
                                 ->queryValue("SELECT Date FROM EstData")
                                 ->toText();
    EXPECT_FALSE(date.starts_with("1899")) << date;
    EXPECT_EQ(Said(first.said, QStringLiteral("header date stored ")), QString::fromStdString(date));
    EXPECT_EQ(Said(first.said, QStringLiteral("header date shown ")), EraDateText(date));
    EXPECT_EQ(platform::db::Database::open(saved, platform::db::OpenMode::ReadOnly)
                  ->queryValue("SELECT Place FROM EstData")
                  ->toText(),
              "本社ビル");
    // The cover printed from its window's own print command (the PDF printer standing in): one page with
    // the addressee typed in its list form and the estimate's total.
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: cover print dialog 表紙印刷設定 ")))
        << walkText.toStdString();
    ASSERT_TRUE(fs::exists(out / "cover.pdf")) << walkText.toStdString();
    const QString coverPage = PdfText(out / "cover.pdf");
    EXPECT_TRUE(coverPage.contains(QStringLiteral("山田建設"))) << coverPage.toStdString();
    EXPECT_TRUE(coverPage.contains(QStringLiteral("１，６０４，１５２．５"))) << coverPage.toStdString();
    CheckCoverPages(out, first.said, date);

    // CSV and PDF carry the grand total and each work type's subtotal.
    const std::string csv = ReadText(out / "walk.csv");
    ASSERT_FALSE(csv.empty());
    const QString csvText = QString::fromStdString(platform::cp932::toUtf8(csv));
    for (const QString& figure : {QStringLiteral("1,604,152.5"), QStringLiteral("432,500"),
                                  QStringLiteral("610,000"), QStringLiteral("561,652.5")})
        EXPECT_TRUE(csvText.contains(figure)) << figure.toStdString() << "\n" << csvText.toStdString();
    const QString pdf = PdfText(out / "walk.pdf");
    EXPECT_TRUE(pdf.contains(QStringLiteral("1,604,152.5"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("令和"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("561,652.5"))) << pdf.toStdString();
    // The header's date, and the renamed work type on every page that names it.
    QString datePrinted = EraDateText(date);
    datePrinted.remove(QLatin1Char(' '));
    EXPECT_TRUE(QString(pdf).remove(QLatin1Char(' ')).contains(datePrinted))
        << datePrinted.toStdString() << "\n"
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("内装仕上工事"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("内装工事"))) << pdf.toStdString();

    // The way back from a list to the tree, the estimate's settings from a button added to a toolbar, and
    // that button moved to the bar's front with Alt held.
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: tree back on 仮設工事"))) << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: settings from the new button")))
        << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: 標準 starts with 見積書の設定")))
        << walkText.toStdString();

    // The master opened through ファイル > 開く has its tree in a window of its own, and its top list a
    // window of its own, where the split box splits it; the master is left as it was.
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: master tree in a window of its own 1, pane 0")))
        << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: master list in a window of its own 1, lines ")))
        << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: master list split: "))) << walkText.toStdString();
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: master list captions in both panes")))
        << walkText.toStdString();
    EXPECT_FALSE(walkText.contains(QStringLiteral("walk: master close asked to save")));
    EXPECT_TRUE(walkText.contains(QStringLiteral("walk: master closed, windows left 0")))
        << walkText.toStdString();
    EXPECT_EQ(Digest(master), masterBefore);

    // The saved file on the command line: every list opens as it was saved, and nothing changes.
    const QByteArray before = Digest(saved);
    auto review =
        programrun::StartProgram(user, {QString::fromStdString(saved.string())},
                                 {{QStringLiteral("QVX_AUTOTEST_REVIEW"), QStringLiteral("1")}}, 1000, -1);
    const Outcome second = programrun::Finish(*review, 300000);
    ASSERT_TRUE(second.said.contains(QStringLiteral("walk: done"))) << second.errorOutput.toStdString();
    EXPECT_EQ(second.exitCode, 0);
    programrun::ExpectNoSanitizerReport(second);
    EXPECT_TRUE(second.said.contains(QStringLiteral("walk: modified 0"))) << second.errorOutput.toStdString();
    EXPECT_TRUE(second.said.contains(QStringLiteral("walk: cover shown 宛先 / 山田建設")))
        << second.said.join(QLatin1Char('\n')).toStdString();
    // On its page (with a printer) the cover is edited where it was left, with the same value.
    EXPECT_TRUE(second.said.contains(QStringLiteral("walk: cover page editing 宛先 / 山田建設")) ||
                second.said.contains(QStringLiteral("walk: cover page: no printer")))
        << second.said.join(QLatin1Char('\n')).toStdString();
    const std::map<QString, QStringList> shown = LinesSaid(second.said, QStringLiteral("lines of "));
    const std::map<QString, QStringList> rounded = Rounded();
    for (const auto& [list, lines] : rounded)
        EXPECT_EQ(shown.count(list) ? shown.at(list) : QStringList(), lines) << list.toStdString();
    EXPECT_EQ(TreeSaid(second.said), (QStringList{QStringLiteral("[W-35] 本社改修工事|¥1,604,152.5|¥0.0"),
                                                  QStringLiteral("仮設工事|¥432,500.0|¥0.0"),
                                                  QStringLiteral("解体工事|¥610,000.0|¥0.0"),
                                                  QStringLiteral("内装仕上工事|¥561,652.5|¥0.0")}));
    EXPECT_EQ(Digest(saved), before) << "opening the lists changed the saved file";
}

} // namespace
