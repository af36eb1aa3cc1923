// The cell stores of the in-place editor.
#include "detail/model/CellCommit.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EditRunner.h"
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "detail/model/EstColumnData.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"

#include <memory>

using platform::Currency;

namespace detail {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The number a text reads as (the longest leading number, like atof; none reads as 0), written
// exactly, so that two texts of the same number compare equal.
std::string numberOf(std::string_view text)
{
    return RoundNumberText(text.empty() ? std::string_view("0") : text, -13, 9);
}

Currency parsed(std::string_view text)
{
    Currency value;
    if (!TextToCurrency(value, trim(text)))
        value = Currency::fromWhole(0);
    return value;
}

// The text field of a column and sub-row with its byte limit (-1: not cut); null for the others.
std::string* textField(CEstItemData& line, int columnId, int sub, int* limit)
{
    const bool lower = sub == 1;
    switch (columnId) {
    case kColCode:
        *limit = -1;
        return &line.m_Code;
    case kColNo:
        *limit = -1;
        return &line.m_Kigou;
    case kColName:
        *limit = 24;
        return lower ? &line.m_Name2 : &line.m_Name1;
    case kColSpec:
        *limit = 20;
        return lower ? &line.m_Type2 : &line.m_Type1;
    case kColUnit:
        *limit = 6;
        return lower ? &line.m_Tani2 : &line.m_Tani1;
    case kColRemarks:
        *limit = 10;
        return lower ? &line.m_Bikou2 : &line.m_Bikou1;
    default:
        return nullptr;
    }
}

} // namespace

std::string CutToBytes(std::string_view text, int n)
{
    return LeftMbcs(text, n);
}

bool IsSameNumber(const Currency& stored, std::string_view text)
{
    const std::string_view trimmed = trim(text);
    const std::string typed = numberOf(text);
    const bool typedZero = typed == "0";
    if (typedZero && !trimmed.empty() && stored.status() == Currency::Status::Null)
        return false;
    if (typedZero && trimmed.empty() && stored.status() != Currency::Status::Null)
        return false;
    return numberOf(CurrencyToText(stored)) == typed;
}

std::string QuantityText(std::string_view text)
{
    std::string copy(trim(text));
    const std::size_t point = copy.find('.');
    if (point != std::string::npos && copy.size() - point - 1 > 4)
        copy.resize(point + 5);
    return copy;
}

std::string DiscountSigned(std::string_view text, bool discountLine)
{
    const std::string_view figure = trim(text);
    if (discountLine && !figure.empty() && !figure.starts_with('-'))
        return "-" + std::string(figure);
    return std::string(text);
}

bool IsDiscountHeldPositive(const CEstItemData& line, int columnId, int sub)
{
    if (line.m_LineFlag1 != kMarkDiscount || (line.m_LineFlag3 & kMarkHasDetails))
        return false;
    if (columnId == kColUnitPrice)
        return CurrencySign(sub == 1 ? line.m_Tanka2 : line.m_Tanka1) > 0;
    if (columnId == kColAmount)
        return CurrencySign(sub == 1 ? line.m_Kingaku2 : line.m_Kingaku1) > 0;
    return false;
}

bool IsCellReadOnly(const CEstItemData& line, int columnId)
{
    const bool details = (line.m_LineFlag3 & kMarkHasDetails) == kMarkHasDetails;
    if ((columnId == kColUnitPrice || columnId == kColAmount) &&
        (details || line.m_LineFlag1 == kMarkUnitPriceEnd))
        return true;
    return columnId == kColAmount && line.m_LineFlag1 == kMarkSubtotalEnd;
}

CellCommitter::CellCommitter(CEstDoc& doc, CEstItemData& buffer, CommitQuestions& questions, bool inEdit)
    : m_doc(doc), m_buffer(buffer), m_questions(questions), m_inEdit(inEdit)
{
}

bool CellCommitter::runStore(bool requery, const std::function<void(AmountDelta*)>& call)
{
    if (m_inEdit) {
        AmountDelta delta;
        call(&delta);
        return true;
    }
    estdata::EditRunner runner(m_doc.GetEngine(), *m_doc.GetFileItemSet());
    estdata::EditRunner::Edit edit;
    edit.requery = requery;
    return runner.run(edit, call).ok();
}

CellCommitter::Result CellCommitter::Store(int columnId, int sub, long line, std::string_view text,
                                           const EstUpdateData& chain, int level)
{
    if (!m_doc.GetItemSet() || line < 0)
        return {};
    switch (columnId) {
    case kColQuantity:
        return storeQuantity(sub, line, text);
    case kColUnitPrice:
        return storeUnitPrice(sub, line, text);
    case kColAmount:
        return storeAmount(sub, line, text);
    case kColClick:
    case kColFlag:
        return {};
    default:
        return storeText(columnId, sub, line, text, chain, level);
    }
}

CellCommitter::Result CellCommitter::storeText(int columnId, int sub, long line, std::string_view text,
                                               const EstUpdateData& chain, int level)
{
    int limit = -1;
    std::string* field = textField(m_buffer, columnId, sub, &limit);
    std::uint8_t* category = nullptr;
    std::uint8_t flag = ' ';
    if (columnId == kColCalcClass) {
        category = sub == 1 ? &m_buffer.m_KakeFlag2 : &m_buffer.m_KakeFlag1;
        // One single-byte character; a full-width letter is taken as its half-width form.
        const std::string half = platform::cp932::toHalfWidth(trim(text));
        if (!half.empty()) {
            const auto first = static_cast<unsigned char>(half.front());
            if (first < 0x20 || first >= 0x7F)
                return {};
            flag = first;
        }
        if (*category == flag)
            return {};
    } else if (!field) {
        return {};
    }
    const std::string value = field && limit >= 0 ? CutToBytes(text, limit) : std::string(text);
    if (field && *field == value)
        return {};
    // Left empty, a cell that holds only its placeholder blank is the same empty cell.
    if (field && value.empty() && field->find_first_not_of(' ') == std::string::npos)
        return {};

    const bool ok = runStore(true, [&](AmountDelta*) {
        m_doc.AppendEmptyLines(line);
        m_buffer.SetDirty(1);
        if (category)
            *category = flag;
        else
            *field = value;
        m_doc.StoreLine(&m_buffer, line);
        // A work type's names are its tree node's too: the tree, the print and the work type's own
        // window read them from TreeData.
        if (columnId == kColName && m_buffer.m_LowerCode == "Yes")
            if (const auto& db = m_doc.GetFileItemSet()->database())
                db->execute("UPDATE TreeData SET Name1 = ?1, Name2 = ?2 WHERE KosyuID = ?3",
                            {platform::db::Value(m_buffer.m_Name1), platform::db::Value(m_buffer.m_Name2),
                             platform::db::Value(static_cast<std::int64_t>(m_buffer.m_ListID))});
    });
    if (!ok) {
        reload(line);
        return {Outcome::Failed};
    }
    Result stored{Outcome::Stored};
    if (columnId == kColName && m_buffer.m_LowerCode == "Yes" && level + 1 < EstUpdateData::LevelCount) {
        auto notice = std::make_unique<EstUpdateData>(chain);
        notice->m_filePath = m_doc.GetPath();
        notice->m_flags = EstUpdateData::NameChanged;
        notice->m_currentLevel = level + 1;
        notice->m_nodeIds[static_cast<std::size_t>(level + 1)] = m_buffer.m_ListID;
        m_doc.GetEngine().Services().notices.postUpdateData(std::move(notice));
        stored.namePosted = true;
    }
    return stored;
}

CellCommitter::Result CellCommitter::storeQuantity(int sub, long line, std::string_view text)
{
    Currency& quantity = sub == 1 ? m_buffer.m_Suryo2 : m_buffer.m_Suryo1;
    const std::string copy = QuantityText(text);
    if (IsSameNumber(quantity, text))
        return {};
    quantity = copy.empty() ? Currency::fromWhole(0) : parsed(copy);
    if (!commitFigures(line))
        return {Outcome::Failed};
    Result result{Outcome::Stored, kColAmount};
    result.repaintBoth = true;
    return result;
}

CellCommitter::Result CellCommitter::storeUnitPrice(int sub, long line, std::string_view text)
{
    const bool discount = m_buffer.m_LineFlag1 == kMarkDiscount;
    const std::string typed = DiscountSigned(text, discount);
    Currency& price = sub == 1 ? m_buffer.m_Tanka2 : m_buffer.m_Tanka1;
    if (IsSameNumber(price, typed))
        return {};
    price = trim(text).empty() ? Currency::fromWhole(0) : parsed(typed);
    m_buffer.m_LineFlag3 &= ~(sub == 1 ? 0x800L : 0x400L);
    if (!commitFigures(line))
        return {Outcome::Failed};
    return {Outcome::Stored, kColAmount};
}

CellCommitter::Result CellCommitter::storeAmount(int sub, long line, std::string_view text)
{
    const bool lower = sub == 1;
    Currency& amount = lower ? m_buffer.m_Kingaku2 : m_buffer.m_Kingaku1;
    Currency& price = lower ? m_buffer.m_Tanka2 : m_buffer.m_Tanka1;
    const long bit = lower ? 0x800L : 0x400L;
    const Currency quantity =
        lower && CurrencySign(m_buffer.m_Suryo2) != 0 ? m_buffer.m_Suryo2 : m_buffer.m_Suryo1;
    // On a discount line the typed figure is what it takes off: 500 and -500 both store -500.
    const std::string typed = DiscountSigned(text, m_buffer.m_LineFlag1 == kMarkDiscount);
    if (IsSameNumber(amount, typed))
        return {};
    price = Currency::fromWhole(0);
    if (CurrencySign(quantity) != 0 && m_questions.askUnitPriceFromAmount()) {
        // The unit price is the typed amount over the quantity, kept to six decimals and rounded as a
        // unit price; the engine then computes the amount from it, which may differ from the typed
        // one when it does not divide evenly.
        const platform::Decimal6 exact =
            platform::Decimal6::quotient(parsed(typed), quantity, 6, platform::Rounding::HalfAwayFromZero);
        try {
            price = parsed(m_doc.GetEngine().DecimalToColumnText(exact, CEstLineEngine::ColumnUnitPrice));
        } catch (const CCalcException&) {
            if (m_inEdit)
                throw;
            reload(line); // the engine showed its overflow message
            return {Outcome::Failed};
        }
        m_buffer.m_LineFlag3 &= ~bit;
    } else {
        amount = trim(typed).empty() ? Currency::fromWhole(0) : parsed(typed);
        m_buffer.m_LineFlag3 |= bit;
    }
    if (!commitFigures(line))
        return {Outcome::Failed};
    return {Outcome::Stored, kColUnitPrice};
}

bool CellCommitter::commitFigures(long line)
{
    CEstItemSet& set = *m_doc.GetFileItemSet();
    CEstLineEngine& engine = m_doc.GetEngine();
    const CEstItemData typed = m_buffer;
    // One line's figures: the rows stay (appended lines requery the set themselves).
    const bool ok = runStore(false, [&](AmountDelta* delta) {
        if (m_doc.AppendEmptyLines(line))
            m_buffer = typed; // the appended line is the buffer's line, with the typed figure
        const std::string where =
            "[UpperID]=" + std::to_string(m_doc.GetListID()) + " AND [Order1]=" + std::to_string(line);
        if (!set.FindFirst(where))
            throw platform::db::DbException(platform::db::DbError::NoCurrentRecord,
                                            "カレントレコードがありません。");
        if (m_buffer.m_ListID != set.m_ListID) {
            // A line made by the append: it takes the new row's id and place.
            m_buffer.m_ListID = set.m_ListID;
            m_buffer.m_UpperID = set.m_UpperID;
            m_buffer.m_Order1 = set.m_Order1;
        }
        engine.StoreRow(&set, &m_buffer, delta, CEstLineEngine::Propagate::ToTop);
    });
    if (!ok) {
        reload(line);
        return false;
    }
    if (!m_inEdit)
        set.host().markModified(m_doc.GetPath());
    m_doc.FetchLine(&m_buffer, line, true);
    return true;
}

void CellCommitter::reload(long line)
{
    try {
        m_doc.RequeryAll();
    } catch (const platform::db::DbException&) {
        // The runner reported the failure already; the buffer is read from what the set still has.
    }
    m_doc.FetchLine(&m_buffer, line, true);
}

} // namespace detail
