#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/appservices.h"
#include "startup/workfolder.h"
#include "timemodel/localtime.h"
#include "timemodel/rulerefresh.h"

class CNoticeBar;
class ClockList;
class IClockWindows;
class QProcess;
class QThread;

// The notices of the main window: the computer's zone against the base clock (at start-up and
// every half hour) and, once a day at start-up, rules of the program's own making that the zone
// data has overtaken.
class CClockNotices : public QObject {
    Q_OBJECT
public:
    CClockNotices(ClockList& clocks, const WorkFolder& folder, IClockWindows& windows, CNoticeBar& bar,
                  std::function<void()> runUpdateRules, QObject* pParent = nullptr);
    ~CClockNotices() override;

    // The start-up checks; the rules comparison runs in the background unless bWait.
    void Start(bool bWait = false);
    // Compares the computer's offset with the base clock's and shows, replaces or removes the
    // notice. Run at start-up and whenever the clock offsets were recomputed or the base changed
    // (the main frame's offsetsRecomputed), so at every full and half hour.
    void CheckComputerZone();
    // Makes the clock of the computer's zone's city the base clock, opening it first if needed.
    void UseComputerZoneCity();
    // The quiet rules comparison, at most once a day (the day is kept in dstrules.txt).
    void CheckRules(bool bWait);

    // The background comparison runs in a short-lived copy of the program, started as
    // `PROGRAM --compare-rules DAY FOLDER` (DAY in seconds, FOLDER the working folder), so the zone data it reads is given back when
    // it ends: exit status 0 when up to date, kRulesOutOfDateStatus when rules of the program's own
    // making are out of date. The program is this one's own file unless a test names another;
    // when it can't be started the comparison runs in a thread instead.
    static constexpr const char* kCompareRulesOption = "--compare-rules";
    static constexpr int kRulesOutOfDateStatus = 3;
    static int CompareRulesMain(const char* pDay, const char* pFolder);

    // The computer's zone now: the services' source, or the system's.
    static EastComputerZone CurrentComputerZone();

    static inline const QString kZoneNotice = QStringLiteral("computer-zone");
    static inline const QString kRulesNotice = QStringLiteral("rules");
    static inline const QString kRuleStateNotice = QStringLiteral("rule-state");

private:
    // What tells one cityinfo.dat from another: a rules update renames a new file into place.
    struct CityFileStamp {
        std::int64_t nInode = -1;
        std::int64_t nSize = -1;
        std::int64_t nModified = -1;  // nanoseconds
        bool operator==(const CityFileStamp&) const = default;
    };
    CityFileStamp StampOfCityFile() const;

    void ShowRulesNotice();
    // Writes dstrules.txt; the first failure of a run is told (a read-only file stays so).
    void WriteRuleState(const RuleRefreshState& state);
    void CheckRulesInThread(CLocalTime today);
    // The clock index of the zone city's open clock, opening one when needed; -1 when the city
    // database has no city for the computer's zone.
    int ZoneCityClock();
    QString ZoneCityName() const;

    ClockList& m_clocks;
    const WorkFolder& m_folder;
    IClockWindows& m_windows;
    CNoticeBar& m_bar;
    std::function<void()> m_runUpdateRules;
    // The situation the user closed the notice on: computer zone and base clock.
    std::optional<std::string> m_dismissed;
    QPointer<QThread> m_pRulesCheck;
    QPointer<QProcess> m_pRulesProcess;
    bool m_bRuleStateFailureTold = false;
};
