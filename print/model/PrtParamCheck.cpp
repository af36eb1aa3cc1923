// Checked print parameters.
#include "print/model/PrtParamCheck.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace print {

namespace {

// Brings print parameters into their ranges, whether they come from a stored block or from a
// caller's record. ReadStoredPrtParam decodes the block only at its exact size, otherwise fills in
// the defaults, and passes the decoded record through ClampPrtParam. That function corrects the
// fields in place and gathers the results of the helper clamp into one flag.
bool clamp(std::int32_t& v, std::int32_t lo, std::int32_t hi)
{
    const std::int32_t c = std::clamp(v, lo, hi);
    const bool changed = c != v;
    v = c;
    return changed;
}

} // namespace

settings::PrtParamData DefaultPrtParam()
{
    settings::PrtParamData p;
    p.PrtPageNo = 1;
    p.PrtType = 1;
    p.PrtChk = 0;
    p.PageNo = 1;
    p.PrintCnt = 1;
    p.StPage = 1;
    p.EdPage = 32767;
    p.HyosiMode = 0;
    p.Discount = "0";
    return p;
}

bool ReadStoredPrtParam(std::span<const std::uint8_t> bytes, settings::PrtParamData* out)
{
    if (bytes.size() != settings::PrtParamData::kSize) {
        *out = DefaultPrtParam();
        return false;
    }
    out->FromBytes(bytes.data(), bytes.size());
    ClampPrtParam(*out);
    return true;
}

bool ClampPrtParam(settings::PrtParamData& p)
{
    bool changed = false;
    // The |= evaluates its right side even when changed is already true; with || the fields after
    // the first correction would stay unclamped.
    for (std::int32_t* onOff : {&p.PrtArea, &p.PrtSuryo, &p.PrtTani, &p.PrtTanka, &p.PrtPageNo,
                                &p.PageNoOrder, &p.PrtTax, &p.PageRange, &p.KosyuSelect, &p.KosyuSelectSave,
                                &p.Collate, &p.PrtDiscount, &p.FitToPaper, &p.PrtHyosi})
        changed |= clamp(*onOff, 0, 1);
    changed |= clamp(p.PrtType, 0, 3);
    changed |= clamp(p.PrtChk, 0, 2);
    changed |= clamp(p.PageNo, -32767, 32767);
    changed |= clamp(p.PrintCnt, 1, 32767);
    changed |= clamp(p.StPage, 1, 32767);
    changed |= clamp(p.EdPage, 1, 32767);
    changed |= clamp(p.PrtOrigin, 0, 2);
    changed |= clamp(p.KosyuID, 0, INT32_MAX);
    // Clamping 0 would turn it into 1 and invent an orientation.
    if (p.PaperOrient != 0)
        changed |= clamp(p.PaperOrient, 1, 2);
    changed |= clamp(p.HyosiMode, -1, 1);
    // Keeps bits 0-3 and 8-11: 0x1F3 becomes 0x103, which counts as a change.
    const std::int32_t mask = p.HideMask & 0xF0F;
    changed |= mask != p.HideMask;
    p.HideMask = mask;
    const std::string discount = platform::cp932::left(p.Discount, settings::PrtParamData::kDiscountBytes);
    changed |= discount != p.Discount;
    p.Discount = discount;
    return changed;
}

} // namespace print
