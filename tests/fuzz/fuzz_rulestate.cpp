// The rules state file (dstrules.txt) as anything may have left it: read with its bound, it gives
// a state that writes and reads back unchanged.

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
    if (back.checkedDay != state.checkedDay || back.madeFor != state.madeFor)
        __builtin_trap();
    (void)EarlierRulePeriods(back);
    return 0;
}
