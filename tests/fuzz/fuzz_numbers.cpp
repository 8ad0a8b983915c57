// The amount parser, the factor reader and the number text: any text in, a number or a refusal
// out; any double in, its text out, and an amount read back from that text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversions/numbertext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    std::size_t nEnd = 0;
    if (ScanDecimal(text, nEnd) && nEnd > text.size())
        __builtin_trap();
    (void)ReadFactor(text);
    if (const auto amount = ParseAmount(text))
        (void)NumberText(*amount);

    if (nSize >= sizeof(double)) {
        double dValue = 0;
        std::memcpy(&dValue, pData, sizeof dValue);
        const std::string shown = NumberText(dValue);
        // The text of a number reads back as an amount (short of the largest doubles, whose
        // rounded text may lie past the largest double).
        if (std::isfinite(dValue) && std::fabs(dValue) < 1e300 && !ParseAmount(shown))
            __builtin_trap();
    }
    return 0;
}
