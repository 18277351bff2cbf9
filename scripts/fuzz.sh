#!/usr/bin/env bash
# Builds the fuzz targets of the workbook and JSON readers with clang and libFuzzer in
# build-fuzz/ (the JSON readers' in build-fuzz/comms/, the e-commerce flow's in
# build-fuzz/imports/) and runs each for a short time
# (seconds per target: $1, default 30). The targets run side by side, as many at once
# as there are cores, so each still has a core of its own for its whole time.
# A crash, a leak or a sanitizer report fails the run; its input is kept in
# build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
# The compiler cache serves a rebuild in a fresh clone as it does the main build.
command -v ccache >/dev/null && GEN+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S common/fuzz -B build-fuzz "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ ! -f build-fuzz/collections/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S collections/fuzz -B build-fuzz/collections "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ ! -f build-fuzz/comms/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S comms/fuzz -B build-fuzz/comms "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ ! -f build-fuzz/imports/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S imports/fuzz -B build-fuzz/imports "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-fuzz --parallel "$(nproc)" >/dev/null
cmake --build build-fuzz/comms --parallel "$(nproc)" >/dev/null
cmake --build build-fuzz/collections --parallel "$(nproc)" >/dev/null
cmake --build build-fuzz/imports --parallel "$(nproc)" >/dev/null
# Seeds: the workbook readers' from the seed maker, the others from a few small
# files of their own.
for t in FuzzXlsx FuzzXls; do
  mkdir -p "build-fuzz/corpus-$t"
  build-fuzz/SemiFuzz "build-fuzz/corpus-$t"
done
seed() { # seed TARGET FILE TEXT
  mkdir -p "build-fuzz/corpus-$1"
  printf "$3" >"build-fuzz/corpus-$1/$2"
}
seed FuzzJson risposta.json '{"Data":{"Items":[{"Id":1,"Nome":"\\u00e8"}],"Pages":1}}'
seed FuzzJson lista.json '[1,-2.5e3,true,null,"a\\nb",{}]'
seed FuzzCsv righe.csv 'CIG;CodiceFiscale\nA;"b""c"\n'
seed FuzzEcommerce flusso.csv 'a;b;c;d;e;f;g;h;i;j;k;l;m;n\r"Rossi";Via;;;00100;Roma;1;01/02/2025;10,00;S;2,20;;;x\x0by\r\n'
seed FuzzMAV mav.txt ' IM                FLUSSO\r\n 14       050324                 0000000005000\r\n 30       Rossi\r\n 51                 010324000010\n 70                                                 20240307\r EF\r\n'
# TARGET and its program under build-fuzz/.
TARGETS=(FuzzXlsx:FuzzXlsx FuzzXls:FuzzXls FuzzJson:comms/FuzzJson FuzzCsv:comms/FuzzCsv
  FuzzEcommerce:imports/FuzzEcommerce FuzzMAV:collections/FuzzMAV)
fuzz_one() { # fuzz_one TARGET PROGRAM: the exit status of the run goes to build-fuzz/TARGET.rc
  local rc=0
  (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
    "./$2" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
    -print_final_stats=0 "corpus-$1" 2>"$1.log") || rc=$?
  echo "$rc" >"build-fuzz/$1.rc"
}
JOBS=$(nproc)
running=0
for tp in "${TARGETS[@]}"; do
  t=${tp%%:*}
  rm -f "build-fuzz/$t.rc"
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "Fuzzing $t for ${SECONDS_EACH}s"
  fuzz_one "$t" "${tp#*:}" &
  running=$((running + 1))
done
wait
failed=0
for tp in "${TARGETS[@]}"; do
  t=${tp%%:*}
  if [ "$(cat "build-fuzz/$t.rc" 2>/dev/null)" != 0 ]; then
    echo "$t failed:"
    tail -n 60 "build-fuzz/$t.log"
    failed=1
  else
    echo "$t: $(tail -n 1 "build-fuzz/$t.log")"
  fi
done
exit "$failed"
