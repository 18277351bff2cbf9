#!/usr/bin/env bash
# Installs what is needed, builds and starts the program on the embedded default
# (SQLite files in the user's data folder, made on first run).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/apps/main/Sorvane "$@"
