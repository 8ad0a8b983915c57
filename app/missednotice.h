#pragma once

#include <QString>

class CNoticeBar;
class ClockList;
class SettingsStore;
class WorkFolder;

// The notice bar's key of the line that tells the missed alarms.
inline const QString kMissedAlarmsNotice = QStringLiteral("missed-alarms");

// At start-up: the alarms that fell due since the last exit the settings recorded, and the
// snoozes that ran out meanwhile, told in one line of the notice bar. The snoozes that ran out
// are taken from the settings, so they neither ring nor are told again. A first start (no exit
// recorded) and a clock set back tell nothing.
void TellMissedAlarms(SettingsStore& settings, const WorkFolder& folder, const ClockList& clocks,
                      CNoticeBar& noticeBar);
