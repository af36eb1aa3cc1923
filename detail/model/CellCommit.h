// CellCommit: storing the text of the in-place editor into its cell: which column writes which field,
// the cuts and comparisons, the amount-input bits, and the figures stored through the line engine in
// one transaction (the edit runner), rolled back and reloaded when the engine refuses them.
#pragma once

#include "data/EstItemData.h"
#include "data/EstUpdateData.h"
#include "platform/currency/Currency.h"

#include <functional>
#include <string>
#include <string_view>

class CEstDoc;
struct AmountDelta;

namespace detail {

// Texts are UTF-8; byte counts are CP932 bytes.
// The first n bytes of text, cut on a character boundary (never a half character, never beyond n).
std::string CutToBytes(std::string_view text, int n);
// Whether typed text leaves a stored figure as it is. Changed when the text reads as a different
// number, when a zero is typed into an empty (Null) cell, and when a cell with a value is cleared.
bool IsSameNumber(const platform::Currency& stored, std::string_view text);
// A typed quantity trimmed and cut after the fourth decimal (1.234567 -> 1.2345).
std::string QuantityText(std::string_view text);
// On a discount line a non-empty text not beginning with "-" gets one in front.
std::string DiscountSigned(std::string_view text, bool discountLine);
// Whether the cell shows a discount line's figure held positive (a plain line marked 値引行 whose unit
// price or amount of that sub-row is above 0, as older files hold them): typed again, the same text
// is a change, stored negative.
bool IsDiscountHeldPositive(const CEstItemData& line, int columnId, int sub);
// Cells the user may not type into: the unit price and amount of a line with lower levels or of a
// unit-price range end, and the amount of a sub-subtotal end.
bool IsCellReadOnly(const CEstItemData& line, int columnId);

// What the amount column asks: "単価を算出しますか？" (the view shows the dialog; tests script it).
class CommitQuestions
{
public:
    virtual ~CommitQuestions() = default;
    // true for "はい": derive the unit price from the typed amount.
    virtual bool askUnitPriceFromAmount() = 0;
};

// Stores into the line `line` of the document's list through the document's engine and its
// whole-file line set. buffer is the view's line buffer (the document's view hands the same one to
// CEstDoc); it holds the cursor line and is fetched again after every figure commit and failure.
class CellCommitter
{
public:
    enum class Outcome {
        Unchanged, // the value was the same: nothing written, no transaction
        Stored,    // written (and, for figures, recalculated and carried up to "_Top")
        Failed,    // refused: the engine or the database reported it; the file is as before
    };
    struct Result
    {
        Outcome outcome = Outcome::Unchanged;
        // The column id whose cells the view repaints besides the edited one (-1: none; for the
        // quantity both 7 and 8: repaintBoth).
        int repaintColumn = -1;
        bool repaintBoth = false;
        bool namePosted = false; // a renamed work-type line posted its notice
    };

    // inEdit: the stores run inside an edit the caller runs (one undo step and transaction for many
    // cells): they open no transaction of their own, a failure throws to the caller's runner, and the
    // caller raises the modified flag after its commit.
    CellCommitter(CEstDoc& doc, CEstItemData& buffer, CommitQuestions& questions, bool inEdit = false);

    // Commits text into column id / sub-row of line. chain: the view's level record (the node ids up
    // to the shown node at slots 0..level), used for the notice of a renamed work-type line.
    Result Store(int columnId, int sub, long line, std::string_view text, const EstUpdateData& chain,
                 int level);

private:
    Result storeText(int columnId, int sub, long line, std::string_view text, const EstUpdateData& chain,
                     int level);
    Result storeQuantity(int sub, long line, std::string_view text);
    Result storeUnitPrice(int sub, long line, std::string_view text);
    Result storeAmount(int sub, long line, std::string_view text);
    // The engine commit: appends lines up to line, then StoreRow of the buffer with the climb, all in
    // one transaction; on failure the document's sets and the buffer are read again.
    bool commitFigures(long line);
    // Runs a store: in its own edit, or directly inside the caller's; false when it failed.
    bool runStore(bool requery, const std::function<void(AmountDelta*)>& call);
    void reload(long line);

    CEstDoc& m_doc;
    CEstItemData& m_buffer;
    CommitQuestions& m_questions;
    bool m_inEdit;
};

} // namespace detail
