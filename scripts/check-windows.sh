#!/usr/bin/env bash
# Checks how each window and user control is written (docs/WINDOWS.md):
# every frm*.cpp and uco*.cpp has a Designer file of the same name beside it,
# or its class derives from FinestraTabella or FinestraAlbero (grid tables built
# in code), or it is listed with its reason in docs/FinestreInCodice.txt.
#   check-windows.sh [source tree]   (default: the tree this script belongs to)
# Each file that breaks the rule is named, as is each entry of the list that no
# longer holds (no such file, a Designer file now present, no reason given);
# the exit status is 1 if there is any.
set -euo pipefail
. "$(dirname "$0")/lista-motivi.sh"
root=${1:-"$(dirname "$0")/.."}
cd "$root"
list=docs/FinestreInCodice.txt
if [ ! -f "$list" ]; then
  echo "check-windows: $list is missing" >&2
  exit 1
fi

declare -A listed=()
errors=()
while IFS=$'\t' read -r n path reason; do
  if [ -z "$reason" ]; then
    errors+=("$list:$n: $path is listed without a reason")
  fi
  if [ ! -f "$path" ]; then
    errors+=("$list:$n: $path is listed but does not exist")
  elif [ -f "${path%.cpp}.ui" ]; then
    errors+=("$list:$n: $path has a Designer file now: remove it from the list")
  fi
  listed[$path]=1
done < <(voci_lista "$list")

# The class of frmX.cpp is declared in frmX.h; a grid table names its base there.
derives_from_table() {
  local h=${1%.cpp}.h
  [ -f "$h" ] || return 1
  grep -Eq "class[[:space:]]+[A-Za-z_0-9]+([[:space:]]+final)?[[:space:]]*:[[:space:]]*public[[:space:]]+(FinestraTabella|FinestraAlbero)\b" "$h"
}

count=0
while IFS= read -r f; do
  f=${f#./}
  count=$((count + 1))
  [ -f "${f%.cpp}.ui" ] && continue
  derives_from_table "$f" && continue
  [ -n "${listed[$f]:-}" ] && continue
  errors+=("$f: a window without a Designer file (${f%.cpp}.ui): write it in Designer, derive it from FinestraTabella/FinestraAlbero, or list it with its reason in $list")
done < <(find . -type d \( -name .git -o -name 'build*' -o -name tests -o -name third_party \) -prune -o \
  -type f \( -name 'frm*.cpp' -o -name 'uco*.cpp' \) -print | sort)

if [ ${#errors[@]} -gt 0 ]; then
  printf '%s\n' "${errors[@]}" >&2
  exit 1
fi
echo "Windows: $count files follow the window rule."
