// quorvel-seed <workdir>: the first run's open clocks. Writes <workdir>/actvclks.dat from
// <workdir>/cityinfo.dat when there is none yet: the city of the machine's zone as the base clock,
// plus London, New York and Tokyo. An existing actvclks.dat is left as it is.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "startup/seedclocks.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <working folder>\n", argv[0]);
        return 2;
    }
    const std::string strZone = MachineZoneName(std::getenv("TZ"));
    const SeedResult result =
        SeedOpenClocks(argv[1], strZone, CLocalTime::Now(), ReadZoneLinks("/usr/share/zoneinfo/tzdata.zi"));
    switch (result.status) {
    case SeedResult::Status::Kept: return 0;
    case SeedResult::Status::Written: {
        std::string strList;
        for (const std::string& city : result.cities)
            strList += (strList.empty() ? "" : ", ") + city;
        std::printf("quorvel: first run: clocks for %s (zone %s)\n", strList.c_str(),
                    strZone.empty() ? "unknown" : strZone.c_str());
        return 0;
    }
    case SeedResult::Status::Failed: break;
    }
    std::fprintf(stderr, "quorvel-seed: %s\n", result.failure.Message().c_str());
    return 1;
}
