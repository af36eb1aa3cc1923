/*
 * Translates the paste option word to checks and back, and decides which checks count for the
 * clipboard's contents. PasteExModeOf classifies the block, EnablesFor turns that mode and the
 * current checks into enables, and PasteWord masks the checks with them before packing. Since some
 * enables depend on checks, they have to be derived again after a check changes.
 */
#include "tools/model/LinePasteExOptions.h"

#include "data/CopyReference.h"

namespace tools {

LinePasteExChecks ChecksFromWord(int word)
{
    LinePasteExChecks c;
    c.flat = (word & kPasteExFlat) != 0;
    c.clearQuantity = (word & kPasteExClearQuantity) != 0;
    c.clearEstimatePrice = (word & kPasteExClearEstimatePrice) != 0;
    c.clearCostPrice = (word & kPasteExClearCostPrice) != 0;
    c.skipLower = (word & kPasteExSkipLower) != 0;
    c.insert = (word & kPasteExInsert) != 0;
    c.inner = (word & kPasteExInner) != 0;
    return c;
}

LinePasteExEnables EnablesFor(const LinePasteExChecks& checks, LinePasteExMode mode)
{
    LinePasteExEnables e;
    e.flat = !checks.skipLower;
    switch (mode) {
    case LinePasteExMode::Lines:
        e.inner = false;
        e.skipLower = true;
        break;
    case LinePasteExMode::OneBranch:
        e.inner = true;
        e.skipLower = checks.inner;
        break;
    case LinePasteExMode::Other:
        e.inner = false;
        e.skipLower = false;
        break;
    }
    return e;
}

int StandardWord(const LinePasteExChecks& c)
{
    return (c.flat ? kPasteExFlat : 0) | (c.clearQuantity ? kPasteExClearQuantity : 0) |
           (c.clearEstimatePrice ? kPasteExClearEstimatePrice : 0) |
           (c.clearCostPrice ? kPasteExClearCostPrice : 0) | (c.skipLower ? kPasteExSkipLower : 0) |
           (c.insert ? kPasteExInsert : 0) | (c.inner ? kPasteExInner : 0);
}

// With 0x11 checked in Lines mode, skipLower disables flat, so the paste word is 0x10 while
// StandardWord still gives 0x11. The clear and insert options have no enable and pass through.
int PasteWord(const LinePasteExChecks& checks, const LinePasteExEnables& enables)
{
    LinePasteExChecks c = checks;
    c.flat = c.flat && enables.flat;
    c.skipLower = c.skipLower && enables.skipLower;
    c.inner = c.inner && enables.inner;
    return StandardWord(c);
}

LinePasteExMode PasteExModeOf(std::span<const std::uint8_t> block, bool fromDrop)
{
    if (block.empty())
        return fromDrop ? LinePasteExMode::Other : LinePasteExMode::Lines;
    const auto reference = estdata::CopyReference::Parse(block);
    if (!reference)
        return LinePasteExMode::Other;
    // A first entry without a next sibling means a single top-level branch. The emptiness test
    // must come before front().
    if (reference->IsNodeList() && !reference->Entries().empty() &&
        reference->Entries().front().m_nextSibling == -1)
        return LinePasteExMode::OneBranch;
    if (!fromDrop && reference->IsRange())
        return LinePasteExMode::Lines;
    return LinePasteExMode::Other;
}

} // namespace tools
