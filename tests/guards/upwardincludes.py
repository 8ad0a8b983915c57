#!/usr/bin/env python3
"""Compiles one-line files, each with the flags the build gives a file of one folder (read from the
compile database), and checks that an #include pointing up the layers finds no file while one
pointing down compiles: so the check can pass neither because nothing is reachable nor because
everything is.

    upwardincludes.py <compile_commands.json> [--core-only]
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# (the folder whose flags compile the line, the header it includes, whether it must compile)
CASES = [
    ("timemodel", "alarms/alarmfile.h", True),
    ("timemodel", "startup/workfolder.h", False),
    ("timemodel", "platform/fonts.h", False),
    ("conversions", "app/app.h", False),
    ("startup", "timemodel/clocklist.h", True),
    ("startup", "app/app.h", False),
    ("platform", "platform/fonts.h", True),
    ("platform", "app/mainframe.h", False),
    ("platform", "resources/messages.h", False),
    ("platform", "timemodel/citydb.h", False),
    ("resources", "platform/dialogtemplate.h", True),
    ("resources", "alarmdialogs/alarmsdlg.h", False),
    ("resources", "timemodel/clock.h", False),
    ("citydialogs", "app/mainframe.h", True),
    ("app", "startup/workfolder.h", True),
    ("app", "resources/messages.h", True),
    ("app", "tests/support/testservices.h", False),
]

# Flags that name the object, its dependency file or the source compiled.
DROP_WITH_VALUE = {"-o", "-c", "-MF", "-MT", "-MQ"}
DROP = {"-MD", "-MMD"}


def flags_by_folder(database, root):
    flags = {}
    for entry in json.load(open(database)):
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        folder = os.path.relpath(source, root).split(os.sep)[0]
        if folder in flags or not source.endswith(".cpp"):
            continue
        args = entry.get("arguments") or shlex.split(entry["command"])
        kept, skip = [], False
        for arg in args:
            if skip:
                skip = False
            elif arg in DROP_WITH_VALUE:
                skip = True
            elif arg not in DROP and arg != entry["file"]:
                kept.append(arg)
        flags[folder] = (entry["directory"], kept)
    return flags


def attempt(flags, probes, case, spelling):
    folder, header, lawful = case
    line = f'#include "{header}"' if spelling == "quoted" else f"#include <{header}>"
    probe = os.path.join(probes, f"{folder}_{header.replace('/', '_')}_{spelling}.cpp")
    with open(probe, "w") as out:
        out.write(line + "\n")
    directory, args = flags[folder]
    run = subprocess.run(args + ["-fsyntax-only", probe], cwd=directory, capture_output=True, text=True)
    missing = header in run.stderr and ("No such file" in run.stderr or "not found" in run.stderr)
    if lawful and run.returncode == 0:
        return None
    if not lawful and run.returncode != 0 and missing:
        return None
    what = "should compile" if lawful else "should find no file"
    return f"{folder}/: {line} {what}, but the compiler said:\n{run.stderr or '(nothing)'}"


def main():
    database = sys.argv[1]
    core_only = "--core-only" in sys.argv[2:]
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    flags = flags_by_folder(database, root)
    tried, faults = [], []
    for case in CASES:
        if not os.path.isfile(os.path.join(root, case[1])):
            faults.append(f"{case[1]}: no such header in the tree, so not finding it proves nothing")
        elif case[0] in flags:
            tried += [(case, "quoted"), (case, "angled")]
        elif not core_only:
            faults.append(f"{case[0]}/: no file of the folder in {database}")
    with tempfile.TemporaryDirectory() as probes, ThreadPoolExecutor(max_workers=4) as pool:
        faults += [f for f in pool.map(lambda t: attempt(flags, probes, *t), tried) if f]
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(tried)} includes tried, {len(faults)} wrong")
    return 1 if faults or not tried else 0


if __name__ == "__main__":
    sys.exit(main())
