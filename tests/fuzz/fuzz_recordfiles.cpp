// The three record files as start-up and the alarm check read them: cityinfo.dat, actvclks.dat
// and alarms.dat from the input, the clocks loaded, the alarms planned at a moment from the
// input, the clocks recomputed and the exit image made, which holds the open clocks and keeps the
// stored ones whose cities are missing.

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "alarms/alarmplan.h"
#include "tests/fuzz/fuzzfiles.h"
#include "timemodel/clocklist.h"
#include "timemodel/clockrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::string cityPath = qvfuzz::ScratchPath(kCityFileName);
    static const std::string clockPath = qvfuzz::ScratchPath(kClockFileName);
    static const std::string alarmPath = qvfuzz::ScratchPath(kAlarmFileName);
    FuzzedDataProvider input(pData, nSize);
    const CLocalTime now =
        CLocalTime::FromFields(input.ConsumeIntegralInRange(1970, 2100), input.ConsumeIntegralInRange(1, 12),
                               input.ConsumeIntegralInRange(1, 31), input.ConsumeIntegralInRange(0, 23),
                               input.ConsumeIntegralInRange(0, 59), input.ConsumeIntegralInRange(0, 59));
    // Whole records mostly, with a trailing piece now and then.
    const std::string cities = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 8 * 377 + 50));
    const std::string clocks = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 8 * 144 + 50));
    const std::string alarms = input.ConsumeRemainingBytesAsString();
    qvfuzz::WriteWholeFile(cityPath, cities);
    qvfuzz::WriteWholeFile(clockPath, clocks);
    qvfuzz::WriteWholeFile(alarmPath, alarms);

    ClockList list;
    std::size_t nOpened = 0;
    list.LoadOpenClocks(
        now,
        [&](int nClock) {
            if (nClock < 0 || nClock >= list.Count())
                __builtin_trap();
            ++nOpened;
            (void)ClockTitle(list.At(nClock));
        },
        clockPath, cityPath);
    AlarmScheduler scheduler(list, alarmPath, cityPath);
    scheduler.ScheduleAlarms(now);
    if (scheduler.Plan().timeNextEvent <= now)
        __builtin_trap();  // the plan always lies ahead
    if (auto text = scheduler.BeginEventIfDue(scheduler.Plan().timeNextEvent))
        scheduler.ScheduleAlarms(scheduler.Plan().timeNextEvent);
    (void)scheduler.BeginEventIfDue(now - 3600);  // the computer's clock set back
    list.RecomputeClockOffsets(now, cityPath);
    // The open clocks, and the stored ones whose cities are missing kept as they were: never more
    // than the file held.
    const std::string image = list.OpenClocksImage();
    if (image.size() % sizeof(ClockRecord) != 0 ||
        image.size() / sizeof(ClockRecord) > clocks.size() / sizeof(ClockRecord) ||
        image.size() / sizeof(ClockRecord) < nOpened)
        __builtin_trap();
    return 0;
}
