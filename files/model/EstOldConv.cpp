// The old-version converter.
#include "files/model/EstOldConv.h"

#include "data/CalcException.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstSettingsFile.h"
#include "data/LineFlagData.h"
#include "data/LineMarkTable.h"
#include "data/PrinterSet.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "files/model/HeaderDate.h"
#include "files/model/NewFileMaker.h"
#include "framework/core/ProgressSink.h"
#include "framework/core/Prompter.h"
#include "platform/currency/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/files/Temporaries.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/text/Utf8.h"
#include "settings/FileKinds.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

namespace files {

namespace fs = std::filesystem;
using platform::Currency;
using platform::db::Value;

namespace {

constexpr std::size_t kRecord = 128;

// Why a conversion stopped; the message has been shown (or needs none).
struct Stop
{
};

std::string trimBoth(std::string s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string trimRight(std::string s)
{
    const auto last = s.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// A number field: decimal text in the C locale; blank or unreadable gives 0.
Currency number(std::string_view record, std::size_t offset, std::size_t size)
{
    const std::string text = trimBoth(OldField(record, offset, size));
    Currency c;
    if (text.empty() || !c.parse(text))
        return Currency();
    return c;
}

int wholeNumber(std::string_view record, std::size_t offset, std::size_t size)
{
    const std::string text = trimBoth(OldField(record, offset, size));
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return (end == text.c_str() || v < 0 || v > 1000000000) ? 0 : static_cast<int>(v);
}

Value units(const Currency& c)
{
    return Value(c.units());
}

// A whole old file: its complete 128-byte records (a short last record is left out).
struct OldFile
{
    std::string path;
    std::string bytes;
    std::size_t records() const { return bytes.size() / kRecord; }
    std::string_view record(std::size_t n) const
    {
        return std::string_view(bytes).substr(n * kRecord, kRecord);
    }
};

// The range marks of the converted lines by node, set once every line is written.
using MarksByNode = std::map<long, std::vector<CLineFlagData>>;

} // namespace

std::string OldField(std::string_view record, std::size_t offset, std::size_t size)
{
    // The record is text up to its first NUL: a field past it is empty, a field across it ends there.
    const std::size_t nul = record.find('\0');
    const std::size_t end =
        std::min({record.size(), offset + size, nul == std::string_view::npos ? record.size() : nul});
    if (offset >= end)
        return {};
    return platform::cp932::toUtf8(record.substr(offset, end - offset));
}

struct CEstOldConv::Job
{
    std::vector<std::string> sources;
    std::string destination;
    framework::FileKind kind = framework::FileKind::Estimate;
    bool single = false;
    // Filled while running.
    std::vector<OldFile> files;
    fs::path temp;
    std::shared_ptr<platform::db::Database> db;
    long root = 0;
    MarksByNode marks;

    // The header record: record 0 of the first file (empty when that file has none).
    std::string_view header() const
    {
        const OldFile& headerFile = files.front();
        return headerFile.records() > 0 ? headerFile.record(0) : std::string_view();
    }
    void removeTemporary()
    {
        db.reset();
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
};

CEstOldConv::CEstOldConv(const estdata::EngineServices& services, const settings::SysSetData& live,
                         framework::ProgressSink* progress)
    : m_services(services), m_live(live), m_progress(progress)
{
}

std::string CEstOldConv::SetFilePath(const std::string& chosenPath, int n)
{
    std::string path = chosenPath;
    if (!path.empty())
        path.back() = static_cast<char>('0' + n);
    return path;
}

void CEstOldConv::message(const std::string& text, const std::string& caption, unsigned flags)
{
    m_services.prompter.MessageBox(text, caption, flags);
}

bool CEstOldConv::ConvertSingleFile(const std::string& source, const std::string& destination)
{
    Job job;
    job.sources = {source};
    job.destination = destination;
    job.single = true;
    return run(job);
}

bool CEstOldConv::ConvertFileSet(const std::string& chosenPath, const std::string& destination,
                                 framework::FileKind kind)
{
    Job job;
    for (int n = 0; n < 4; ++n)
        job.sources.push_back(SetFilePath(chosenPath, n));
    job.destination = destination;
    job.kind =
        kind == framework::FileKind::Master ? framework::FileKind::Master : framework::FileKind::Estimate;
    return run(job);
}

namespace {

std::string code4(const std::string& prefix, long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04ld", n);
    return prefix + buf;
}

class Writer
{
public:
    Writer(platform::db::Database& db, CEstLineEngine& engine, const settings::SysSetData& live,
           framework::FileKind kind, framework::ProgressSink* progress)
        : m_db(db), m_engine(engine), m_live(live), m_master(kind == framework::FileKind::Master),
          m_progress(progress)
    {
    }

    void step()
    {
        if (!m_progress)
            return;
        m_progress->step();
        if (m_progress->isCancelled())
            throw CCalcException(3);
    }

    long order(long node) { return m_next[node]++; }

    long addWorkType(std::string_view record, long upperId, const std::string& code, int level)
    {
        std::string name = trimBoth(OldField(record, 0, 20));
        if (name.empty())
            name = " ";
        const Currency amount1 = m_master ? Currency() : number(record, 32, 12);
        const Currency amount2 = m_master ? Currency() : number(record, 44, 12);
        const long index = order(upperId);
        m_db.execute(
            "INSERT INTO EstItem (Code, Name1, Name2, Suryo1, Tani1, Tani2, Tanka1, Tanka2, Kingaku1,"
            " Kingaku2, UpperID, LowerCode, SyokeiListID, LineFlag1, LineFlag2, LineFlag3, Order1,"
            " Order2, KakeFlag1, KakeFlag2, NextID, PreviousID)"
            " VALUES (?1, ?2, ' ', ?3, '  式', '', ?4, ?5, ?4, ?5, ?6, 'Yes', -1, 0, 0, 768, ?7, 0,"
            " ' ', ' ', 0, 0)",
            {Value(code), Value(name), units(Currency::fromWhole(1)), units(amount1), units(amount2),
             Value(upperId), Value(index)});
        const long id = static_cast<long>(m_db.lastInsertRowId());
        (void)level; // every level takes the first caption rows, as a new work type does
        const HeaderDefaults d = HeaderDefaultsOf(m_live);
        m_db.execute(
            "INSERT INTO TreeData (KosyuID, Code, Name1, Name2, Kingaku1, Kingaku2, UpperID, Order1,"
            " Order2, Flags, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, PrintFlag, LineFlag1,"
            " FormName_Def, FormName_Ed, FormName_St, TotalStr, TotalStrFlag, UchiwakeStr,"
            " UchiwakeStrFlag, LineNoStr, LineNoFlag)"
            " VALUES (?1, ?2, ?3, ' ', ?4, ?5, ?6, ?7, 0, 0, 2, 0, 0, ?8, 1351, 0, '_Def', '_Ed', '_St',"
            " ?9, ?10, ?11, ?12, ?13, ?14)",
            {Value(id), Value(code), Value(name), units(amount1), units(amount2), Value(upperId),
             Value(index), Value(d.estHSBarPos), Value(std::string(d.total.Text)),
             Value(static_cast<int>(d.total.Flag)), Value(std::string(d.uchiwake.Text)),
             Value(static_cast<int>(d.uchiwake.Flag)), Value(std::string(d.lineNo.Text)),
             Value(static_cast<int>(d.lineNo.Flag) | ((d.lineNoFlag2 & 0xFF) << 8))});
        return id;
    }

    void addLine(std::string_view record, long upperId, const std::string& code,
                 std::vector<CLineFlagData>& marks)
    {
        std::string name = trimRight(OldField(record, 0, 20));
        if (name.empty())
            name = " ";
        std::string type = trimRight(OldField(record, 20, 20));
        if (type.empty())
            type = " ";
        Currency q1 = m_master ? Currency() : number(record, 103, 9);
        Currency q2 = m_master ? Currency() : number(record, 112, 9);
        std::string unit1 = trimRight(" " + OldField(record, 40, 4));
        std::string unit2 = trimRight(" " + OldField(record, 44, 4));
        Currency p1 = number(record, 48, 11);
        Currency p2 = number(record, 59, 11);
        Currency a1, a2;
        const long index = order(upperId);
        long flag1 = 0;
        long flag3 = 0;
        const char kindChar = record.size() > 70 ? record[70] : ' ';
        switch (kindChar) {
        case 'F':
        case 'L':
            flag1 = 1;
            break;
        case 'N': {
            flag1 = 6;
            // The old files kept a discount's figures positive and took them off by the line's kind;
            // here a discount line's typed amounts carry the sign, as the engine keeps them.
            a1 = amount(q1, p1);
            a2 = amount(q2.units() == 0 ? q1 : q2, p2);
            if (a1.units() > 0)
                a1 = -a1;
            if (a2.units() > 0)
                a2 = -a2;
            q1 = q2 = p1 = p2 = Currency();
            unit1.clear();
            unit2.clear();
            flag3 = 0x400 | 0x800;
            break;
        }
        case 'S':
            marks.push_back({index, 2, upperId});
            break;
        case 'E':
            marks.push_back({index, 3, upperId});
            break;
        case 's':
            marks.push_back({index, 4, upperId});
            break;
        case 'e':
            marks.push_back({index, 5, upperId});
            break;
        default:
            break;
        }
        m_db.execute("INSERT INTO EstItem (Code, Name1, Name2, Type1, Type2, Suryo1, Suryo2, Tani1, Tani2, "
                     "Tanka1, Tanka2,"
                     " Kingaku1, Kingaku2, Bikou1, Bikou2, NextID, PreviousID, UpperID, LowerCode, "
                     "LineFlag1, LineFlag2,"
                     " LineFlag3, Order1, Order2, [Select], Flags, SyokeiListID, KakeFlag1, KakeFlag2)"
                     " VALUES (?1, ?2, ' ', ?3, '', ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, '', '', 0, 0, ?12, "
                     "'0000', ?13, 0,"
                     " ?14, ?15, 0, 0, 0, -1, ' ', ' ')",
                     {Value(code), Value(name), Value(type), units(q1), units(q2), Value(unit1), Value(unit2),
                      units(p1), units(p2), units(a1), units(a2), Value(upperId), Value(flag1), Value(flag3),
                      Value(index)});
    }

    // A single file: every record after the header is a line of the root.
    void addSingleFileLines(const OldFile& file, long root, MarksByNode& marks)
    {
        std::vector<CLineFlagData>& rootMarks = marks[root];
        for (std::size_t n = 1; n < file.records(); ++n) {
            step();
            addLine(file.record(n), root, code4("", static_cast<long>(n - 1)), rootMarks);
        }
    }

    // A set: the work types of the level-1 and level-2 files with the lines below them. With fewer
    // than two level-1 records the level-2 work types stand directly under the root.
    void addFileSetTree(const OldFile& level1, const OldFile& level2, const OldFile& lines, long root,
                        MarksByNode& marks)
    {
        // Children [first, first + count) of a record, clamped to the file that holds them.
        const auto children = [](std::string_view record, const OldFile& next) {
            const std::size_t first = static_cast<std::size_t>(wholeNumber(record, 23, 5));
            const std::size_t count = static_cast<std::size_t>(wholeNumber(record, 28, 4));
            const std::size_t begin = first >= 1 ? std::min(first - 1, next.records()) : next.records();
            return std::pair<std::size_t, std::size_t>(begin, std::min(begin + count, next.records()));
        };
        const auto addLevel2 = [&](std::string_view record, long upper, const std::string& prefix,
                                   int level) {
            const auto [begin, end] = children(record, level2);
            for (std::size_t k = begin; k < end; ++k) {
                step();
                const std::string code = code4(prefix, static_cast<long>(k - begin));
                const long node = addWorkType(level2.record(k), upper, code, level);
                const auto [lb, le] = children(level2.record(k), lines);
                std::vector<CLineFlagData>& nodeMarks = marks[node];
                for (std::size_t m = lb; m < le; ++m) {
                    step();
                    addLine(lines.record(m), node, code4(code, static_cast<long>(m - lb)), nodeMarks);
                }
            }
        };
        if (level1.records() < 2) {
            for (std::size_t c = 0; c < level1.records(); ++c) {
                step();
                addLevel2(level1.record(c), root, "", 1);
            }
        } else {
            for (std::size_t c = 0; c < level1.records(); ++c) {
                step();
                const std::string code = code4("", static_cast<long>(c));
                const long node = addWorkType(level1.record(c), root, code, 1);
                addLevel2(level1.record(c), node, code, 2);
            }
        }
    }

private:
    Currency amount(const Currency& q, const Currency& p)
    {
        Currency c;
        if (!c.parse(m_engine.CalcAmountText(q, p)))
            return Currency();
        return c;
    }

    platform::db::Database& m_db;
    CEstLineEngine& m_engine;
    const settings::SysSetData& m_live;
    bool m_master;
    framework::ProgressSink* m_progress;
    std::map<long, long> m_next;
};

// The root rows (EstItem and TreeData) and the header row of the new file from the old header: the
// code from the file's title, the name, the date, and the figures unless noHeaderFigures. The root's
// ListID.
long writeHeaderRows(platform::db::Database& db, const settings::SysSetData& live, const std::string& title,
                     std::string_view header, bool noHeaderFigures)
{
    const std::string padded = "0000000000" + title;
    const std::string code(platform::utf8::tail(padded, 8));
    std::string name = trimBoth(OldField(header, 64, 64));
    if (name.empty() || noHeaderFigures)
        name = trimBoth(OldField(header, 8, 20));
    HeaderDate date = kNoDate;
    const int year = wholeNumber(header, 0, 4), month = wholeNumber(header, 4, 2),
              day = wholeNumber(header, 6, 2);
    if (year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31)
        date = HeaderDate{year, month, day};
    const long root = CreateFileHeader(db, HeaderDefaultsOf(live), code, name, date);
    const Currency amount1 = noHeaderFigures ? Currency() : number(header, 28, 12);
    const Currency amount2 = noHeaderFigures ? Currency() : number(header, 40, 12);
    db.execute("UPDATE EstItem SET Tanka1 = ?1, Kingaku1 = ?1, Tanka2 = ?2, Kingaku2 = ?2,"
               " SyokeiListID = -1 WHERE ListID = ?3",
               {units(amount1), units(amount2), Value(root)});
    db.execute("UPDATE TreeData SET Kingaku1 = ?1, Kingaku2 = ?2, Flags = 0 WHERE KosyuID = ?3",
               {units(amount1), units(amount2), Value(root)});
    db.execute("UPDATE EstData SET Mode = 1, MKin = ?1, GKin = ?2", {units(amount1), units(amount2)});
    return root;
}

// The per-file settings (a single file is in simple mode), the print parameters with the header's
// discount, and the standard printer of Printer.mdb.
void writeSettings(estdata::RecordsetHost& records, const settings::SysSetData& live, const std::string& path,
                   bool single, std::string_view header)
{
    settings::EstSetData est = live.Est;
    est.AllPrint = single ? 1 : 0;
    estdata::SaveEstSettings(records, path, est);
    settings::PrtParamData print = live.Est.PrintParam;
    std::string discount = trimBoth(OldField(header, 52, 12));
    print.Discount = discount;
    Currency discountValue;
    print.PrtDiscount =
        (!discount.empty() && discountValue.parse(discount) && discountValue.units() != 0) ? 1 : 0;
    CPrtParamSet params(records);
    params.SaveParam(path, "見積書", print, 1);
    std::optional<estdata::PrinterSettings> printer;
    long offsetX = 0, offsetY = 0;
    {
        CPrinterSet printers(records);
        printers.OpenFile({});
        if (printers.IsOpen())
            printers.LoadPrinter("標準ﾌﾟﾘﾝﾀｰ", &printer, &offsetX, &offsetY);
    }
    if (printer)
        params.SavePrinter(path, "見積書", printer, 1);
    params.Close();
}

// A master's range marks, through the engine's mark setters, node by node.
void reapplyMasterMarks(estdata::RecordsetHost& records, const std::string& path, platform::db::Database& db,
                        CEstLineEngine& engine, MarksByNode& marks)
{
    bool anyMarks = false;
    for (const auto& [node, list] : marks)
        anyMarks = anyMarks || !list.empty();
    if (!anyMarks)
        return;
    CEstItemSet set(records);
    set.SetDefaultDBName(path);
    set.m_strSort = "[UpperID],[Order1],[Order2]";
    set.Open();
    platform::db::Transaction transaction(db);
    for (auto& [node, list] : marks)
        if (!list.empty())
            engine.ReapplyLineMarks(&set, node, &list);
    transaction.commit();
    set.Close();
}

// An estimate's range marks, written by position in line order exactly as the engine's mark setters
// leave them (a test compares both roads). The whole-file recalculation that follows links the ranges
// by the same rule in one pass over the file; each setter would settle the whole node again, which
// took minutes on a large file.
void writeEstimateMarks(platform::db::Database& db, const MarksByNode& marks)
{
    platform::db::Transaction transaction(db);
    for (const auto& [node, list] : marks) {
        // The key of the open unit-price range's start line; -1 while none is open (keys are line
        // positions, never negative).
        long openStart = -1;
        for (const CLineFlagData& m : list) {
            // A sub-subtotal end keeps no quantity or unit price of its own: its amount is its range's
            // sum (SetSubtotalEnd).
            db.execute(m.m_mark == kMarkSubtotalEnd
                           ? "UPDATE EstItem SET LineFlag1 = ?1, Suryo1 = 0, Suryo2 = 0, Tanka1 = 0,"
                             " Tanka2 = 0, Kingaku1 = 0, Kingaku2 = 0 WHERE UpperID = ?2 AND Order1 = ?3"
                           : "UPDATE EstItem SET LineFlag1 = ?1 WHERE UpperID = ?2 AND Order1 = ?3",
                       {Value(m.m_mark), Value(node), Value(m.m_key)});
            if (m.m_mark == kMarkUnitPriceStart) {
                openStart = m.m_key;
            } else if (m.m_mark == kMarkUnitPriceEnd && openStart >= 0) {
                // Every line between becomes a unit-price line, whatever its mark (SetUnitPriceEnd): a
                // comment, a discount or a sub-subtotal mark set above in this loop included. Figures
                // stay.
                db.execute("UPDATE EstItem SET LineFlag1 = ?1 WHERE UpperID = ?2 AND Order1 > ?3"
                           " AND Order1 < ?4",
                           {Value(kMarkUnitPriceLine), Value(node), Value(openStart), Value(m.m_key)});
                openStart = -1;
            }
        }
    }
    transaction.commit();
}

// The whole-file recalculation, which keeps no undo snapshot of a file that is still being made.
void recalculateWhole(const estdata::EngineServices& services, const settings::EstSetData& settings)
{
    struct NoUndo : estdata::UndoStoreAccess
    {
        CEstUndoBuf* undoStore() override { return nullptr; }
    } noUndo;
    const estdata::EngineServices quiet{services.prompter, services.records, services.notices,
                                        services.views,    services.tree,    services.windows,
                                        services.progress, noUndo,           services.lineQuestions};
    CEstLineEngine recalc(quiet, nullptr, settings);
    recalc.RecalcAll();
}

} // namespace

bool CEstOldConv::run(Job& job)
{
    if (!readSources(job) || !destinationFree(job))
        return false;
    startProgress(job);
    const fs::path dest(job.destination);
    // What a killed conversion or save left beside the destination goes first.
    platform::files::removeDeadTemporaries(dest);
    job.temp = platform::files::temporaryPath(dest, "conv");
    try {
        writeFile(job);
    } catch (const Stop&) {
        job.removeTemporary();
        return false;
    } catch (const CCalcException&) {
        job.removeTemporary();
        return false;
    } catch (const platform::db::DbException& e) {
        job.removeTemporary();
        message(platform::Format("ファイル[%s]\n%s", job.destination.c_str(), e.description().c_str()),
                "ﾌｧｲﾙｴﾗｰ", framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    return putInPlace(job);
}

bool CEstOldConv::readSources(Job& job)
{
    // Every source must exist and be readable; each is read whole (the files are small).
    for (const std::string& path : job.sources) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            message(platform::Format("変換元ﾌｧｲﾙ[%s]が見つかりませんでした。", path.c_str()), "ｴﾗｰ",
                    framework::MB_OK | framework::MB_ICONEXCLAMATION);
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        OldFile file;
        file.path = path;
        if (in)
            file.bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof()) {
            message(platform::Format("変換元ﾌｧｲﾙ[%s]のｵｰﾌﾟﾝに失敗しました。", path.c_str()), "ｴﾗｰ",
                    framework::MB_OK | framework::MB_ICONEXCLAMATION);
            return false;
        }
        job.files.push_back(std::move(file));
    }
    return true;
}

bool CEstOldConv::destinationFree(const Job& job)
{
    if (!platform::db::Database::isOpenInProcess(job.destination))
        return true;
    message(platform::Format("ファイル[%s]は開かれているため変換できません。", job.destination.c_str()),
            "ｴﾗｰ", framework::MB_OK | framework::MB_ICONEXCLAMATION);
    return false;
}

void CEstOldConv::startProgress(const Job& job)
{
    if (!m_progress)
        return;
    std::size_t total = 0;
    for (const OldFile& f : job.files)
        total += f.records();
    m_progress->setText(job.kind == framework::FileKind::Master ? "原本の変換中です。"
                                                                : "見積書の変換中です。");
    m_progress->setRange(0, static_cast<int>(std::min<std::size_t>(total, 0x7FFFFFFF)));
}

void CEstOldConv::writeFile(Job& job)
{
    try {
        estdata::CreateFromSeed(job.temp, "EstData.sql", true);
    } catch (const platform::db::DbException&) {
        message("見積書の変換に失敗しました。\nディスクの残量不足の可能性が有ります。", {},
                framework::MB_OK | framework::MB_ICONWARNING);
        throw Stop{};
    }
    const bool master = job.kind == framework::FileKind::Master;
    settings::SysSetData settings = m_live;
    settings.Est.WorkPath = job.temp.string();
    CEstLineEngine engine(m_services, nullptr, settings.Est);
    job.db = platform::db::Database::open(job.temp);
    // Nobody sees the file before it is complete: one sync before the rename instead of one per commit.
    job.db->execute("PRAGMA synchronous = OFF");
    const std::string_view header = job.header();
    Writer writer(*job.db, engine, m_live, job.kind, m_progress);
    {
        platform::db::Transaction transaction(*job.db);
        // The header of a single file carries no usable figures: its totals come from the lines.
        job.root = writeHeaderRows(*job.db, m_live, fs::path(job.sources.front()).stem().string(), header,
                                   master || job.single);
        writer.step();
        if (job.single)
            writer.addSingleFileLines(job.files.front(), job.root, job.marks);
        else
            writer.addFileSetTree(job.files[1], job.files[2], job.files[3], job.root, job.marks);
        transaction.commit();
    }
    writeSettings(m_services.records, m_live, job.temp.string(), job.single, header);
    if (master) {
        reapplyMasterMarks(m_services.records, job.temp.string(), *job.db, engine, job.marks);
    } else {
        writeEstimateMarks(*job.db, job.marks);
        recalculateWhole(m_services, settings.Est);
    }
    job.db.reset();
}

bool CEstOldConv::putInPlace(Job& job)
{
    const fs::path dest(job.destination);
    const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
    std::error_code ec;
    const int fd = ::open(job.temp.c_str(), O_RDWR);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        ec = std::make_error_code(std::errc::io_error);
    // The file the new one replaces goes to the trash, where the user can get it back; one that
    // cannot be put there is kept, and the conversion fails without a word.
    std::error_code statusEc;
    const fs::file_status existing = fs::symlink_status(dest, statusEc);
    if (!ec && fs::exists(existing) && !fs::is_directory(existing) && !platform::shell::moveToTrash(dest)) {
        job.removeTemporary();
        return false;
    }
    if (!ec)
        fs::rename(job.temp, dest, ec);
    if (ec) {
        job.removeTemporary();
        message(platform::Format("ファイル[%s]\n%s", job.destination.c_str(), ec.message().c_str()),
                "ﾌｧｲﾙｴﾗｰ", framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    platform::files::syncFolder(folder);
    return true;
}

} // namespace files
