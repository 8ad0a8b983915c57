#!/usr/bin/env bash
# tools/checkrecordfields.sh on a small tree of its own: the codecs, the typed values' members of
# the same names and the tests pass; each way of reaching into a city or alarm record elsewhere
# fails and is named.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/checkrecordfields.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

lawful() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{timemodel,alarms,alarmdialogs,settings,tests/timemodel,tools,build/timemodel}
  printf 'int H(const CityRecord& rec) { return rec.nZoneHours + rec.nDstHours; }\n' >"$tree/timemodel/citydb.cpp"
  printf 'struct CityRecord { char szCity[26]; char szFacts[300]; };\n' >"$tree/timemodel/citydb.h"
  printf 'void D(CAlarm& a, const AlarmRecord& rec) { a.nMonth = rec.nMonth; }\n' >"$tree/alarms/alarmfile.cpp"
  printf 'inline bool R(const AlarmRecord& rec) { return rec.bRemote != 0; }\n' >"$tree/alarms/alarmfile.h"
  printf 'void C(ClockInfo& c, const ClockRecord& rec) { c.strCity = FieldText(rec.szCity); }\n' \
    >"$tree/timemodel/clockrecord.cpp"
  printf 'void S(CAlarm& alarm) { alarm.nMonth = 3; alarm.bPm = true; alarm.nAdvance = 5; }\n' \
    >"$tree/alarmdialogs/alarmsdlg.cpp"
  printf 'bool V(Hours hours) { return hours.nEndHour <= 24 && f.nHour < 12 && rule.begin.nMonth > 0; }\n' \
    >"$tree/settings/settings.cpp"
  printf 'int Z(CityRecord rec) { rec.nDstKind = 1; return rec.szCity[0]; }\n' >"$tree/tests/timemodel/fixture.cpp"
  printf 'int T(CityRecord rec) { return rec.nEarlierLater; }\n' >"$tree/tools/tool.cpp"
  touch "$tree/build/CMakeCache.txt"
  printf 'int B(CityRecord rec) { return rec.nZoneMinutes; }\n' >"$tree/build/timemodel/citydb.h"
  printf '// 0, or -nDstHours while the rule is in effect; the key is szCity.\n' >"$tree/timemodel/dstrule.h"
}

lawful
if ! out=$("$script" "$tree" 2>&1); then
  echo "FAIL: a lawful tree fails: $out"
  status=1
fi

# file | line added to it
while IFS='|' read -r file line; do
  lawful
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  if out=$("$script" "$tree" 2>&1) || [[ $out != *"$file:"*"${line#"${line%%[![:space:]]*}"}"* ]]; then
    echo "FAIL: $file with $line: expected it named, got \"$out\""
    status=1
  fi
done <<'EOF_CASES'
timemodel/dstrule.cpp|    if (rec.nDstKind == DstNotObserved)
timemodel/localtime.cpp|    return OffsetSeconds(s * p->nZoneHours, 0);
timemodel/zonerule.cpp|    candidates[i].nBeginWeekOrDay = 5;
timemodel/clocklist.cpp|        byName.emplace(FieldView(cities[i].szCity), i);
startup/seedclocks.cpp|        if (FieldEquals(base->szCountry, pName))
alarms/alarmplan.cpp|    const int m = rec.nMonth + 1;
alarms/alarmplan.cpp|    if (found.record.bPm)
app/alarmloop.cpp|    return records[k].nAdvance;
app/alarmloop.cpp|    return alarm.nFrequency == 0;
alarmdialogs/alarmsdlg.cpp|    m_strEvent = FieldText(pRec->szEvent);
timemodel/zonerule.cpp|    std::memcmp(&a, &b, offsetof(CityRecord, szFacts));
citydialogs/citylistdlg.cpp|    static_assert(sizeof(AlarmRecord::szMessage) == 200);
timemodel/clockrecord.cpp|    return rec.nEndMonth;
main.cpp|int M(CityRecord rec) { return rec.nEndHour; }
EOF_CASES
exit $status
