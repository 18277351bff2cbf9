#!/usr/bin/env bash
# Checks that no production function is longer than 200 lines (docs/CODE.md).
#   check-length.sh [source tree]   (default: the tree this script belongs to)
# Production code is every .cpp/.h of the engines and windows: tests, benchmarks,
# fuzz harnesses, build trees (where generated code lives) and third-party code
# are out. A function's length is its end line minus its start line as
# universal-ctags reports them. Each offender is named as file:line:function
# with its length; the exit status is 1 if there is any, or if an entry of the
# list of pending offenders no longer names one.
set -euo pipefail
. "$(dirname "$0")/lista-motivi.sh"
root=${1:-"$(dirname "$0")/.."}
cd "$root"
limit=200

# Offenders waiting for work already under way are listed, one a line as
# "file:function  reason", in docs/FunzioniLunghe.txt; nothing else belongs
# there: a long function is split into named steps.
list=docs/FunzioniLunghe.txt

if ! command -v ctags >/dev/null || ! ctags --version 2>/dev/null | grep -q 'Universal Ctags'; then
  echo "check-length: universal-ctags is needed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

declare -A allow=() where=() seen=()
errors=()
if [ -f "$list" ]; then
  while IFS=$'\t' read -r n key reason; do
    [ -n "$reason" ] || errors+=("$list:$n: $key is listed without a reason")
    allow[$key]=1
    where[$key]=$n
  done < <(voci_lista "$list")
fi

while IFS='|' read -r file start end name; do
  [ -n "$end" ] || continue
  len=$((end - start))
  [ "$len" -gt "$limit" ] || continue
  file=${file#./}
  key="$file:$name"
  if [ -n "${allow[$key]:-}" ]; then
    seen[$key]=1
    continue
  fi
  errors+=("$file:$start:$name is $len lines long (at most $limit): split it into named steps")
done < <(find . -type d \( -name .git -o -name 'build*' -o -name tests -o -name bench -o -name fuzz -o -name third_party \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort |
  ctags -L - --languages=C++ --kinds-C++=f --fields=+ne -x --_xformat='%F|%n|%{end}|%N' -o -)

for key in "${!allow[@]}"; do
  [ -n "${seen[$key]:-}" ] || errors+=("$list:${where[$key]}: $key is not over $limit lines: remove it from the list")
done

if [ ${#errors[@]} -gt 0 ]; then
  printf '%s\n' "${errors[@]}" | sort >&2
  exit 1
fi
echo "check-length: no function over $limit lines"
