#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster on 127.0.0.1 for the services
# tests.
#   pg_fixture.sh start URL_FILE   make a cluster, write its URL to URL_FILE
#   pg_fixture.sh stop URL_FILE    stop it and delete it
# The cluster's folder is kept in URL_FILE.dir between the two. Missing
# PostgreSQL binaries are an error: the project's install step provides them.
set -euo pipefail

action=${1:-}
url_file=${2:-}
if [[ -z "$action" || -z "$url_file" ]]; then
    echo "usage: $0 start|stop URL_FILE" >&2
    exit 2
fi
state_file="$url_file.dir"

find_bin() {
    local dir
    for dir in /usr/lib/postgresql/*/bin; do
        if [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]]; then
            echo "$dir"
            return 0
        fi
    done
    return 1
}

# initdb refuses to run as root; the postgres package creates this user.
as_postgres() {
    if [[ $(id -u) -eq 0 ]]; then
        su postgres -s /bin/sh -c "$1"
    else
        sh -c "$1"
    fi
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

stop_cluster() {
    [[ -f "$state_file" ]] || return 0
    local dir bin
    dir=$(cat "$state_file")
    if bin=$(find_bin) && [[ -d "$dir/data" ]]; then
        as_postgres "$bin/pg_ctl -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    rm -f "$state_file" "$url_file"
}

case "$action" in
start)
    stop_cluster
    rm -f "$url_file"
    if ! bin=$(find_bin); then
        echo "PostgreSQL server binaries not found under /usr/lib/postgresql/*/bin (install package postgresql)" >&2
        exit 1
    fi
    dir=$(mktemp -d /tmp/kumbaring-pg-XXXXXX)
    chmod 755 "$dir"
    [[ $(id -u) -eq 0 ]] && chown postgres "$dir"
    echo "$dir" >"$state_file"
    as_postgres "$bin/initdb -D '$dir/data' -A trust -U kumbaring -E UTF8 --no-locale" >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    # A free port can be taken between the probe and the start: try a few.
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        if as_postgres "$bin/pg_ctl -D '$dir/data' -l '$dir/pg.log' -w -t 30 -o \"-k '$dir' -c listen_addresses=127.0.0.1 -p $port\" start" >/dev/null 2>&1; then
            echo "postgresql://kumbaring@127.0.0.1:$port/postgres" >"$url_file"
            echo "PostgreSQL test cluster on 127.0.0.1:$port"
            exit 0
        fi
    done
    cat "$dir/pg.log" >&2 || true
    exit 1
    ;;
stop)
    stop_cluster
    ;;
*)
    echo "usage: $0 start|stop URL_FILE" >&2
    exit 2
    ;;
esac
