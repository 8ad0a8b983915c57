// writepathdriver <path> <folder> [data folder]: one of the program's writes, made through the
// same model calls the windows make, on the files of <folder>, and nothing else. For the write
// sweep (test_writesweep.sh), which runs it under strace and fails or kills it at each file
// operation. Exit status 0: the write was done; 1: the program's code reported a failure (its
// message on stderr); 2: wrong arguments or a fixture the path can't work on.
//
// Paths: prepare (the sweep's fixture: first start, three alarms, settings and rules state),
// cleanup (what a start does to temporary files left behind), and the writes listed in kPaths.
// The time is fixed, so every run writes the same bytes.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarmbook.h"
#include "meeting/invitation.h"
#include "settings/settings.h"
#include "startup/autostart.h"
#include "startup/seedclocks.h"
#include "startup/workfolder.h"
#include "timemodel/citydatabase.h"
#include "timemodel/clock.h"
#include "timemodel/clocklist.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/writeall.h"

namespace {

const CLocalTime kNow = CLocalTime::FromFields(2027, 1, 4, 9, 30);
constexpr const char* kZone = "Europe/London";
constexpr const char* kDesktopId = "org.quorvel.Quorvel";

struct Context {
    WorkFolder folder;
    std::string strData;
};

int Failed(const FileResult& failure)
{
    std::fprintf(stderr, "writepathdriver: %s\n", failure.Message().c_str());
    return 1;
}

int Unusable(const std::string& strWhy)
{
    std::fprintf(stderr, "writepathdriver: fixture: %s\n", strWhy.c_str());
    return 2;
}

// The first start on a folder that is not there yet, as main's start prepares it.
int FirstStart(const Context& ctx)
{
    const WorkFolderResult prepared = PrepareWorkFolder(ctx.folder.Folder(), ctx.strData, kZone, kNow,
                                                        ReadZoneLinks("/usr/share/zoneinfo/tzdata.zi"));
    if (prepared.status == WorkFolderResult::Status::Failed)
        return Failed(prepared.folder);
    if (!prepared.problems.empty())
        return Failed(prepared.problems.front());
    if (prepared.seed.status == SeedResult::Status::Failed)
        return Failed(prepared.seed.failure);
    return 0;
}

CAlarm SampleAlarm(const char* pEvent, int nHour)
{
    CAlarm alarm;
    alarm.strEvent = pEvent;
    alarm.strCity = "Tokyo";
    alarm.strCountry = "Japan";
    alarm.nHour = nHour;
    alarm.nMinute = 15;
    alarm.strMessage = "Call\r\nthe office";
    alarm.location = AlarmLocation::Remote;
    return alarm;
}

int Prepare(const Context& ctx)
{
    if (const int nFirst = FirstStart(ctx); nFirst != 0)
        return nFirst;
    AlarmBook book;
    if (const AlarmFileRead opened = book.Open(ctx.folder.AlarmFile()); !opened.opened || !opened.read)
        return Failed(opened.opened ? opened.read : opened.opened);
    for (const CAlarm& alarm : {SampleAlarm("Standup", 9), SampleAlarm("Review", 2), SampleAlarm("Backup", 11)})
        if (const AlarmWrite added = book.Append(alarm); !added.written)
            return Failed(added.written);
    book.Close();
    SettingsStore settings(ctx.folder.SettingsFile());
    settings.Load(kNow);
    settings.SetLastExit(kNow.Seconds());
    settings.SetDefaultWorkingHours(WorkingHours{8, 16});
    if (const FileResult saved = settings.Save(); !saved)
        return Failed(saved);
    RuleRefreshState state;
    state.checkedDay = StartOfDay(kNow);
    if (const FileResult written = WriteRuleRefreshState(state, ctx.folder.RuleStateFile()); !written)
        return Failed(written);
    return 0;
}

// The clocks as a start loads them, one more opened when the city list could be read, saved as
// the exit and the autosave save them. A start that could not read the files has told so, and its
// save keeps actvclks.dat.
int SaveClocks(const Context& ctx)
{
    ClockList clocks;
    const ClockList::LoadResult loaded = clocks.LoadOpenClocks(kNow, {}, ctx.folder.ClockFile(), ctx.folder.CityFile());
    FileResult told;
    if (loaded.bClockFileFailed || loaded.bClockFileCut)
        told = loaded.clockFile;
    else if (loaded.bCityFileFailed)
        told = loaded.cityFile;
    const CitiesRead cities = ReadCities(ctx.folder.CityFile());
    if (!cities.read && told)
        told = cities.read;
    for (const CityInfo& city : cities.cities)
        if (city.strName == "Paris")
            clocks.Append(MakeNewClock(city.strName, city.strCountry, ComputeClockOffset(city, clocks.Context(kNow))));
    const ClockList::SaveResult saved = clocks.SaveOpenClocks(ctx.folder.ClockFile());
    if (saved.status == ClockList::SaveResult::Status::Failed)
        return Failed(saved.written);
    if (!told)
        return Failed(told);
    return saved.status == ClockList::SaveResult::Status::Saved ? 0 : Unusable("actvclks.dat kept");
}

// The City List Maintenance dialog's Save (modify or add) and Delete.
int WithCities(const Context& ctx, const std::function<int(CityDatabase&)>& change)
{
    CityDatabase db(ctx.folder.CityFile());
    db.Open();
    const int nResult = change(db);
    db.Close();
    return nResult;
}

int AddCity(const Context& ctx)
{
    return WithCities(ctx, [](CityDatabase& db) {
        CityInfo city = MakeNewCity();
        city.strName = "Ushuaia";
        city.strCountry = "Argentina";
        city.offset = CityOffset{3, 0, false};
        const CityDatabase::Added added = db.Add(city);
        return added.written ? 0 : Failed(added.written);
    });
}

int ModifyCity(const Context& ctx)
{
    return WithCities(ctx, [](CityDatabase& db) {
        const CityRead read = db.Read(1);
        if (read.read.Failed())
            return Failed(read.read.Failure());
        if (!read.read.Got())
            return Failed(!db.ReadFailure() ? db.ReadFailure() : db.OpenFailure());
        CityInfo city = read.city;
        city.strCountry += " (edited)";
        city.offset.nMinutes = 30;
        const FileResult written = db.Modify(1, city);
        return written ? 0 : Failed(written);
    });
}

int DeleteCity(const Context& ctx)
{
    return WithCities(ctx, [](CityDatabase& db) {
        const FileReplaced deleted = db.Delete(1);
        if (!deleted.written)
            return Failed(deleted.written);
        return deleted.reopened ? 0 : Failed(deleted.reopened);
    });
}

// Update Rules as its dialog writes the chosen changes: cityinfo.dat whole, then the rules state.
int UpdateCityRules(const Context& ctx)
{
    CityFile file;
    if (const FileResult opened = file.Open(ctx.folder.CityFile(), RecordFile::Mode::ReadWrite); !opened)
        return Failed(opened);
    RuleChange change;
    change.nIndex = 2;
    if (const RecordRead read = file.ReadAt(change.nIndex, change.oldRecord); !read.Got())
        return read.Failed() ? Failed(read.Failure()) : Unusable("no third city");
    CityRule rule = CityRuleOf(change.oldRecord);
    rule.offset.nMinutes = (rule.offset.nMinutes + 15) % 60;
    change.newRecord = EncodeCityRule(rule, change.oldRecord);
    const RuleWriteResult written = WriteRuleChanges(file, {change});
    file.Close();
    if (!written.written)
        return Failed(written.written);
    RuleRefreshState state = ReadRuleRefreshState(ctx.folder.RuleStateFile());
    state.madeFor.push_back(StartOfDay(kNow));
    if (const FileResult noted = WriteRuleRefreshState(state, ctx.folder.RuleStateFile()); !noted)
        return Failed(noted);
    return written.reopened ? 0 : Failed(written.reopened);
}

// The notice of out-of-date rules remembering the zone data it told of.
int WriteRulesState(const Context& ctx)
{
    RuleRefreshState state = ReadRuleRefreshState(ctx.folder.RuleStateFile());
    state.toldZoneData = "2099z";
    const FileResult written = WriteRuleRefreshState(state, ctx.folder.RuleStateFile());
    return written ? 0 : Failed(written);
}

// The Alarms dialog: opened on alarms.dat, one Save or Delete, closed.
int WithAlarms(const Context& ctx, const std::function<int(AlarmBook&)>& change)
{
    AlarmBook book;
    const AlarmFileRead opened = book.Open(ctx.folder.AlarmFile());
    if (!opened.opened)
        return Failed(opened.opened);
    if (!opened.read)
        return Failed(opened.read);
    int nResult = change(book);
    if (const FileResult flushed = book.Flush(); !flushed && nResult == 0)
        nResult = Failed(flushed);
    book.Close();
    return nResult;
}

int AddAlarm(const Context& ctx)
{
    return WithAlarms(ctx, [](AlarmBook& book) {
        const AlarmWrite added = book.Append(SampleAlarm("Dentist", 4));
        return added.written ? 0 : Failed(added.written);
    });
}

int ModifyAlarm(const Context& ctx)
{
    return WithAlarms(ctx, [](AlarmBook& book) {
        const AlarmRead read = book.ReadAt(1);
        if (read.Failed())
            return Failed(read.Failure());
        if (!read.Got())
            return Unusable("no second alarm");
        CAlarm alarm = read.Value().Value();
        alarm.strEvent = "Code review";
        alarm.nMinute = 45;
        const AlarmWrite written = book.Rewrite(1, alarm, read.Value());
        return written.written ? 0 : Failed(written.written);
    });
}

int DeleteAlarm(const Context& ctx)
{
    return WithAlarms(ctx, [](AlarmBook& book) {
        const AlarmRemoval removed = book.Delete(0);
        if (!removed.written)
            return Failed(removed.written);
        return removed.reopened ? 0 : Failed(removed.reopened);
    });
}

// The exit's save of the settings.
int SaveSettings(const Context& ctx)
{
    SettingsStore settings(ctx.folder.SettingsFile());
    const SettingsLoadResult loaded = settings.Load(kNow);
    settings.SetTwentyFourHourClock(!settings.TwentyFourHourClock());
    settings.SetLastExit(kNow.Seconds() + 3600);
    // A file that could not be read is refused here, and said so.
    if (const FileResult saved = settings.Save(); !saved)
        return Failed(saved);
    return loaded.status == SettingsLoadResult::Status::Loaded ? 0 : Unusable(loaded.strMessage);
}

std::string AutostartEntry(const Context& ctx)
{
    return AutostartEntryPath(ctx.folder.Folder() + "/../config", kDesktopId);
}

// Start at login on, then off, as its menu item writes them, in a configuration folder beside the
// working folder.
int StartAtLoginOn(const Context& ctx)
{
    const FileResult written = WriteAutostartEntry(AutostartEntry(ctx), "/usr/bin/quorvel");
    return written ? 0 : Failed(written);
}

int StartAtLoginOff(const Context& ctx)
{
    const FileResult removed = RemoveAutostartEntry(AutostartEntry(ctx));
    return removed ? 0 : Failed(removed);
}

// The Meeting Planner's invitation, saved to a folder beside the working folder.
int SaveInvitationFile(const Context& ctx)
{
    Invitation invitation;
    invitation.strUid = "sweep@quorvel";
    invitation.nStamp = kNow.Seconds();
    invitation.nStart = kNow.Seconds() + 86400;
    invitation.strSummary = "Planning";
    invitation.strDescription = "London 09:00\nTokyo 18:00";
    const FileResult saved = SaveInvitation(invitation, ctx.folder.Folder() + "/../export/meeting.ics");
    return saved ? 0 : Failed(saved);
}

// What a start removes: the working folder's temporary files (main) and the autostart entry's
// (the Start at Login item).
int Cleanup(const Context& ctx)
{
    std::vector<std::string> removed = RemoveStrayTempFiles(ctx.folder.Folder());
    const std::vector<std::string> entry = RemoveStrayTempFilesOf(AutostartEntry(ctx));
    removed.insert(removed.end(), entry.begin(), entry.end());
    for (const std::string& name : removed)
        std::printf("removed %s\n", name.c_str());
    return 0;
}

struct PathRow {
    const char* pName;
    int (*run)(const Context&);
};

constexpr PathRow kPaths[] = {
    {"first-start", FirstStart},
    {"clocks-save", SaveClocks},
    {"city-add", AddCity},
    {"city-create", AddCity},  // on a folder without cityinfo.dat
    {"city-modify", ModifyCity},
    {"city-delete", DeleteCity},
    {"city-rules", UpdateCityRules},
    {"rules-state", WriteRulesState},
    {"alarm-add", AddAlarm},
    {"alarm-modify", ModifyAlarm},
    {"alarm-delete", DeleteAlarm},
    {"settings-save", SaveSettings},
    {"login-on", StartAtLoginOn},
    {"login-off", StartAtLoginOff},
    {"invitation", SaveInvitationFile},
    {"prepare", Prepare},
    {"cleanup", Cleanup},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const PathRow& row : kPaths)
            if (row.run != Prepare && row.run != Cleanup)
                std::printf("%s\n", row.pName);
        return 0;
    }
    if (argc < 3 || argc > 4)
        return Unusable("usage: writepathdriver <path> <folder> [data folder] | --list");
    const Context ctx{WorkFolder(argv[2]), argc == 4 ? argv[3] : ""};
    for (const PathRow& row : kPaths)
        if (std::string_view(argv[1]) == row.pName)
            return row.run(ctx);
    return Unusable(std::string("no path named ") + argv[1]);
}
