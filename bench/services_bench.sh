#!/usr/bin/env bash
# Load test of kumbaring-services on 127.0.0.1 with wrk, SQLite then
# PostgreSQL: score updates, player lists, the house-ad feed, the banner list
# and a banner image, and GET /ping as the ceiling.
# Every run is bounded in time and stops by itself.
#
#   bench/services_bench.sh [path/to/kumbaring-services]
#
# Settings (environment): DURATION (5s), CONNECTIONS (64), THREADS (<= 4),
# BACKENDS ("sqlite postgres"; "sqlite-shm" puts the SQLite file in /dev/shm,
# where a sync costs nothing: a reference for how much the disk's sync costs).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bin=${1:-${KUMBARING_SERVICES_BIN:-$root/build/services/kumbaring-services}}
duration=${DURATION:-5s}
connections=${CONNECTIONS:-64}
cores=$(nproc)
threads=${THREADS:-$(( cores < 4 ? cores : 4 ))}
backends=${BACKENDS:-sqlite postgres}

[[ -x "$bin" ]] || { echo "no server program at $bin (build it first, or pass its path)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d /tmp/kumbaring-bench-XXXXXX)
server_pid=
pg_started=
shm=
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    [[ -n "$shm" ]] && rm -rf "$shm"
    [[ -n "$pg_started" ]] && "$root/tests/services/pg_fixture.sh" stop "$work/pg_url.txt" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

start_server() {
    local out="$work/server.out"
    : >"$out"
    "$bin" --port 0 "$@" >"$out" 2>"$work/server.err" &
    server_pid=$!
    for _ in $(seq 100); do
        if port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out") && [[ -n "$port" ]]; then
            return 0
        fi
        sleep 0.1
    done
    echo "server did not start:" >&2
    cat "$work/server.err" >&2
    exit 1
}

stop_server() {
    kill "$server_pid"
    wait "$server_pid" || true
    server_pid=
}

# Runs wrk and prints one table row: requests/s and p99 in ms. Fails on any
# non-2xx answer or socket error.
measure() {
    local backend=$1 label=$2
    shift 2
    local log="$work/wrk.log"
    wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@" >"$log" 2>&1
    if grep -qE "Non-2xx|Socket errors" "$log"; then
        echo "wrk saw error answers:" >&2
        cat "$log" >&2
        exit 1
    fi
    local rps p99
    rps=$(awk '/^Requests\/sec:/ {print $2}' "$log")
    p99=$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) {sub(/us$/, "", v); v = v / 1000} else if (v ~ /ms$/) {sub(/ms$/, "", v)} else if (v ~ /s$/) {sub(/s$/, "", v); v = v * 1000}; printf "%.2f", v}' "$log")
    printf '%-10s %-14s %12s %10s\n' "$backend" "$label" "$rps" "$p99"
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
echo "wrk: $threads threads, $connections connections, $duration per run"
printf '%-10s %-14s %12s %10s\n' backend request "requests/s" "p99 ms"
for backend in $backends; do
    case "$backend" in
    sqlite) start_server --db "$work/bench.db" ;;
    sqlite-shm)
        shm=$(mktemp -d /dev/shm/kumbaring-bench-XXXXXX)
        start_server --db "$shm/bench.db"
        ;;
    postgres)
        "$root/tests/services/pg_fixture.sh" start "$work/pg_url.txt" >/dev/null
        pg_started=1
        start_server --postgres "$(cat "$work/pg_url.txt")"
        ;;
    *) echo "unknown backend $backend" >&2; exit 1 ;;
    esac
    url="http://127.0.0.1:$port"
    # Three house ads and three banners, as ./kumbaring play seeds them.
    case "$backend" in
    postgres) store=(--postgres "$(cat "$work/pg_url.txt")") ;;
    sqlite-shm) store=(--db "$shm/bench.db") ;;
    *) store=(--db "$work/bench.db") ;;
    esac
    for game in angkot pocong kos; do
        "$bin" admin housead add --link "https://moxtel.example/$game" \
            --image "$root/data/houseads/housead-$game.png" "${store[@]}" >/dev/null
        "$bin" admin banner add "$root/data/houseads/banner-$game.png" \
            --link "https://moxtel.example/$game" "${store[@]}" >/dev/null 2>&1 || true
    done
    # Seed the ranking: registrations for one second.
    wrk -t2 -c8 -d1s -s "$here/services_register.lua" "$url" >/dev/null
    measure "$backend" "GET /ping" "$url/ping"
    measure "$backend" "score update" -s "$here/services_score_update.lua" "$url"
    measure "$backend" "load players" -s "$here/services_load_players.lua" "$url"
    measure "$backend" "house-ad feed" -s "$here/services_housead_feed.lua" "$url/housead/index.php"
    measure "$backend" "banner list" "$url/banners/index.php"
    measure "$backend" "banner image" "$url/banners/uploads/banner-kos.png"
    stop_server
    if [[ "$backend" == sqlite-shm ]]; then
        rm -rf "$shm"
        shm=
    fi
    if [[ "$backend" == postgres ]]; then
        "$root/tests/services/pg_fixture.sh" stop "$work/pg_url.txt" >/dev/null
        pg_started=
    fi
done
