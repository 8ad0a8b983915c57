// qv-perf-clocks <working folder> <city>...: the open clocks of the performance fixture. Writes
// <working folder>/actvclks.dat with one open clock for each named city of
// <working folder>/cityinfo.dat, the first as the base clock, offsets as a start-up now would
// judge them. Replaces any actvclks.dat there: meant for a throw-away folder.

#include <cstdio>
#include <fstream>
#include <string>

#include "startup/workfolder.h"
#include "timemodel/citydb.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"
#include "timemodel/localtime.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <working folder> <city>...\n", argv[0]);
        return 2;
    }
    const WorkFolder folder(argv[1]);
    const auto list = ReadCityRecords(folder.CityFile());
    if (!list.read) {
        std::fprintf(stderr, "qv-perf-clocks: %s\n", list.read.Message().c_str());
        return 1;
    }
    TimeContext ctx;
    ctx.now = CLocalTime::Now();
    ClockList clocks;
    for (int i = 2; i < argc; ++i) {
        const CityRecord* pFound = nullptr;
        for (const CityRecord& rec : list.records)
            if (FieldEquals(rec.szCity, argv[i])) {
                pFound = &rec;
                break;
            }
        if (!pFound) {
            std::fprintf(stderr, "qv-perf-clocks: no city \"%s\" in %s\n", argv[i], kCityFileName);
            return 1;
        }
        CClock clock = MakeNewClock(*pFound, ComputeClockOffset(*pFound, ctx));
        clock.bBase = i == 2;
        clocks.Append(clock);
    }
    const std::string strPath = folder.ClockFile();
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    const std::string image = clocks.OpenClocksImage();
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "qv-perf-clocks: cannot write %s\n", strPath.c_str());
        return 1;
    }
    return 0;
}
