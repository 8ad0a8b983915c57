#include "app/clocknotices.h"

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <memory>

#include <QPushButton>
#include <QThread>

#include "app/clockcommands.h"
#include "app/clockwindows.h"
#include "app/noticebar.h"
#include "citydialogs/updaterulesdlg.h"
#include "timemodel/clockrecord.h"
#include "timemodel/fieldtext.h"
#include "timemodel/rulerefresh.h"
#include "timemodel/zonerule.h"
#include "tools/seedclocks.h"

namespace {

const char* const kZoneLinks = "/usr/share/zoneinfo/tzdata.zi";

CClockNotices::ZoneSource& Source()
{
    static CClockNotices::ZoneSource source;
    return source;
}

QString Utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

CLocalTime StartOfDay(CLocalTime t)
{
    const CLocalTime::Fields f = t.ToFields();
    return CLocalTime::FromFields(f.nYear, f.nMonth, f.nDay);
}

std::optional<CityRecord> CityOfZone(const std::string& strZone)
{
    if (strZone.empty())
        return std::nullopt;
    const RecordList<CityRecord> cities = ReadCityRecords();
    if (!cities.opened)
        return std::nullopt;
    const CLocalTime now = CLocalTime::Now();
    return FindZoneCity(cities.records, strZone, ReadZoneLinks(kZoneLinks), &now);
}

}  // namespace

void CClockNotices::SetComputerZoneSource(ZoneSource source)
{
    Source() = std::move(source);
}

ComputerZone CClockNotices::CurrentComputerZone()
{
    if (Source())
        return Source()();
    ComputerZone zone;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm))
        zone.nEastSeconds = tm.tm_gmtoff;
    zone.strZone = MachineZoneName(std::getenv("TZ"));
    return zone;
}

CClockNotices::CClockNotices(ClockList& clocks, IClockWindows& windows, CNoticeBar& bar,
                             std::function<void()> runUpdateRules, QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_windows(windows), m_bar(bar), m_runUpdateRules(std::move(runUpdateRules))
{
}

CClockNotices::~CClockNotices()
{
    // The comparison only reads files; the program waits for it rather than cutting it off.
    if (m_pRulesCheck) {
        m_pRulesCheck->disconnect(this);
        m_pRulesCheck->wait();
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
    const ComputerZone computer = CurrentComputerZone();
    const std::int64_t nBaseEast = -m_clocks.BaseOffset().Seconds();
    if (nBase < 0 || nBaseEast == computer.nEastSeconds) {
        m_bar.RemoveNotice(kZoneNotice);
        m_dismissed.reset();
        return;
    }
    const std::string baseCity = FieldText(m_clocks.At(nBase).szCity);
    const std::string situation = computer.strZone + "|" + std::to_string(computer.nEastSeconds) + "|" + baseCity +
        "|" + std::to_string(nBaseEast);
    if (m_dismissed && *m_dismissed == situation)
        return;
    m_dismissed.reset();

    const QString computerText = Utf8(DescribeUtcOffset(computer.nEastSeconds)) +
        (computer.strZone.empty() ? QString() : QStringLiteral(" (%1)").arg(Utf8(computer.strZone)));
    QString text = tr("This computer's clock keeps %1, but the base clock, %2, is at %3: every clock "
                      "shows the wrong time.")
                       .arg(computerText, Utf8(baseCity), Utf8(DescribeUtcOffset(nBaseEast)));
    const QString city = ZoneCityName();
    const QString action = city.isEmpty() ? QString() : tr("Make %1 the Base Clock").arg(city);
    m_bar.SetNotice(
        kZoneNotice, text, action, [this] { UseComputerZoneCity(); }, [this, situation] { m_dismissed = situation; });
}

QString CClockNotices::ZoneCityName() const
{
    const std::optional<CityRecord> city = CityOfZone(CurrentComputerZone().strZone);
    return city ? Utf8(CityName(*city)) : QString();
}

int CClockNotices::ZoneCityClock()
{
    const std::optional<CityRecord> city = CityOfZone(CurrentComputerZone().strZone);
    if (!city)
        return -1;
    const int nOpen = m_clocks.FindOpenClock(CityName(*city));
    if (nOpen >= 0)
        return nOpen;
    const ClockOffset offset = ComputeClockOffset(*city, m_clocks.Context(CLocalTime::Now()));
    const int nClock = m_clocks.Append(MakeNewClockRecord(*city, offset));
    m_windows.OpenClockWindow(nClock);
    return nClock;
}

void CClockNotices::UseComputerZoneCity()
{
    const int nClock = ZoneCityClock();
    if (nClock < 0)
        return;
    if (nClock != m_clocks.FindBaseClock())
        ChangeBaseClock(m_clocks, nClock);
    CheckComputerZone();
}

void CClockNotices::CheckRules(bool bWait)
{
    const CLocalTime today = StartOfDay(CLocalTime::Now());
    RuleRefreshState state = ReadRuleRefreshState();
    if (state.checkedDay && *state.checkedDay == today)
        return;
    state.checkedDay = today;
    WriteRuleRefreshState(state);
    if (bWait) {
        if (ProgramMadeRulesOutOfDate(today))
            ShowRulesNotice();
        return;
    }
    if (m_pRulesCheck)
        return;
    auto pOutOfDate = std::make_shared<std::atomic<bool>>(false);
    m_pRulesCheck = QThread::create([pOutOfDate, today] { *pOutOfDate = ProgramMadeRulesOutOfDate(today); });
    connect(m_pRulesCheck, &QThread::finished, this, [this, pOutOfDate] {
        m_pRulesCheck->deleteLater();
        if (*pOutOfDate)
            ShowRulesNotice();
    });
    m_pRulesCheck->start(QThread::LowPriority);
}

void CClockNotices::ShowRulesNotice()
{
    m_bar.SetNotice(kRulesNotice,
                    tr("The zone data of this computer has newer daylight-saving rules for some "
                       "cities than the city database."),
                    tr("Update Daylight Saving Rules..."), [this] {
                        m_bar.RemoveNotice(kRulesNotice);
                        if (m_runUpdateRules)
                            m_runUpdateRules();
                    });
}
