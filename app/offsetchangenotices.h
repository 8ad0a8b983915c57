#pragma once

#include <set>
#include <string>

#include <QObject>

#include "timemodel/localtime.h"

class CNoticeBar;
class ClockList;
class WorkFolder;

// A coming change of an open clock's offset, told once in the notice bar on the day before it,
// by the clock city's date.
class COffsetChangeNotices : public QObject {
    Q_OBJECT
public:
    COffsetChangeNotices(const ClockList& clocks, const WorkFolder& folder, CNoticeBar& bar,
                         QObject* pParent = nullptr);

    // Looks at every open clock at the wall clock's reading; run at start-up and whenever the
    // offsets were recomputed, so at every full and half hour.
    void Check(CLocalTime wall);

    // The notice bar's key of a city's change.
    static QString NoticeKey(const std::string& strCity);

private:
    const ClockList& m_clocks;
    const WorkFolder& m_folder;
    CNoticeBar& m_bar;
    std::set<std::string> m_told;  // city and instant of every change told in this run
};
