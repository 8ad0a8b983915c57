#!/usr/bin/env bash
# Fails when a program source outside the record codecs names a field of a CityRecord or an
# AlarmRecord: the rest of the program works on the typed values the codecs give (CityInfo,
# CityRule, CAlarm). The codecs are timemodel/citydb.* and alarms/alarmfile.*; timemodel/clockrecord.*
# is ClockRecord's, whose city and country fields share their names. Tests and tools may build
# records field by field. A build folder (one holding CMakeCache.txt) is not a source.
#
# Most field names belong to those records alone and count after any `.` or `->`. The ones a typed
# value also has (CAlarm's nMonth, a settings struct's nEndHour) count only on an expression the
# program names a record by: rec, record, pRec, records[i].
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

own='szFacts|szEvent|szMessage|nZoneHours|nZoneMinutes|nEarlierLater|nDstKind|nBeginAmPm|nBeginWeekOrDay'
own+='|nBeginWeekday|nBeginMonth|nEndAmPm|nEndWeekOrDay|nEndWeekday|nEndMonth|nDstHours|nFrequency'
own+='|nStatus|bRemote'
shared='nBeginHour|nEndHour|nMonth|nDay|nHour|bPm|nMinute|nAdvance'
receiver='\b(rec|record|pRec|[A-Za-z_]*[rR]ecords?\[[^]]*\])'
pattern="(\.|->)($own)\b|$receiver(\.|->)($shared)\b|\b(CityRecord|AlarmRecord)::|offsetof\((CityRecord|AlarmRecord)\b"
# szCity and szCountry are ClockRecord's too: outside the three codecs any access counts.
names='|(\.|->)(szCity|szCountry)\b'

status=0
while IFS= read -r -d '' file; do
  file=${file#./}
  case $file in
  timemodel/citydb.cpp | timemodel/citydb.h | alarms/alarmfile.cpp | alarms/alarmfile.h) continue ;;
  esac
  extra=$names
  case $file in timemodel/clockrecord.cpp | timemodel/clockrecord.h) extra= ;; esac
  while IFS=: read -r line text; do
    echo "$file:$line: names a record field outside its codec: ${text#"${text%%[![:space:]]*}"}" >&2
    status=1
  done < <(grep -nE "$pattern$extra" "$file" || true)
done < <(find . \( -path ./tests -o -path ./tools -o -path './.*' -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
exit $status
