// quorvel-ruleforzone [--from YYYY-MM-DD] zone...: the standard offset and daylight-saving rule
// of a city record that best fit each zone over the 365 days from the given day (today when not
// given), judged hour by hour as the program judges a city with a non-base clock. One line per
// zone: the zone, the record's 15 offset and rule bytes (nZoneHours .. nDstHours) as signed
// numbers, and the hours of the period at which the rule is wrong. Used by tools/citydata.

#include <cstdio>
#include <cstring>
#include <string>

#include "timemodel/zonerule.h"

int main(int argc, char** argv)
{
    CLocalTime firstDay = StartOfDay(CLocalTime::Now());
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--from") == 0) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(argv[i + 1], "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) {
            std::fprintf(stderr, "quorvel-ruleforzone: bad day %s (YYYY-MM-DD)\n", argv[i + 1]);
            return 2;
        }
        firstDay = CLocalTime::FromFields(y, m, d);
        i += 2;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--from YYYY-MM-DD] zone...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (; i < argc; ++i) {
        const auto fit = DeriveZoneRule(argv[i], firstDay);
        if (!fit) {
            std::fprintf(stderr, "quorvel-ruleforzone: unknown zone %s\n", argv[i]);
            status = 1;
            continue;
        }
        std::printf("%s", argv[i]);
        const auto* p = reinterpret_cast<const std::int8_t*>(&fit->rule) + kRuleFieldsOffset;
        for (std::size_t k = 0; k < kRuleFieldsSize; ++k)
            std::printf(" %d", p[k]);
        std::printf(" %d\n", fit->nWrongHours);
    }
    return status;
}
