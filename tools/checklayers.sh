#!/usr/bin/env bash
# Fails when an #include points up the layers: core (timemodel, moment, alarms, conversions, settings,
# meeting) <- startup <- windows (app, citydialogs, alarmdialogs, conversiondialogs, planner,
# timeslider, panel) <- the program, and
# platform <- resources <- windows. Within the platform layer platform/ is below resources/: the
# texts are handed down to it, never fetched from above, and it knows nothing of clocks. Core files
# include no Qt at all. Every C++ file of a folder counts, in its subfolders too, and so does every
# include that names a folder of the tree, quoted or in angle brackets. The tests and the tools may
# include anything; the compiler keeps the tools to the libraries they link.
set -euo pipefail
cd "$(dirname "$0")/.."

core='timemodel moment alarms conversions settings meeting'
startup="$core startup"
platform='platform'
resources="$platform resources"
windows='app citydialogs alarmdialogs conversiondialogs planner timeslider panel'
# The folders of the tree; an include that starts with none of them is the system's (<sys/stat.h>).
tree=" $(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f ') "
status=0

check() {  # folder, the folders its files may include from, whether Qt is allowed
  local folder=$1 allowed=" $2 " qt=$3 file line bracket target top
  [ -d "$folder" ] || return 0
  while IFS=: read -r file line; do
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
    bracket=${BASH_REMATCH[1]} target=${BASH_REMATCH[2]}
    if [ "$qt" = no ] && [[ $target == Q* ]]; then
      echo "$file: core code includes Qt ($target)" >&2
      status=1
      continue
    fi
    # A quoted include is looked for beside the including file first ("../app/app.h" too).
    if [ "$bracket" = '"' ] && [ -e "$(dirname "$file")/$target" ]; then
      target=$(realpath -m --relative-to=. "$(dirname "$file")/$target")
    fi
    top=${target%%/*}
    if [ "$top" != "$target" ] && [[ $tree == *" $top "* && $allowed != *" $top "* ]]; then
      echo "$file: includes $target, which is neither in its layer nor below it" >&2
      status=1
    fi
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
             -o -name '*.c' -o -name '*.inc' \) -print0 | sort -z |
           xargs -0 -r grep -HE '^[[:space:]]*#[[:space:]]*include' || true)
}

for folder in $core; do check "$folder" "$core" no; done
check startup "$startup" no
check platform "$platform" yes
check resources "$resources" yes
for folder in $windows; do check "$folder" "$startup $resources $windows" yes; done
exit $status
