#!/usr/bin/env bash
# tools/checklayers.sh on a small tree of its own: lawful includes pass, and each kind of include
# that points up (quoted or angled, in a subfolder, spelled relative, Qt in the core) fails and is
# named.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/checklayers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

# A tree where every include is lawful: own folder, the layers below, the system's.
lawful() {
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{tools,timemodel,alarms,conversions,startup,platform,resources,app,citydialogs}
  mkdir -p "$tree"/{alarmdialogs,conversiondialogs,tests/support}
  cp "$script" "$tree/tools/"
  printf '#pragma once\n#include <cstdint>\n#include <sys/stat.h>\n#include <date/tz.h>\n' >"$tree/timemodel/citydb.h"
  printf '#include "timemodel/citydb.h"\n#include "citydb.h"\n' >"$tree/timemodel/citydb.cpp"
  printf '#include <timemodel/citydb.h>\n' >"$tree/alarms/alarmfile.h"
  printf '#include "alarms/alarmfile.h"\n#include "../conversions/measures.h"\n' >"$tree/startup/workfolder.h"
  printf '#pragma once\n' >"$tree/conversions/measures.h"
  printf '#include <QString>\n#include <QtCore/QObject>\n' >"$tree/platform/fonts.h"
  printf '#include "platform/fonts.h"\n' >"$tree/resources/messages.h"
  printf '#include "app/app.h"\n#include "citydialogs/citylistdlg.h"\n' >"$tree/alarmdialogs/alarmsdlg.h"
  printf '#include "resources/messages.h"\n#include "startup/workfolder.h"\n' >"$tree/app/app.h"
  printf '#include "app/app.h"\n' >"$tree/citydialogs/citylistdlg.h"
  printf '#include "app/app.h"\n#include "tests/support/fixture.h"\n' >"$tree/tests/app.cpp"
  printf '#include "app/app.h"\n' >"$tree/main.cpp"
}

lawful
if ! out=$("$tree/tools/checklayers.sh" 2>&1); then
  echo "FAIL: a lawful tree fails: $out"
  status=1
fi

# file | line added to it | what the check must say
while IFS='|' read -r file line said; do
  lawful
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  if out=$("$tree/tools/checklayers.sh" 2>&1) || [[ $out != *"$file: $said"* ]]; then
    echo "FAIL: $file with $line: expected \"$file: $said\", got \"$out\""
    status=1
  fi
done <<'EOF'
platform/fonts.cpp|#include <app/mainframe.h>|includes app/mainframe.h
platform/fonts.h|#include "resources/messages.h"|includes resources/messages.h
platform/fonts.h|#include "timemodel/citydb.h"|includes timemodel/citydb.h
resources/messages.h|#include <citydialogs/citylistdlg.h>|includes citydialogs/citylistdlg.h
resources/dialogs/dlg_x.h|#include "alarmdialogs/alarmsdlg.h"|includes alarmdialogs/alarmsdlg.h
timemodel/citydb.cpp|#include "startup/workfolder.h"|includes startup/workfolder.h
timemodel/citydb.h|  #  include "../platform/fonts.h"|includes platform/fonts.h
alarms/plan/alarmplan.cpp|#include "app/app.h"|includes app/app.h
startup/workfolder.h|#include <resources/messages.h>|includes resources/messages.h
app/app.h|#include "tests/support/fixture.h"|includes tests/support/fixture.h
conversions/measures.h|#include <QString>|core code includes Qt
startup/seed/seed.cpp|#include <QtCore/QDir>|core code includes Qt
EOF
exit $status
