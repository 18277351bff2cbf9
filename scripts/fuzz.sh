#!/usr/bin/env bash
# Builds the fuzz targets of the workbook and JSON readers with clang and libFuzzer in
# build-fuzz/ (the JSON readers' in build-fuzz/comms/) and runs each for a short time
# (seconds per target: $1, default 30).
# A crash, a leak or a sanitizer report fails the run; its input is kept in
# build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S common/fuzz -B build-fuzz "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ ! -f build-fuzz/collections/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S collections/fuzz -B build-fuzz/collections "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ ! -f build-fuzz/comms/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S comms/fuzz -B build-fuzz/comms "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-fuzz --parallel "$(nproc)" >/dev/null
cmake --build build-fuzz/comms --parallel "$(nproc)" >/dev/null
cmake --build build-fuzz/collections --parallel "$(nproc)" >/dev/null
for t in FuzzXlsx FuzzXls; do
  corpus="build-fuzz/corpus-$t"
  mkdir -p "$corpus"
  build-fuzz/SemiFuzz "$corpus"
  echo "Fuzzing $t for ${SECONDS_EACH}s"
  (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
    "./$t" -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
    -print_final_stats=0 "corpus-$t" 2>"$t.log") || { tail -n 60 "build-fuzz/$t.log"; exit 1; }
  tail -n 1 "build-fuzz/$t.log"
done
# The JSON readers start from a few small texts of their own.
corpus=build-fuzz/corpus-FuzzJson
mkdir -p "$corpus"
printf '{"Data":{"Items":[{"Id":1,"Nome":"\\u00e8"}],"Pages":1}}' >"$corpus/risposta.json"
printf '[1,-2.5e3,true,null,"a\\nb",{}]' >"$corpus/lista.json"
echo "Fuzzing FuzzJson for ${SECONDS_EACH}s"
(cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
  ./comms/FuzzJson -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
  -print_final_stats=0 corpus-FuzzJson 2>FuzzJson.log) || { tail -n 60 build-fuzz/FuzzJson.log; exit 1; }
tail -n 1 build-fuzz/FuzzJson.log
# The CSV loader starts from a small file of its own.
corpus=build-fuzz/corpus-FuzzCsv
mkdir -p "$corpus"
printf 'CIG;CodiceFiscale\nA;"b""c"\n' >"$corpus/righe.csv"
echo "Fuzzing FuzzCsv for ${SECONDS_EACH}s"
(cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
  ./comms/FuzzCsv -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
  -print_final_stats=0 corpus-FuzzCsv 2>FuzzCsv.log) || { tail -n 60 build-fuzz/FuzzCsv.log; exit 1; }
tail -n 1 build-fuzz/FuzzCsv.log
# The e-commerce invoice flow starts from a small file of its own.
corpus=build-fuzz/corpus-FuzzEcommerce
mkdir -p "$corpus"
printf 'a;b;c;d;e;f;g;h;i;j;k;l;m;n\r"Rossi";Via;;;00100;Roma;1;01/02/2025;10,00;S;2,20;;;x\x0by\r\n' >"$corpus/flusso.csv"
echo "Fuzzing FuzzEcommerce for ${SECONDS_EACH}s"
(cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
  ./comms/FuzzEcommerce -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
  -print_final_stats=0 corpus-FuzzEcommerce 2>FuzzEcommerce.log) || { tail -n 60 build-fuzz/FuzzEcommerce.log; exit 1; }
tail -n 1 build-fuzz/FuzzEcommerce.log
# The bank's MAV file reader starts from a small file of its own.
corpus=build-fuzz/corpus-FuzzMAV
mkdir -p "$corpus"
printf ' IM                FLUSSO\r\n 14       050324                 0000000005000\r\n 30       Rossi\r\n 51                 010324000010\n 70                                                 20240307\r EF\r\n' >"$corpus/mav.txt"
echo "Fuzzing FuzzMAV for ${SECONDS_EACH}s"
(cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
  ./collections/FuzzMAV -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
  -print_final_stats=0 corpus-FuzzMAV 2>FuzzMAV.log) || { tail -n 60 build-fuzz/FuzzMAV.log; exit 1; }
tail -n 1 build-fuzz/FuzzMAV.log
