#!/usr/bin/env bash
# The throwaway PostgreSQL cluster the server-engine tests run on.
#   pgcluster.sh start INFO_FILE   makes a cluster in a temporary folder, starts it on a
#                                  free port of 127.0.0.1 and writes
#                                  "host port user dir password certificate"
# Connections over TCP sign in with SCRAM (the superuser with the password written to
# the info file) and may use TLS, with a certificate for the name "localhost" made
# here; the certificate file also serves the clients as the root they trust.
#   pgcluster.sh stop INFO_FILE    stops it and removes the folder
set -euo pipefail
action=${1:?start or stop}
info=${2:?info file}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL is not installed (run scripts/install-deps.sh)" >&2; exit 1; }

# The server refuses to run as root: there it runs as the postgres account.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
  if [ -f "$info" ]; then "$0" stop "$info" || true; fi
  dir=$(mktemp -d /tmp/piaobao-pg.XXXXXX)
  chmod 755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
  password="piaobao-test-superuser"
  printf '%s\n' "$password" > "$dir/pwfile"
  openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=localhost" \
    -keyout "$dir/server.key" -out "$dir/server.crt" >/dev/null 2>&1
  chmod 600 "$dir/server.key" "$dir/pwfile"
  chmod 644 "$dir/server.crt"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir/server.key" "$dir/server.crt" "$dir/pwfile"; fi
  as_owner "$bindir/initdb" -D "$dir/db" --auth-local=trust --auth-host=scram-sha-256 --pwfile="$dir/pwfile" \
    -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
  for attempt in $(seq 1 50); do
    port=$((20000 + RANDOM % 20000))
    # A port someone already listens on answers the connect.
    if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then continue; fi
    if as_owner "$bindir/pg_ctl" -D "$dir/db" -l "$dir/log" -w -t 60 \
         -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c max_connections=200 -c ssl=on -c ssl_cert_file=$dir/server.crt -c ssl_key_file=$dir/server.key" \
         start >/dev/null; then
      echo "127.0.0.1 $port postgres $dir $password $dir/server.crt" > "$info"
      exit 0
    fi
  done
  echo "could not start PostgreSQL; see $dir/log" >&2
  exit 1
  ;;
stop)
  [ -f "$info" ] || exit 0
  read -r _ _ _ dir _ < "$info"
  if [ -n "${dir:-}" ] && [ -d "$dir/db" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/db" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
  fi
  rm -f "$info"
  ;;
*)
  echo "usage: $0 start|stop INFO_FILE" >&2
  exit 2
  ;;
esac
