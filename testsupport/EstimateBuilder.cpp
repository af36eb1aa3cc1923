// Estimate files from text descriptions: parse the rows, compute every derived figure with the
// independent figure rules, write EstItem, TreeData and the header row in one transaction.
#include "testsupport/EstimateBuilder.h"

#include "data/LineMarkTable.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "testsupport/EstimateFigures.h"

#include <sstream>
#include <stdexcept>
#include <vector>

using platform::Currency;
using platform::db::Database;
using platform::db::Value;

namespace testsupport {

namespace {

// One estimate line while it is built: parse fills it, evaluate adds sums, amounts and links, and
// BuildEstimate writes it. `children` holds positions in the row vector, which grows during
// parsing. `syokei` is the id of the linked range end, -1 for none.
struct Row
{
    std::string name;
    bool workType = false;
    std::map<std::string, std::string> keys;
    long id = 0;
    long upper = 0;
    long order1 = 0;
    Currency q1, q2, p1, p2, k1, k2;
    long flag1 = 0, flag2 = 0, flag3 = 0;
    long syokei = -1;
    char cat1 = ' ', cat2 = ' ';
    std::vector<std::size_t> children;
};

// A missing key reads as zero, but text that Currency cannot parse throws, so a typing slip does
// not pass as a zero figure.
Currency value(const Row& row, const std::string& key, int lineNo)
{
    auto it = row.keys.find(key);
    if (it == row.keys.end())
        return Currency();
    Currency c;
    if (!c.parse(it->second))
        throw std::invalid_argument("estimate description row " + std::to_string(lineNo) + ": bad number " +
                                    key + "=" + it->second);
    return c;
}

// Combines the attributes of the three mark fields, which use different scales: flag2 = 16 maps to
// table index 16, flag3 = 256 to index 31. The indexes are not checked here, so parse has to
// reject a flag1 outside 0 to 15 first.
int attributesOf(const Row& row)
{
    return kLineMarks[static_cast<std::size_t>(row.flag1)].attributes |
           kLineMarks[static_cast<std::size_t>(row.flag2 / 16 + 15)].attributes |
           kLineMarks[static_cast<std::size_t>(row.flag3 / 256 + 30)].attributes;
}

Currency orZero(const Currency& c)
{
    return c.isValid() ? c : Currency();
}

// Turns a description into a flat vector of rows, with _Top at index 0 and each id one above its
// index. The constructor parses; evaluate(0) must run before rows() holds finished figures. The
// settings are kept by reference and must outlive the builder.
class Builder
{
public:
    Builder(std::string_view description, const settings::EstSetData& settings) : m_settings(settings)
    {
        Row top;
        top.name = "_Top";
        top.workType = true;
        top.id = 1;
        m_rows.push_back(top);
        parse(description);
    }

    std::vector<Row>& rows() { return m_rows; }

    // Computes the list below `node` front to back, descending into a work type before using its
    // amount, because its unit price is the sum of its own list. The row vector must not grow
    // meanwhile: `parent` and `row` are references into it, held across the recursion.
    void evaluate(std::size_t node)
    {
        Row& parent = m_rows[node];
        Currency sum1, sum2;
        std::vector<std::size_t> unitRange;
        std::optional<std::size_t> subtotalFrom; // index into parent.children
        for (std::size_t i = 0; i < parent.children.size(); ++i) {
            Row& row = m_rows[parent.children[i]];
            if (row.workType)
                evaluate(parent.children[i]);
            switch (row.flag1) {
            case kMarkUnitPriceStart:
                unitRange = {parent.children[i]};
                figures(row);
                break;
            case kMarkUnitPriceLine:
                unitRange.push_back(parent.children[i]);
                figures(row);
                break;
            case kMarkUnitPriceEnd: {
                Currency t1, t2;
                for (std::size_t member : unitRange) {
                    m_rows[member].syokei = row.id;
                    t1 += m_rows[member].k1;
                    t2 += m_rows[member].k2;
                }
                unitRange.clear();
                // The range's total becomes the unit price of its end, which figures multiplies by
                // the end's quantity: member amounts of 300 and 200 with q=3 give a price of 500
                // and, unless typed, an amount of 1500 before rounding.
                row.p1 = t1;
                row.p2 = t2;
                figures(row);
                break;
            }
            case kMarkSubtotalStart:
                subtotalFrom = i;
                figures(row);
                break;
            case kMarkSubtotalEnd: {
                // A sub-subtotal end carries a sum alone: quantities and prices from the
                // description are dropped, and the sums below replace even typed amounts.
                row.q1 = row.q2 = row.p1 = row.p2 = Currency();
                Currency t1, t2;
                if (subtotalFrom) {
                    for (std::size_t j = *subtotalFrom; j < i; ++j) {
                        Row& member = m_rows[parent.children[j]];
                        // A unit-price start whose end lies above keeps that link; one without an end,
                        // or with its end further down (which relinks it when reached), takes this one.
                        if (member.flag1 == kMarkUnitPriceLine ||
                            (member.flag1 == kMarkUnitPriceStart && member.syokei != -1))
                            continue;
                        member.syokei = row.id;
                        // An earlier end passes its sum on even if its mark is not counted. If 100
                        // and 50 lead to a first end of 150, a further 30 makes the second end
                        // 180.
                        if (!(attributesOf(member) & kMarkNotCounted) || member.flag1 == kMarkSubtotalEnd) {
                            t1 += member.k1;
                            t2 += member.k2;
                        }
                    }
                }
                row.k1 = t1;
                row.k2 = t2;
                if (subtotalFrom)
                    subtotalFrom = i; // a later end sums from this one on; one with no start heads nothing
                break;
            }
            default:
                figures(row);
                break;
            }
            if (!(attributesOf(row) & kMarkNotCounted)) {
                sum1 += row.k1;
                sum2 += row.k2;
            }
        }
        // _Top has a zero quantity that figures would multiply by, so it takes the sums directly
        // as price and amount.
        if (node == 0) {
            parent.p1 = parent.k1 = sum1;
            parent.p2 = parent.k2 = sum2;
            return;
        }
        // A discount work type lowers the list it stands in: lines adding up to 500 give a unit
        // price of -500, and with quantity 1 an amount of -500.
        const bool discount = parent.flag1 == kMarkDiscount;
        parent.p1 = discount ? -sum1 : sum1;
        parent.p2 = discount ? -sum2 : sum2;
        figures(parent);
    }

private:
    // Sets the amount of each side whose typed-amount bit is clear. It reads the prices as they
    // stand, so sums must be in p1 and p2 before the call; repeating the call changes nothing.
    void figures(Row& row)
    {
        const auto amount = [&](const Currency& quantity, const Currency& unitPrice) {
            return row.workType ? WorkTypeAmountOf(quantity, unitPrice, m_settings)
                                : AmountOf(quantity, unitPrice, m_settings);
        };
        if (!(row.flag3 & kMarkAmountInput1))
            row.k1 = amount(row.q1, row.p1);
        // The cost side borrows the estimate quantity when its own is zero: q=3 p2=80 gives 240
        // before rounding. An explicit q2=0 therefore acts like a missing one.
        if (!(row.flag3 & kMarkAmountInput2))
            row.k2 = amount(orZero(row.q2).units() != 0 ? row.q2 : row.q1, row.p2);
    }

    // Reads the rows in order, with the open work types stacked in `parents`; a row's level picks
    // its parent there. Skipped rows are counted too, so that error messages give the
    // description's own row numbers.
    void parse(std::string_view description)
    {
        std::istringstream in{std::string(description)};
        std::string text;
        int lineNo = 0;
        std::vector<std::size_t> parents{0}; // parents[level] = the node row of that level
        while (std::getline(in, text)) {
            ++lineNo;
            const auto first = text.find_first_not_of(' ');
            if (first == std::string::npos || text[first] == '#')
                continue;
            const auto fail = [&](const std::string& why) {
                throw std::invalid_argument("estimate description row " + std::to_string(lineNo) + ": " +
                                            why);
            };
            if (first % 2 != 0)
                fail("indent must be a multiple of two spaces");
            const std::size_t level = first / 2;
            // After a `W` row in the top list the stack holds two entries, so the next row may be
            // indented by zero or two spaces. Four would need a work type at level 1, and a detail
            // line opens none.
            if (level >= parents.size())
                fail("line is indented below no work type");
            // Closes the work types deeper than this row, so that later rows cannot fall under one
            // that has ended.
            parents.resize(level + 1);

            std::istringstream words(text.substr(first));
            std::string kind;
            Row row;
            words >> kind >> row.name;
            if ((kind != "W" && kind != "L") || row.name.empty())
                fail("expected 'W <name>' or 'L <name>'");
            row.workType = kind == "W";
            std::string pair;
            while (words >> pair) {
                const auto eq = pair.find('=');
                if (eq == std::string::npos)
                    fail("expected key=value, got " + pair);
                row.keys[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
            // A work type without q counts once, which makes its amount the sum of its list; a
            // detail line without q gets zero.
            row.q1 = row.workType && !row.keys.count("q") ? Currency::fromWhole(1) : value(row, "q", lineNo);
            row.q2 = value(row, "q2", lineNo);
            row.p1 = value(row, "p", lineNo);
            row.p2 = value(row, "p2", lineNo);
            if (row.keys.count("a")) {
                row.k1 = value(row, "a", lineNo);
                row.flag3 |= kMarkAmountInput1;
            }
            if (row.keys.count("a2")) {
                row.k2 = value(row, "a2", lineNo);
                row.flag3 |= kMarkAmountInput2;
            }
            if (row.workType)
                row.flag3 |= kMarkHasDetails;
            row.flag1 = row.keys.count("m") ? std::stol(row.keys["m"]) : 0;
            if (row.flag1 < 0 || row.flag1 > 15)
                fail("mark out of range");
            row.flag2 = row.keys.count("pb") ? kMarkPageBreak : 0;
            if (row.keys.count("k1"))
                row.cat1 = row.keys["k1"].empty() ? ' ' : row.keys["k1"][0];
            if (row.keys.count("k2"))
                row.cat2 = row.keys["k2"].empty() ? ' ' : row.keys["k2"][0];

            const std::size_t parentIndex = parents[level];
            // Taken before the push: the first described row finds _Top alone in the vector and
            // gets id 2 at index 1. order1 is likewise the number of siblings so far, giving the
            // gapless 0, 1, 2 that CheckEstimate demands.
            row.id = static_cast<long>(m_rows.size()) + 1;
            row.upper = m_rows[parentIndex].id;
            row.order1 = static_cast<long>(m_rows[parentIndex].children.size());
            m_rows.push_back(row);
            m_rows[parentIndex].children.push_back(m_rows.size() - 1);
            if (row.workType)
                parents.push_back(m_rows.size() - 1);
        }
    }

    const settings::EstSetData& m_settings;
    std::vector<Row> m_rows;
};

Value money(const Currency& c)
{
    return c.isValid() ? Value(c.units()) : Value();
}

// KosyuID is the ListID of the work type's EstItem line, and upper and order1 must repeat that
// line's values, since CheckEstimate compares parent and order across both tables.
void insertTreeRow(Database& db, long kosyuId, const std::string& code, const std::string& name,
                   const Currency& k1, const Currency& k2, long upper, long order1, long lineFlag1)
{
    db.execute(
        "INSERT INTO TreeData (KosyuID, Code, Name1, Name2, Kingaku1, Kingaku2, UpperID, Order1, Order2,"
        " Flags, TopDispNo, LeftDispPos, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, PrintFlag, LineFlag1)"
        " VALUES (?1, ?2, ?3, ' ', ?4, ?5, ?6, ?7, 0, 0, 0, 0, 2, 0, 0, 3, 1351, ?8)",
        {kosyuId, code, name, money(k1), money(k2), upper, order1, lineFlag1});
}

} // namespace

BuiltEstimate BuildEstimate(const std::filesystem::path& path, std::string_view description,
                            const settings::EstSetData& settings)
{
    // The description is parsed and computed before the file is touched, so a malformed one throws
    // while an existing estimate at `path` is still there.
    Builder builder(description, settings);
    builder.evaluate(0);
    std::vector<Row>& rows = builder.rows();

    estdata::CreateFromSeed(path, "EstData.sql", true);
    auto db = Database::open(path);
    platform::db::Transaction transaction(*db);
    auto insert = db->prepare(
        "INSERT INTO EstItem (Code, Name1, Name2, Type1, Type2, Suryo1, Suryo2, Tani1, Tani2, Tanka1, Tanka2,"
        " Kingaku1, Kingaku2, Bikou1, Bikou2, NextID, PreviousID, UpperID, LowerCode, ListID, LineFlag1,"
        " LineFlag2, LineFlag3, Order1, Order2, \"Select\", Flags, SyokeiListID, KakeFlag1, KakeFlag2, Kigou)"
        " VALUES (?1, ?2, ' ', '', '', ?3, ?4, ?5, '', ?6, ?7, ?8, ?9, '', '', 0, 0, ?10, ?11, ?12, ?13, ?14,"
        " ?15, ?16, 0, 0, 0, ?17, ?18, ?19, '')");
    BuiltEstimate built;
    built.path = path.string();
    built.topId = rows[0].id;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool top = i == 0;
        const std::string code = top ? "_Top" : r.workType ? "0000" : "    ";
        const std::string unit = r.workType && !top ? "  式" : "";
        const std::string lower = r.workType ? "Yes" : "0000";
        insert.reset();
        // The order must follow ?1 to ?19 above. Categories go through unsigned char so that a
        // byte above 127 is not stored as a negative number; the default blank becomes 32.
        insert.bindAll({Value(code), Value(r.name), money(r.q1), money(r.q2), Value(unit), money(r.p1),
                        money(r.p2), money(r.k1), money(r.k2), Value(r.upper), Value(lower), Value(r.id),
                        Value(r.flag1), Value(r.flag2), Value(r.flag3), Value(r.order1), Value(r.syokei),
                        Value(static_cast<int>(static_cast<unsigned char>(r.cat1))),
                        Value(static_cast<int>(static_cast<unsigned char>(r.cat2)))});
        insert.run();
        // The tree row's and the header's totals are copies that the program's editing never
        // touches (a save brings them in step): a file as the program keeps it has 0 there.
        if (r.workType)
            insertTreeRow(*db, r.id, code, r.name, Currency(), Currency(), r.upper, r.order1, r.flag1);
        built.ids.emplace(r.name, r.id);
        built.order1[r.id] = r.order1;
        built.upper[r.id] = r.upper;
    }
    insert.reset();
    // ItemID ties the header to _Top. The digits are those the amounts were computed with; others
    // could make a recomputation disagree with the stored figures.
    db->execute(
        "INSERT INTO EstData (Code, Name, ItemID, MKin, GKin, Set_kingaku_len, Set_kingaku_marume,"
        " Set_kingaku_mketa, Set_suryo_len, Set_suryo_marume, Set_suryo_mketa, Set_tanka_len,"
        " Set_tanka_marume, Set_tanka_mketa, Set_s_ATRflg, Set_t_ATRflg, Set_CorpName, Set_HyosiInpMode)"
        " VALUES ('', 'テスト見積', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
        " '標準社名(削除不可)', ?15)",
        {rows[0].id, money(Currency()), money(Currency()), settings.Kingaku.Len, settings.Kingaku.Marume,
         settings.Kingaku.MKeta, settings.Suryo.Len, settings.Suryo.Marume, settings.Suryo.MKeta,
         settings.Tanka.Len, settings.Tanka.Marume, settings.Tanka.MKeta, settings.SATRFlg, settings.TATRFlg,
         static_cast<int>(settings.HyosiInpMode)});
    transaction.commit();
    return built;
}

void UseNewFilesForm(const std::filesystem::path& path)
{
    Database::open(path)->execute("UPDATE EstData SET Set_FormSize = 13, Set_FormOrient = 2,"
                                  " DefFormGrpName = '標準ﾌｫｰﾑ', PageStr = '? 頁'");
}

// Copies the line's present amounts into the tree row, where BuildEstimate writes zeros. An
// unknown listId throws before anything is written.
void AddTreeDataRow(const std::filesystem::path& path, long listId)
{
    auto db = Database::open(path);
    auto statement = db->prepare(
        "SELECT Code, Name1, Kingaku1, Kingaku2, UpperID, Order1, LineFlag1 FROM EstItem WHERE ListID = ?1");
    statement.bindAll({Value(listId)});
    if (!statement.step())
        throw std::invalid_argument("no EstItem line " + std::to_string(listId));
    const auto amount = [&](int column) {
        return statement.isNull(column) ? Currency::null()
                                        : Currency::fromUnits(statement.columnInt64(column));
    };
    const std::string code = statement.columnText(0);
    const std::string name = statement.columnText(1);
    const Currency k1 = amount(2);
    const Currency k2 = amount(3);
    const long upper = static_cast<long>(statement.columnInt64(4));
    const long order1 = static_cast<long>(statement.columnInt64(5));
    const long flag1 = static_cast<long>(statement.columnInt64(6));
    // The values are in locals by now, because a reset statement no longer offers its columns. The
    // reset also ends the read before the same connection writes.
    statement.reset();
    insertTreeRow(*db, listId, code, name, k1, k2, upper, order1, flag1);
}

// Stages the interrupted write on a side copy, then copies that file and its journal back in
// mid-transaction. SQLite finds a journal by the database's name, so the next connection that
// reads `path` rolls the unfinished transaction back. Nothing else should have `path` open
// meanwhile.
void LeaveKilledWritersJournal(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    const fs::path writing = path.string() + ".writing";
    fs::copy_file(path, writing, fs::copy_options::overwrite_existing);
    {
        auto writer = platform::db::Database::open(writing);
        // The transaction reaches the file (the writer's cache spills) before the writer is killed.
        writer->execute("PRAGMA cache_size = 10");
        writer->BeginTrans();
        writer->execute("DELETE FROM EstData");
        writer->execute("UPDATE EstItem SET Name1 = '未確定'");
        writer->execute("CREATE TABLE Filler (b BLOB)");
        // About 800,000 bytes of random blobs cannot fit in a cache of ten pages, so changed pages
        // go to the file before any commit.
        for (int i = 0; i < 200; ++i)
            writer->execute("INSERT INTO Filler VALUES (randomblob(4000))");
        // Both copies have to be taken while the transaction is open: a rollback would restore the
        // old pages and retire the journal, leaving nothing to recover.
        fs::copy_file(writing, path, fs::copy_options::overwrite_existing);
        fs::copy_file(writing.string() + "-journal", path.string() + "-journal",
                      fs::copy_options::overwrite_existing);
        // Ends the side copy's transaction; the end of the block then releases the writer before
        // its file is removed.
        writer->Rollback();
    }
    fs::remove(writing);
}

} // namespace testsupport
