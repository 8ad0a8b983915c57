// The daylight-saving rule of any city record at any moment: whether it is in effect, the
// adjustment, the offset and the local time derived from it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

#include "timemodel/dstrule.h"

// ConsumeBytes takes from the front of the input and the integer calls take from its end, so
// changing these calls changes what a saved corpus entry means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    FuzzedDataProvider input(pData, nSize);
    CityRecord rec;
    // A short input fills only the front of the record; zeroing gives the rest a fixed value, so a
    // run can be repeated.
    std::memset(&rec, 0, sizeof rec);
    const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(sizeof rec);
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(&rec, bytes.data(), bytes.size());
    // The day may be 31 in any month, so 31 February reaches FromFields too.
    const CLocalTime t =
        CLocalTime::FromFields(input.ConsumeIntegralInRange(1900, 2200), input.ConsumeIntegralInRange(1, 12),
                               input.ConsumeIntegralInRange(1, 31), input.ConsumeIntegralInRange(0, 23),
                               input.ConsumeIntegralInRange(0, 59), input.ConsumeIntegralInRange(0, 59));
    const bool bInEffect = IsDstInEffectAt(rec, t);
    const std::int16_t nAdjust = GetDstAdjustmentAt(rec, t);
    if (!bInEffect && nAdjust != 0)
        __builtin_trap();
    const WestOffset offset = ComputeClockOffsetAt(rec, t);
    TimeContext ctx;
    ctx.now = t;
    ctx.nBaseHours = input.ConsumeIntegral<std::int8_t>();
    // The minutes carry their own sign, so -5 hours may meet +30 minutes.
    ctx.nBaseMinutes = input.ConsumeIntegralInRange<std::int16_t>(-59, 59);
    (void)ComputeClockOffset(rec, ctx);
    (void)RuleReferenceTime(rec, ctx);
    (void)CityLocalTime(t, ctx.nBaseHours, ctx.nBaseMinutes, offset).Format("%I:%M:%S %p %A %m/%d/%Y");
    return 0;
}
