#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL on loopback and
# runs the whole test suite; the server is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
./scripts/install-deps.sh
./scripts/build.sh
# CI also runs the fuzz targets of the workbook readers for a short while.
if [ "${CI:-}" = true ]; then ./scripts/fuzz.sh 30; fi
eval "$(./scripts/pg-test-cluster.sh start)"
trap '"$ROOT/scripts/pg-test-cluster.sh" stop' EXIT
echo "PostgreSQL test server on $SORVANE_PG_HOST:$SORVANE_PG_PORT"
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
