#!/usr/bin/env bash
# Fails when a dialog control is named by its number outside the enums of the resources' dlg_*.h
# headers (and CtlId, QvCtl): a template entry, a field-name table, a Control<>() or
# FindControlWidget() lookup, a dialog helper of a test or a list of ids that spells a number. A
# renumbered control then fails to build instead of failing at run time as a null pointer.
set -euo pipefail
cd "$(dirname "$0")/.."

files=$(find resources platform app citydialogs alarmdialogs conversiondialogs tests -name '*.cpp' -o -name '*.h' | sort)

# A template entry or a table row that starts with a number other than -1 (a label nobody
# addresses).
template='\{[0-9]+, *(CtlKind::|")'
# A lookup whose control argument is a number.
lookup='(Control<[^>]*>|FindControlWidget)\([^(),]*, *-?[0-9]+ *\)'
# A test's dialog helper called with a number for the control ("Click(dlg, 621)").
helper='\b(Shown|List|Edit|Click|Type|Choose|Items|EditText|ClickButton|Button)\([^(),]*, *[0-9]+ *[,)]'
# A data row of a dialog and its control ("row(\"CCityListDlg\", 601, ...)").
row='row\("C[A-Za-z]+Dlg", *[0-9]+ *,'
# A list of control ids ("for (int nId : {601, 602})").
idlist='(nId|ids?|kRuleLists|Lists|Edits|Numbers)(\[[0-9]*\])? *(:|=) *\{ *[0-9]+'

if found=$(grep -nE "$template|$lookup|$helper|$row|$idlist" $files); then
  echo "$found" | sed 's/$/   <- a control named by its number; use its enum/' >&2
  exit 1
fi
