#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on 127.0.0.1 for the tests of the server kind.
#   pg-test-cluster.sh start   -> prints the export lines for SORVANE_PG_*
#   pg-test-cluster.sh stop
# The server refuses to run as root, so as root it runs as the postgres user.
set -euo pipefail
DIR=${SORVANE_PG_DIR:-/tmp/sorvane-pg}
PORT=${SORVANE_PG_PORT:-54329}
PASSWORD=${SORVANE_PG_PASSWORD:-sorvane-test}
BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -n "$BIN" ] || { echo "PostgreSQL server not installed" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/bash -c "$*"
  else
    bash -c "$*"
  fi
}

case "${1:-start}" in
  start)
    if [ ! -f "$DIR/data/PG_VERSION" ]; then
      mkdir -p "$DIR"
      [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$DIR"
      as_pg "echo '$PASSWORD' > '$DIR/pwfile' && chmod 600 '$DIR/pwfile'"
      as_pg "'$BIN/initdb' -D '$DIR/data' -U postgres --auth=scram-sha-256 --pwfile='$DIR/pwfile' -E UTF8 --locale=C.UTF-8 >'$DIR/initdb.log' 2>&1"
    fi
    if ! as_pg "'$BIN/pg_ctl' -D '$DIR/data' status" >/dev/null 2>&1; then
      as_pg "'$BIN/pg_ctl' -D '$DIR/data' -l '$DIR/server.log' -w -o \"-h 127.0.0.1 -p $PORT -k '$DIR' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200\" start" >/dev/null
    fi
    echo "export SORVANE_PG_HOST=127.0.0.1 SORVANE_PG_PORT=$PORT SORVANE_PG_USER=postgres SORVANE_PG_PASSWORD=$PASSWORD"
    ;;
  stop)
    as_pg "'$BIN/pg_ctl' -D '$DIR/data' -m fast stop" >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
