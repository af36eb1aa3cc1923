// The clipboard's reference block and the copy buffer's flag file. Properties: what parses is well
// formed and serialises back to the same bytes; a decoded flag file encodes back to what was read.
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "fuzz/FuzzSupport.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto reference = estdata::CopyReference::Parse(bytes)) {
        FUZZ_CHECK(!reference->SourcePath().empty());
        FUZZ_CHECK(reference->IsRange() != reference->IsNodeList());
        const std::vector<std::uint8_t> again = reference->Serialize();
        FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
        FUZZ_CHECK(estdata::CopyReference::Parse(again) == reference);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto flag = estdata::CopyBuffer::DecodeFlagFile(text)) {
        const std::string encoded = estdata::CopyBuffer::EncodeFlagFile(flag->first, flag->second);
        FUZZ_CHECK(estdata::CopyBuffer::DecodeFlagFile(encoded) == flag);
        FUZZ_CHECK(encoded.size() <= text.size());
    }
    return 0;
}
