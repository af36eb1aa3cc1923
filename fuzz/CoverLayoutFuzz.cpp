// Cover tables and layouts as an estimate and the form database hold them: a master and an estimate's
// cover made from it whose item rows hold whatever the input gives (hostile positions and fonts, chains
// of items placed on items, NULLs, texts, reals and blobs where numbers belong), read, placed, snapped,
// drawn as the layout view draws them and printed as the cover's own job. Properties: a layout saved
// and read again is the layout read; every item placed through the map of item numbers stands where a
// search of the items places it; snapping leaves every item that is not relative on the grid; the cover
// window and the printed cover show the same texts in their total and amount items.
#include "cover/model/CoverDesign.h"
#include "cover/model/CoverFieldText.h"
#include "cover/model/CoverGeometry.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/HyosiDataSet.h"
#include "data/EstUpdateData.h"
#include "data/RecordsetHost.h"
#include "data/SeedFiles.h"
#include "files/model/NewFileMaker.h"
#include "fuzz/FuzzSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "print/model/CoverJob.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/FormDatabase.h"
#include "print/model/PageComposer.h"
#include "print/model/PageRenderer.h"
#include "print/model/PrintDialogLogic.h"
#include "print/model/RecordingCanvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using platform::db::Value;

constexpr const char* kMasterRow = "ファズ_B5_横";
constexpr const char* kCover = "ファズ表紙";

// The program's services as the cover code needs them: no window, every question answered OK.
struct Host : estdata::RecordsetHost, framework::Prompter
{
    explicit Host(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void markModified(const std::string&) override {}
    framework::Prompter& prompter() const override { return const_cast<Host&>(*this); }
    int MessageBox(const std::string&, const std::string&, unsigned) override { return framework::IDOK; }
    void sendToFileFrames(const std::string&, const EstUpdateData&) override {}
    std::filesystem::path dataFolder() const override { return m_folder; }
    void fatalExit(const std::string&) override {}

    std::filesystem::path m_folder;
};

struct Fixture
{
    std::filesystem::path folder = fuzz::scratchFolder();
    Host host{folder};
    std::string formDb = (folder / print::kFormDatabaseName).string();
    std::string estimate = (folder / "fuzz.QV1").string();
    std::shared_ptr<platform::db::Database> formConnection;
    std::shared_ptr<platform::db::Database> estimateConnection;
    long masterTable = 0;
    long coverTable = 0;

    Fixture()
    {
        estdata::CreateFromSeed(formDb, print::kFormDatabaseSeed);
        estdata::CreateFromSeed(folder / "CorpName.mdb", "CorpName.sql");
        estdata::CreateFromSeed(estimate, "EstData.sql");
        cover::CHyosiDataSet::AddMissingFields(formDb);
        cover::CHyosiDataSet::AddMissingFields(estimate);
        formConnection = platform::db::Database::open(formDb);
        estimateConnection = platform::db::Database::open(estimate);
        files::CreateFileHeader(*estimateConnection, files::HeaderDefaults{}, "F-1", "ファズ見積",
                                files::kNoDate);
        formConnection->execute("INSERT INTO HyosiTable (HyosiName, MstPath, \"Order\", Type, PaperSize, "
                                "Orientation, CopNameID, ItemLine, FormFlag, Grid_X, Grid_Y) VALUES "
                                "(?1, '', 0, 0, 13, 2, 0, 0, 0, 144, 120)",
                                {kMasterRow});
        masterTable = static_cast<long>(formConnection->lastInsertRowId());
        estimateConnection->execute("INSERT INTO HyosiTable (HyosiName, MstPath, \"Order\", Type, PaperSize, "
                                    "Orientation, CopNameID, ItemLine, FormFlag, Grid_X, Grid_Y) VALUES "
                                    "(?1, 'ファズ', 0, 0, 13, 2, 0, 0, 192, 144, 120)",
                                    {kCover});
        coverTable = static_cast<long>(estimateConnection->lastInsertRowId());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

std::int64_t bytes(fuzz::InputReader& in, int count)
{
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v = v << 8 | in.byte();
    return static_cast<std::int64_t>(v);
}

std::string text(fuzz::InputReader& in)
{
    static const std::array<const char*, 8> kTexts{"",     "宛先",   "?様",      "金額 ?",
                                                   "￥?-", "??印 ?", "見積\n書", "999-9999"};
    const int kind = in.byte();
    if (kind % 3 != 0)
        return kTexts[static_cast<std::size_t>(kind % kTexts.size())];
    std::string raw;
    for (int n = in.between(0, 24); n > 0; --n)
        raw += static_cast<char>(in.byte());
    return raw;
}

// Whatever a column may hold: NULL, a small or a 16-, 32- or 64-bit number, a real, a text or a blob.
Value anything(fuzz::InputReader& in, int low, int high)
{
    switch (in.byte() % 10) {
    case 0:
        return Value();
    case 1:
        return Value(static_cast<std::int16_t>(bytes(in, 2)));
    case 2:
        return Value(static_cast<std::int32_t>(bytes(in, 4)));
    case 3:
        return Value(bytes(in, 8));
    case 4: {
        const std::int64_t raw = bytes(in, 8);
        double d = 0;
        std::memcpy(&d, &raw, sizeof d);
        return Value(d);
    }
    case 5:
        return Value(text(in));
    case 6: {
        platform::db::Blob blob;
        for (int n = in.between(0, 8); n > 0; --n)
            blob.push_back(in.byte());
        return Value(blob);
    }
    default:
        return Value(in.between(low, high));
    }
}

// One item row: positions, font, placement, link, kind and texts.
std::vector<Value> itemRow(fuzz::InputReader& in, long tableId)
{
    std::vector<Value> v;
    v.push_back(anything(in, 0, 3)); // Type
    for (int i = 0; i < 4; ++i)      // Pos_x, Pos_y, Pos_x1, Pos_y1
        v.push_back(anything(in, -16000, 16000));
    v.push_back(anything(in, -600, 0));                         // lfHeight
    v.push_back(anything(in, 0, 300));                          // lfWidth
    v.push_back(anything(in, 0, 900));                          // lfWeight
    v.push_back(anything(in, 0, 1));                            // lfUnderline
    v.push_back(Value(in.byte() & 1 ? "ＭＳ 明朝" : text(in))); // lfFaceName
    v.push_back(anything(in, -50, 50));                         // FontSpace
    v.push_back(anything(in, 0, 2));                            // PosMode
    v.push_back(anything(in, 0, 3));                            // Pos_Base
    v.push_back(anything(in, -1, 8));                           // Pos_BaseCtrlNo
    v.push_back(anything(in, 0, 8));                            // ItemNo
    v.push_back(anything(in, 0, 40));                           // StrLength
    v.push_back(anything(in, 0, 22));                           // LinkItemNo
    v.push_back(anything(in, 0, 3));                            // LinkMode
    v.push_back(anything(in, 0, 0x3F));                         // Flag
    v.push_back(anything(in, 0, 5));                            // LineStyle
    v.push_back(anything(in, 0, 30));                           // LineWidth
    v.push_back(anything(in, 0, 1));                            // LineDouble
    v.push_back(anything(in, 0, 2));                            // InputType
    v.push_back(anything(in, -1, 8));                           // Order
    v.push_back(anything(in, 0, 2));                            // EstLineY
    v.push_back(Value(text(in)));                               // Name
    v.push_back(Value(text(in)));                               // Str
    v.push_back(Value(text(in)));                               // Mask
    v.push_back(anything(in, 0, 0xFFFFFF));                     // StrCol
    v.push_back(anything(in, 0, 0xFFFFFF));                     // FillCol
    v.push_back(Value(static_cast<std::int64_t>(tableId)));
    return v;
}

constexpr const char* kInsert =
    "INSERT INTO HyosiData (Type, Pos_x, Pos_y, Pos_x1, Pos_y1, lfHeight, lfWidth, lfWeight, lfUnderline, "
    "lfFaceName, FontSpace, PosMode, Pos_Base, Pos_BaseCtrlNo, ItemNo, StrLength, LinkItemNo, LinkMode, "
    "Flag, "
    "LineStyle, LineWidth, LineDouble, InputType, \"Order\", EstLineY, Name, Str, Mask, StrCol, FillCol, "
    "TableID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
    "?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)";

std::vector<cover::HCtrlData> byCtrlId(std::vector<cover::HCtrlData> items)
{
    std::stable_sort(items.begin(), items.end(), [](const cover::HCtrlData& a, const cover::HCtrlData& b) {
        return a.m_CtrlID < b.m_CtrlID;
    });
    return items;
}

// The item at index i is placed on nothing but its own numbers: no frame, no other item as its base
// (an item whose base number finds the item itself stands alone too).
bool standsAlone(std::size_t i, const cover::PlacementIndex& index)
{
    const cover::ItemPlacement& p = index.placements()[i];
    if (p.posMode == 1)
        return false;
    if (p.posMode != 2 || p.baseItemNo < 0)
        return true;
    const cover::ItemPlacement* base = index.find(p.baseItemNo);
    return !base || base == &p;
}

struct PageKeeper : print::PageSink
{
    bool wantsLines() const override { return false; }
    void outputPage(const print::ComposedPage& page) override { pages.push_back(page); }
    std::vector<print::ComposedPage> pages;
};

void draw(const print::ComposedPage& page, const print::RunMode& mode)
{
    print::RecordingCanvas canvas;
    print::PageRenderer(mode, print::PageMetrics::ForPaper(page.style.paperSize, page.style.orientation))
        .Draw(page, canvas);
    FUZZ_CHECK(canvas.pages() == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& f = fixture();
    fuzz::InputReader in(data, size);

    settings::SysSetData sys;
    settings::EstSetData& settings = sys.Est;
    settings.FormSize = 13;
    settings.FormOrient = 2;
    settings.WorkPath = f.estimate;
    settings.Kingaku.MKeta = in.between(0, 2);
    settings.Kingaku.Marume = in.between(0, 2);
    settings.Tax = in.between(0, 25);
    settings.TaxMarume = in.between(0, 2);
    settings.TaxSetStr1 = "税込 ?";
    settings.TaxRSetStr1 = "税抜 ？";
    settings.TaxSetStr2 = "";
    settings.TaxRSetStr2 = "含む";
    static const std::array<const char*, 6> kTotals{"0",   "1000", "999.5", "123456789.1234", "9999999999999",
                                                    "-500"};
    static const std::array<const char*, 6> kDiscounts{"0", "0.5", "1,000", "abc", "99999999999999", "-3"};
    platform::Currency total;
    total.parse(kTotals[in.byte() % kTotals.size()]);
    settings::PrtParamData& block = settings.PrintParam;
    block.PrtDiscount = in.byte() & 1;
    block.Discount = print::DiscountForBlock(kDiscounts[in.byte() % kDiscounts.size()]);
    block.PrtTax = in.byte() & 1;
    block.PrintCnt = 1;
    block.StPage = 1;
    block.EdPage = 32767;
    block.FitToPaper = in.byte() & 1;
    const int gridX = in.between(1, 300);
    const int gridY = in.between(1, 300);

    // The rows: the same items in the master and, as the tree copies them, in the estimate's cover.
    const int count = in.between(0, 12);
    try {
        f.formConnection->execute("DELETE FROM HyosiData WHERE TableID = ?1", {f.masterTable});
        f.estimateConnection->execute("DELETE FROM HyosiData WHERE TableID = ?1", {f.coverTable});
        f.estimateConnection->execute("UPDATE EstItem SET Kingaku1 = ?1 WHERE Code = '_Top'",
                                      {total.units()});
        f.estimateConnection->execute("UPDATE EstData SET MKin = ?1", {total.units()});
        for (int i = 0; i < count; ++i) {
            std::vector<Value> row = itemRow(in, f.masterTable);
            f.formConnection->execute(kInsert, row);
            row.back() = Value(static_cast<std::int64_t>(f.coverTable));
            f.estimateConnection->execute(kInsert, row);
        }
    } catch (const platform::db::DbException&) {
        return 0; // a value SQLite itself refuses
    }

    cover::CoverLayoutRepository repository(f.host, f.host, f.formDb);
    cover::CoverLayout master = repository.LoadStoredLayout(f.formDb, kMasterRow);
    FUZZ_CHECK(master.found);
    FUZZ_CHECK(master.items.size() == static_cast<std::size_t>(count));

    // Read, written back and read again: the same layout.
    const std::vector<cover::HCtrlData> read = byCtrlId(master.items);
    repository.SaveLayout(f.formDb, master);
    FUZZ_CHECK(byCtrlId(repository.LoadStoredLayout(f.formDb, kMasterRow).items) == read);

    // Placed through the map of numbers as a search of the items places them.
    const cover::LayoutRect frame = cover::PageFrame({});
    const cover::PlacementIndex index(master.items);
    const cover::PlacementLookup find = index.lookup();
    for (std::size_t i = 0; i < master.items.size(); ++i)
        FUZZ_CHECK(cover::ResolveRect(index.placements()[i], frame, find) ==
                   cover::ResolveRect(master.items[i], master.items, frame));
    (void)cover::ItemsInBand(master.items, frame, frame);

    // Snapped: every item standing alone has its corners on the grid.
    std::vector<cover::HCtrlData> snapped = master.items;
    cover::SnapAllItems(snapped, gridX, gridY, frame);
    for (std::size_t i = 0; i < snapped.size(); ++i)
        if (const cover::HCtrlData& item = snapped[i]; standsAlone(i, index)) {
            FUZZ_CHECK(item.m_Pos_x % gridX == 0 && item.m_Pos_x1 % gridX == 0);
            FUZZ_CHECK(item.m_Pos_y % gridY == 0 && item.m_Pos_y1 % gridY == 0);
        }

    // The layout view of the master, and the estimate's cover in its window.
    draw(print::CoverLayoutPage(master), print::RunMode::Design());
    const cover::CoverFieldSnapshot snapshot =
        cover::LoadFieldSnapshot(f.host, f.estimate, settings, block, 0, false);
    const cover::CoverLayout window = repository.LoadEstimateCover(f.estimate, kCover, settings, &snapshot);
    FUZZ_CHECK(window.items.size() == static_cast<std::size_t>(count));
    draw(print::CoverLayoutPage(window), print::RunMode::Design());

    // The cover's own print job, drawn as paper.
    print::JobInput input;
    input.estimatePath = f.estimate;
    input.formDatabasePath = f.formDb;
    input.settings = sys;
    input.mode = print::RunMode::Paper();
    print::CoverJobRequest request;
    request.coverName = kCover;
    request.params = block;
    request.discountPrint = block.PrtDiscount == 1;
    request.discountText = block.Discount;
    request.taxPrint = block.PrtTax == 1;
    const print::JobInput job =
        print::MakeCoverJob(input, print::CoverSelection(f.host, f.estimate, kCover), request);
    PageKeeper sink;
    print::PageComposer composer(f.host, job);
    print::RunJob(composer, sink);
    if (composer.Error().code != 0 || sink.pages.size() != 1)
        return 0;
    const print::ComposedPage& page = sink.pages.front();
    draw(page, print::RunMode::Paper());

    // The window shows what the paper prints in the total and amount items.
    if (page.form.m_cells.size() != window.items.size())
        return 0;
    for (std::size_t i = 0; i < window.items.size(); ++i) {
        const cover::HCtrlData& item = window.items[i];
        const int code = item.m_LinkItemNo;
        const bool amount = code == 1 || code == 2 || (code >= 18 && code <= 21);
        if (item.m_Type == 0 && item.m_LinkMode == 3 && amount)
            FUZZ_CHECK(item.m_Str == page.form.m_cells[i].m_Str);
    }
    return 0;
}
