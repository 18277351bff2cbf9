#!/usr/bin/env bash
# Checks that includes point only down the order in which the top CMakeLists.txt
# configures the subsystems (add_subdirectory, docs/CODE.md):
#   - an engine source (*.cpp, *.h of a subsystem folder that is not a window file)
#     includes "<folder>/…" only of its own folder or of an engine configured before
#     it, and never a window file;
#   - a window source (frm*, uco*, widgets/…) includes its own folder or an engine or
#     windows library configured before it.
# A window file is one the build puts in a windows library: frm*.cpp/uco*.cpp and
# their headers, and every file under widgets/. Tests (tests/ folders) link through
# their own libraries and are not checked; nor are the programs (apps/), which
# stand on every subsystem, nor the benchmarks.
#   check-includes.sh [source tree]   (default: the tree this script belongs to)
# Each include that points up or sideways is named with its file and line; the exit
# status is 1 if there is any.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
exec python3 - <<'PYTHON'
import os
import re
import sys

errors = []
order = {}
if not os.path.isfile("CMakeLists.txt"):
    print("check-includes: CMakeLists.txt is missing", file=sys.stderr)
    sys.exit(1)
with open("CMakeLists.txt", encoding="utf-8") as f:
    for line in f:
        m = re.match(r"\s*add_subdirectory\(\s*([\w.]+)\s*\)", line)
        if m and m.group(1) not in order:
            order[m.group(1)] = len(order)


def is_window(path):
    parts = path.split("/")
    name = parts[-1]
    return "widgets" in parts[1:-1] or name.startswith(("frm", "uco"))


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]+)"')
checked = 0
for folder in order:
    if folder.startswith("apps/") or folder == "bench" or not os.path.isdir(folder):
        continue
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = sorted(d for d in dirnames if d != "tests" and not d.startswith("build"))
        for name in sorted(filenames):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            window = is_window(path)
            checked += 1
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target, rest = m.group(1), m.group(2)
                    if target == folder or target not in order:
                        if target == folder and not window and is_window(target + "/" + rest):
                            errors.append(f"{path}:{n}: an engine source includes the window file "
                                          f"{target}/{rest}")
                        continue
                    if order[target] > order[folder]:
                        errors.append(f"{path}:{n}: includes {target}/{rest}, but {target} is configured "
                                      f"after {folder}: move the routine to its owner or reach it "
                                      "through a registered service")
                    elif not window and is_window(target + "/" + rest):
                        errors.append(f"{path}:{n}: an engine source includes the window file "
                                      f"{target}/{rest}")

if errors:
    print("\n".join(errors), file=sys.stderr)
    sys.exit(1)
print(f"Includes: {checked} sources of {len(order)} subsystems include only what is configured before them.")
PYTHON
