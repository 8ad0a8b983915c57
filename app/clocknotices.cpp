/*
 * Raises notices in the bar when the computer's zone disagrees with the base clock or the zone
 * rules are out of date. The zone check compares offsets, and its button leads through
 * UseComputerZoneCity back to the same check. The rules check remembers its day in the state file
 * and, unless told to wait, runs in a second copy of the program that answers by its exit status;
 * a thread stands in when the copy can't start or the city file changed meanwhile. Handlers
 * connected to this object set the notices, not the comparison itself.
 */
#include "app/clocknotices.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include "app/clockcommands.h"
#include "app/clockwindows.h"
#include "app/noticebar.h"
#include "citydialogs/cityfacts.h"
#include "citydialogs/updaterulesdlg.h"
#include "resources/appresources.h"
#include "startup/seedclocks.h"
#include "timemodel/clocklist.h"
#include "timemodel/fieldtext.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/zonerule.h"

namespace {

// Tells which zone names are links to others, so that a computer set to an alias can be matched to
// a city.
const char* const kZoneLinks = "/usr/share/zoneinfo/tzdata.zi";

// Nothing when no city of the file fits the zone, or when the file could not be read whole
// (failure then says why: a city past the failed read may have fitted).
std::optional<CityRecord> CityOfZone(const std::string& strZone, const std::string& strCityPath,
                                     FileResult* pFailure = nullptr)
{
    if (strZone.empty())
        return std::nullopt;
    const RecordList<CityRecord> cities = ReadCityRecords(strCityPath);
    if (!cities.read) {
        if (pFailure)
            *pFailure = cities.read;
        return std::nullopt;
    }
    const CLocalTime now = CLocalTime::Now();
    return FindZoneCity(cities.records, strZone, ReadZoneLinks(kZoneLinks), &now);
}

}  // namespace

EastComputerZone CClockNotices::CurrentComputerZone()
{
    if (const auto source = AppServices().computerZone)
        return source();
    EastComputerZone zone;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // tm_gmtoff counts seconds east of UTC, 3600 for UTC+1. If the call fails, the zone keeps its
    // default offset.
    if (localtime_r(&now, &tm))
        zone.nEastSeconds = tm.tm_gmtoff;
    zone.strZone = MachineZoneName(std::getenv("TZ"));
    return zone;
}

CClockNotices::CClockNotices(ClockList& clocks, const WorkFolder& folder, IClockWindows& windows, CNoticeBar& bar,
                             std::function<void()> runUpdateRules, QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_folder(folder), m_windows(windows), m_bar(bar),
      m_runUpdateRules(std::move(runUpdateRules))
{
}

CClockNotices::~CClockNotices()
{
    // The comparison only reads files; the program waits for it rather than cutting it off.
    if (m_pRulesProcess) {
        // Disconnected first: waitForFinished could otherwise deliver finished, whose handler may
        // start a thread or set a notice in the middle of the destruction.
        m_pRulesProcess->disconnect(this);
        m_pRulesProcess->kill();
        m_pRulesProcess->waitForFinished();
    }
    if (m_pRulesCheck) {
        m_pRulesCheck->disconnect(this);
        m_pRulesCheck->wait();
        // The handler that would have called deleteLater is disconnected, so the thread is deleted
        // here, after it has ended.
        delete m_pRulesCheck.data();
    }
}

void CClockNotices::Start(bool bWait)
{
    CheckComputerZone();
    CheckRules(bWait);
}

void CClockNotices::CheckComputerZone()
{
    const int nBase = m_clocks.FindBaseClock();
    const EastComputerZone computer = CurrentComputerZone();
    // BaseOffset counts west as positive and the computer's offset counts east, hence the sign: a
    // base clock at UTC-5 has 18000 and gives -18000.
    const std::int64_t nBaseEast = -m_clocks.BaseOffset().Seconds();
    // Agreement also forgets the dismissal, so the same mismatch is told again if it comes back.
    if (nBase < 0 || nBaseEast == computer.nEastSeconds) {
        m_bar.RemoveNotice(kZoneNotice);
        m_dismissed.reset();
        return;
    }
    const std::string baseCity = m_clocks.At(nBase).strCity;
    // Names one mismatch, such as Europe/Paris|3600|London|0. A dismissal silences only this exact
    // text; another zone, offset or base city makes a new one, and the notice returns.
    const std::string situation = computer.strZone + "|" + std::to_string(computer.nEastSeconds) + "|" + baseCity +
        "|" + std::to_string(nBaseEast);
    if (m_dismissed && *m_dismissed == situation)
        return;
    m_dismissed.reset();

    const QString computerOffset = QString::fromStdString(DescribeUtcOffset(computer.nEastSeconds));
    const QString computerText = computer.strZone.empty()
        ? computerOffset
        : QString::fromUtf8(kComputerZoneNamed).arg(computerOffset, QString::fromStdString(computer.strZone));
    const QString text =
        QString::fromUtf8(kComputerZoneNotice)
            .arg(computerText, QString::fromStdString(baseCity), QString::fromStdString(DescribeUtcOffset(nBaseEast)));
    const QString city = ZoneCityName();
    const QString action = city.isEmpty() ? QString() : QString::fromUtf8(kMakeBaseClock).arg(city);
    m_bar.SetNotice(
        kZoneNotice, text, action, [this] { UseComputerZoneCity(); }, [this, situation] { m_dismissed = situation; });
}

QString CClockNotices::ZoneCityName() const
{
    const std::optional<CityRecord> city = CityOfZone(CurrentComputerZone().strZone, m_folder.CityFile());
    return city ? QString::fromStdString(CityName(*city)) : QString();
}

int CClockNotices::ZoneCityClock()
{
    // CityOfZone writes to it only when the read failed. Left alone it tests as true, which tells
    // a zone without a city from a file that couldn't be read.
    FileResult failure;
    const std::optional<CityRecord> city = CityOfZone(CurrentComputerZone().strZone, m_folder.CityFile(), &failure);
    if (!failure) {
        ShowCityFileFailure(m_windows.MainWindow(), true, m_folder.Shown(failure));
        return -1;
    }
    if (!city)
        return -1;
    const int nOpen = m_clocks.FindOpenClock(CityName(*city));
    if (nOpen >= 0)
        return nOpen;
    const WestOffset offset = ComputeClockOffset(*city, m_clocks.Context(CLocalTime::Now()));
    // The list's listeners open its window.
    return m_clocks.Append(MakeNewClock(*city, offset));
}

// A newly opened clock stays even if the user then declines to make it the base clock. The check
// at the end removes the notice once the offsets agree.
void CClockNotices::UseComputerZoneCity()
{
    const int nClock = ZoneCityClock();
    if (nClock < 0)
        return;
    // The list tells the clock windows of the new base; every one of them repaints.
    if (nClock != m_clocks.FindBaseClock())
        ChangeBaseClock(m_clocks, nClock);
    CheckComputerZone();
}

CClockNotices::CityFileStamp CClockNotices::StampOfCityFile() const
{
    struct stat st {};
    // A failed stat gives the default stamp, so a file missing both times counts as unchanged.
    if (::stat(m_folder.CityFile().c_str(), &st) != 0)
        return {};
    return {static_cast<std::int64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void CClockNotices::CheckRules(bool bWait)
{
    const CLocalTime today = StartOfDay(CLocalTime::Now());
    RuleRefreshState state = ReadRuleRefreshState(m_folder.RuleStateFile());
    if (state.checkedDay && *state.checkedDay == today)
        return;
    // Recorded before the comparison starts, so a run that fails or is cut short isn't repeated
    // the same day.
    state.checkedDay = today;
    WriteRuleState(state);
    if (bWait) {
        if (ProgramMadeRulesOutOfDate(m_folder, today))
            ShowRulesNotice();
        return;
    }
    if (m_pRulesCheck || m_pRulesProcess)
        return;
    auto* pProcess = new QProcess(this);
    m_pRulesProcess = pProcess;
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    // Like the thread it replaces, it yields to the program's own start-up and to the desktop.
    pProcess->setChildProcessModifier([] {
        // A copy left at its usual priority still compares, only less politely.
        [[maybe_unused]] const int nPriority = ::nice(19);
    });
    // The copy reads cityinfo.dat as it is now; an update of the rules meanwhile makes its answer
    // stale, and the comparison is made again here.
    const CityFileStamp stamp = StampOfCityFile();
    // The stamp dates from before the start, so a change at any moment of the run shows when the
    // copy has finished.
    connect(pProcess, &QProcess::finished, this,
            [this, pProcess, stamp, today](int nStatus, QProcess::ExitStatus exit) {
                pProcess->deleteLater();
                if (StampOfCityFile() != stamp) {
                    m_pRulesProcess = nullptr;
                    CheckRulesInThread(today);
                    return;
                }
                // The status means something only after a normal exit, so a crashed copy raises no
                // notice.
                if (exit == QProcess::NormalExit && nStatus == kRulesOutOfDateStatus)
                    ShowRulesNotice();
            });
    connect(pProcess, &QProcess::errorOccurred, this, [this, pProcess, today](QProcess::ProcessError error) {
        // QProcess emits finished after a crash but not after a failed start, so only the latter
        // needs the fallback here.
        if (error != QProcess::FailedToStart)
            return;
        pProcess->deleteLater();
        CheckRulesInThread(today);
    });
    // The program that runs now, even when an update has put another one at its path since.
    const QString named = AppServices().rulesCheckProgram;
    const QString program = !named.isEmpty()                  ? named
        : QFileInfo::exists(QStringLiteral("/proc/self/exe")) ? QStringLiteral("/proc/self/exe")
                                                              : QCoreApplication::applicationFilePath();
    // Started after both handlers are connected, so an early failure isn't missed. The day and the
    // folder are in the forms that CompareRulesMain takes.
    pProcess->start(program,
                    {QString::fromLatin1(kCompareRulesOption), QString::number(today.Seconds()),
                     QFile::decodeName(m_folder.Folder().c_str())});
}

void CClockNotices::CheckRulesInThread(CLocalTime today)
{
    if (m_pRulesCheck)
        return;
    // The thread works on copies and shares only this flag, which lives as long as either side
    // holds it. The object itself is touched in the finished handler, on its own thread.
    auto pOutOfDate = std::make_shared<std::atomic<bool>>(false);
    m_pRulesCheck = QThread::create(
        [pOutOfDate, folder = m_folder, today] { *pOutOfDate = ProgramMadeRulesOutOfDate(folder, today); });
    connect(m_pRulesCheck, &QThread::finished, this, [this, pOutOfDate] {
        m_pRulesCheck->deleteLater();
        if (*pOutOfDate)
            ShowRulesNotice();
    });
    m_pRulesCheck->start(QThread::LowPriority);
}

int CClockNotices::CompareRulesMain(const char* pDay, const char* pFolder)
{
    char* pEnd = nullptr;
    errno = 0;
    const long long nDay = std::strtoll(pDay, &pEnd, 10);
    // Rejects an empty string, trailing text as in 12x, and values out of range. strtoll reports
    // the last through errno, which is why it is cleared first.
    if (errno != 0 || pEnd == pDay || *pEnd != '\0')
        return 2;
    return ProgramMadeRulesOutOfDate(WorkFolder(pFolder), CLocalTime(nDay)) ? kRulesOutOfDateStatus : 0;
}

void CClockNotices::ShowRulesNotice()
{
    // Rules no yearly rule can follow exactly are told of once for this release of the zone data.
    if (const std::string zoneData = ReadZoneDataVersion(kZoneDataVersionFile); !zoneData.empty()) {
        // Read afresh from the file, so that writing it back doesn't lose the day CheckRules
        // recorded.
        RuleRefreshState state = ReadRuleRefreshState(m_folder.RuleStateFile());
        if (state.toldZoneData != zoneData) {
            state.toldZoneData = zoneData;
            WriteRuleState(state);
        }
    }
    m_bar.SetNotice(kRulesNotice, QString::fromUtf8(kRulesOutOfDateNotice), QString::fromUtf8(kRulesNoticeAction),
                    [this] {
                        m_bar.RemoveNotice(kRulesNotice);
                        if (m_runUpdateRules)
                            m_runUpdateRules();
                    });
}

void CClockNotices::WriteRuleState(const RuleRefreshState& state)
{
    const FileResult written = WriteRuleRefreshState(state, m_folder.RuleStateFile());
    // One notice in the life of this object; later failures stay silent.
    if (written || m_bRuleStateFailureTold)
        return;
    m_bRuleStateFailureTold = true;
    m_bar.SetNotice(
        kRuleStateNotice,
        QString::fromUtf8(kRuleStateNotWrittenNotice).arg(QString::fromStdString(m_folder.Shown(written).Message())),
        QString(), {});
}
