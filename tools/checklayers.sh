#!/usr/bin/env bash
# Fails when an #include points up the layers: core (timemodel, alarms, conversions, startup, settings, tools) <-
# platform (platform, resources) <- windows (app, citydialogs, alarmdialogs, conversiondialogs)
# <- the program. Core files include no Qt at all. Within the platform layer platform/ is below
# resources/: the texts are handed down to it, never fetched from above.
set -euo pipefail
cd "$(dirname "$0")/.."

core='timemodel|alarms|conversions|startup|settings|tools'
platform='platform|resources'
windows='app|citydialogs|alarmdialogs|conversiondialogs'
status=0

check() {  # folders, allowed project prefixes, whether Qt is allowed
  local folders=$1 allowed=$2 qt=$3 f line
  for f in $(ls -d $(echo "$folders" | tr '|' ' ') 2>/dev/null | xargs -I{} find {} -maxdepth 1 -name '*.h' -o -maxdepth 1 -name '*.cpp' | sort); do
    while IFS= read -r line; do
      local target=${line#*\"}
      target=${target%%\"*}
      if [[ $target == */* ]] && ! [[ $target =~ ^($allowed)/ ]]; then
        echo "$f: includes $target, which is above its layer" >&2
        status=1
      fi
    done < <(grep -E '^#include "' "$f" || true)
    if [ "$qt" = no ] && grep -qE '^#include <Q' "$f"; then
      echo "$f: core code includes Qt" >&2
      status=1
    fi
  done
}

check "$core" "$core" no
check platform platform yes
check resources "$platform" yes
check "$windows" "$core|$platform|$windows" yes
exit $status
