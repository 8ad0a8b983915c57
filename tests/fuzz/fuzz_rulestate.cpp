// The rules state file (dstrules.txt) as anything may have left it: read with its bound, it gives
// a state that writes and reads back as written, and writes the same again (a write keeps the
// latest made-for days only, newest first).

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzzfiles.h"
#include "timemodel/rulerefresh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::string path = qvfuzz::ScratchPath("dstrules.txt");
    static const std::string again = qvfuzz::ScratchPath("dstrules-again.txt");
    qvfuzz::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(pData), nSize));
    const RuleRefreshState state = ReadRuleRefreshState(path);
    if (nSize > kMaxRuleStateBytes && (state.checkedDay || !state.madeFor.empty()))
        __builtin_trap();
    if (!WriteRuleRefreshState(state, again))
        __builtin_trap();
    const RuleRefreshState back = ReadRuleRefreshState(again);
    if (back.checkedDay != state.checkedDay || back.toldZoneData != state.toldZoneData ||
        back.madeFor.size() > kMaxMadeForDays)
        __builtin_trap();
    if (!WriteRuleRefreshState(back, again))
        __builtin_trap();
    const RuleRefreshState twice = ReadRuleRefreshState(again);
    if (twice.checkedDay != back.checkedDay || twice.madeFor != back.madeFor || twice.toldZoneData != back.toldZoneData)
        __builtin_trap();
    (void)EarlierRulePeriods(back);
    return 0;
}
