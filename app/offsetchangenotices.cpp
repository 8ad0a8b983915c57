/*
 * Compares each open clock's city with its record in the city file and puts up a notice when the
 * next offset change falls on that city's tomorrow. The set of changes already told is what lets
 * the check run repeatedly without repeating a notice.
 */
#include "app/offsetchangenotices.h"

#include "app/noticebar.h"
#include "moment/offsetchange.h"
#include "startup/workfolder.h"
#include "timemodel/clocklist.h"

// The clocks, folder and bar are held by reference, so they must outlive this object.
COffsetChangeNotices::COffsetChangeNotices(const ClockList& clocks, const WorkFolder& folder, CNoticeBar& bar,
                                           QObject* pParent)
    : QObject(pParent), m_clocks(clocks), m_folder(folder), m_bar(bar)
{
}

QString COffsetChangeNotices::NoticeKey(const std::string& strCity)
{
    return QStringLiteral("offset-change:") + QString::fromStdString(strCity);
}

void COffsetChangeNotices::Check(CLocalTime wall)
{
    const CLocalTime universal = UniversalOfWall(wall, m_clocks.BaseOffset());
    bool bRead = false;
    RecordList<CityRecord> cities;
    for (int i = 0; i < m_clocks.Count(); ++i) {
        const CClock& clock = m_clocks.At(i);
        if (!clock.bOpen)
            continue;
        // Read at the first open clock and shared by the rest of the pass; with no clock open the
        // file is not touched.
        if (!bRead) {
            cities = ReadCityRecords(m_folder.CityFile());
            bRead = true;
        }
        const CityRecord* pCity = nullptr;
        for (const CityRecord& rec : cities.records)
            if (CityName(rec) == clock.strCity) {
                pCity = &rec;
                break;
            }
        if (!pCity)
            continue;
        const std::optional<OffsetChange> change =
            NextOffsetChange(*pCity, universal, 2 * kSecondsPerDay);  // tomorrow's lies within it
        if (!change)
            continue;
        // Both dates are the city's own: a change at 02:00 tomorrow starts its day exactly one day
        // after today's midnight and passes, while one later today is skipped.
        const CLocalTime today = StartOfDay(CityTimeAt(*pCity, universal));
        if (StartOfDay(change->localBefore) != today + kSecondsPerDay)
            continue;
        const std::string told = clock.strCity + '|' + std::to_string(change->universal.Seconds());
        // A second clock of the same city, or a later check after the user closed the notice,
        // stops here.
        if (!m_told.insert(told).second)
            continue;
        m_bar.SetNotice(NoticeKey(clock.strCity),
                        QString::fromStdString(OffsetChangeText(*change, clock.strCity, m_clocks.Form())), {}, {});
    }
}
