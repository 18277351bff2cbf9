#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL on loopback and
# runs the whole test suite; the server is stopped at the end. The wall time of
# each phase is printed as it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
phase() { # phase NAME COMMAND...: runs the command and prints how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== phase $name: $((SECONDS - start)) s"
}
phase packages ./scripts/install-deps.sh
phase build ./scripts/build.sh
# CI also runs the fuzz targets of the workbook readers for a short while.
if [ "${CI:-}" = true ]; then phase fuzz ./scripts/fuzz.sh 30; fi
eval "$(./scripts/pg-test-cluster.sh start)"
trap '"$ROOT/scripts/pg-test-cluster.sh" stop' EXIT
echo "PostgreSQL test server on $SORVANE_PG_HOST:$SORVANE_PG_PORT"
cd build
phase tests ctest --output-on-failure --parallel "$(nproc)" "$@"
