#!/usr/bin/env bash
# Load test of kumbaring-services on 127.0.0.1 with wrk, SQLite then
# PostgreSQL: score updates, player lists, the house-ad feed, the banner list
# and a banner image, and GET /ping as the ceiling. nginx answering a fixed
# /ping from a throwaway configuration (its own prefix and port, never the
# system service) is the anchor, measured in the same run on the same cores.
# Every run is bounded in time and stops by itself.
#
#   bench/services_bench.sh [path/to/kumbaring-services]
#
# Settings (environment): DURATION (5s), CONNECTIONS (64), THREADS (<= 4),
# BACKENDS ("sqlite postgres"; "sqlite-shm" puts the SQLite file in /dev/shm,
# where a sync costs nothing: a reference for how much the disk's sync costs),
# ROUNDS (1: each round measures nginx's /ping, then ours, then every
# request, so the anchor and ours alternate on a noisy machine),
# SERVER_CPUS (0,1) and WRK_CPUS (2-5): the cores, as taskset takes them,
# of the servers (ours and nginx, with as many nginx workers as cores) and of
# wrk; PINNED=0 runs everything unpinned. NGINX=0 leaves the anchor out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bin=${1:-${KUMBARING_SERVICES_BIN:-$root/build/services/kumbaring-services}}
duration=${DURATION:-5s}
connections=${CONNECTIONS:-64}
cores=$(nproc)
threads=${THREADS:-$(( cores < 4 ? cores : 4 ))}
backends=${BACKENDS:-sqlite postgres}
rounds=${ROUNDS:-1}
pinned=${PINNED:-1}
server_cpus=${SERVER_CPUS:-0,1}
wrk_cpus=${WRK_CPUS:-2-5}
use_nginx=${NGINX:-1}
server_pin=()
wrk_pin=()
if [[ "$pinned" == 1 ]]; then
    command -v taskset >/dev/null || { echo "taskset is not installed (Debian package util-linux)" >&2; exit 1; }
    server_pin=(taskset -c "$server_cpus")
    wrk_pin=(taskset -c "$wrk_cpus")
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
if [[ "$use_nginx" == 1 && ! -x "$nginx_bin" ]]; then
    echo "nginx is not installed (Debian package nginx, in tools/packages/bench.txt)" >&2
    exit 1
fi

[[ -x "$bin" ]] || { echo "no server program at $bin (build it first, or pass its path)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is not installed (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d /tmp/kumbaring-bench-XXXXXX)
server_pid=
nginx_pid=
pg_started=
shm=
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
    [[ -n "$shm" ]] && rm -rf "$shm"
    [[ -n "$pg_started" ]] && "$root/tests/services/pg_fixture.sh" stop "$work/pg_url.txt" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

start_server() {
    local out="$work/server.out"
    : >"$out"
    ${server_pin[@]+"${server_pin[@]}"} "$bin" --port 0 "$@" >"$out" 2>"$work/server.err" &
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

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# nginx in the foreground under its own prefix: a fixed "pong" at /ping, no
# logs of requests, temporary files under the prefix.
start_nginx() {
    local prefix="$work/nginx" workers
    mkdir -p "$prefix/logs" "$prefix/tmp"
    nginx_port=$(free_port)
    if [[ "$pinned" == 1 ]]; then
        workers=$(taskset -c "$server_cpus" nproc)
    else
        workers=$cores
    fi
    cat >"$prefix/nginx.conf" <<CONF
daemon off;
master_process on;
worker_processes $workers;
pid $prefix/nginx.pid;
error_log $prefix/logs/error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $prefix/tmp/body;
    proxy_temp_path $prefix/tmp/proxy;
    fastcgi_temp_path $prefix/tmp/fastcgi;
    uwsgi_temp_path $prefix/tmp/uwsgi;
    scgi_temp_path $prefix/tmp/scgi;
    keepalive_requests 10000;
    server {
        listen 127.0.0.1:$nginx_port;
        location = /ping {
            default_type "text/plain; charset=utf-8";
            return 200 "pong";
        }
    }
}
CONF
    ${server_pin[@]+"${server_pin[@]}"} "$nginx_bin" -p "$prefix" -c "$prefix/nginx.conf" -e "$prefix/logs/error.log" &
    nginx_pid=$!
    for _ in $(seq 100); do
        if curl_ok "http://127.0.0.1:$nginx_port/ping"; then
            return 0
        fi
        sleep 0.1
    done
    echo "nginx did not start:" >&2
    cat "$prefix/logs/error.log" >&2
    exit 1
}

curl_ok() {
    python3 -c 'import sys, urllib.request; sys.exit(0 if urllib.request.urlopen(sys.argv[1], timeout=1).read() == b"pong" else 1)' "$1" 2>/dev/null
}

# Runs wrk and prints one table row: requests/s and p99 in ms. Fails on any
# non-2xx answer or socket error.
measure() {
    local backend=$1 label=$2
    shift 2
    local log="$work/wrk.log"
    ${wrk_pin[@]+"${wrk_pin[@]}"} wrk -t"$threads" -c"$connections" -d"$duration" --latency "$@" >"$log" 2>&1
    if grep -qE "Non-2xx|Socket errors" "$log"; then
        echo "wrk saw error answers:" >&2
        cat "$log" >&2
        exit 1
    fi
    local rps p99
    rps=$(awk '/^Requests\/sec:/ {print $2}' "$log")
    p99=$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) {sub(/us$/, "", v); v = v / 1000} else if (v ~ /ms$/) {sub(/ms$/, "", v)} else if (v ~ /s$/) {sub(/s$/, "", v); v = v * 1000}; printf "%.2f", v}' "$log")
    printf '%-10s %-14s %12s %10s\n' "$backend" "$label" "$rps" "$p99"
    echo "$backend|$label|$rps" >>"$work/results"
}

# Medians over the rounds, and the goals' ratios.
summary() {
    [[ "$rounds" -gt 1 || "$use_nginx" == 1 ]] || return 0
    echo
    echo "medians over $rounds round(s):"
    awk -F'|' '
        { key = $1 "|" $2; n[key]++; v[key, n[key]] = $3; if (!(key in seen)) { seen[key] = 1; order[++k] = key } }
        END {
            for (i = 1; i <= k; i++) {
                key = order[i]; m = n[key]
                for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (v[key, b] < v[key, a]) { t = v[key, a]; v[key, a] = v[key, b]; v[key, b] = t }
                med = (m % 2) ? v[key, (m + 1) / 2] : (v[key, m / 2] + v[key, m / 2 + 1]) / 2
                split(key, part, "|"); printf "%-10s %-14s %12.0f\n", part[1], part[2], med
                median[key] = med
            }
            for (i = 1; i <= k; i++) {
                split(order[i], part, "|"); b = part[1]
                if (b == "nginx") continue
                ping = median[b "|GET /ping"]
                if (part[2] == "GET /ping" && median["nginx|GET /ping"] > 0)
                    printf "%-10s /ping / nginx /ping: %.2f\n", b, ping / median["nginx|GET /ping"]
                if (part[2] == "score update" && ping > 0)
                    printf "%-10s score update / /ping: %.2f\n", b, median[order[i]] / ping
            }
        }' "$work/results"
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "wrk: $threads threads, $connections connections, $duration per run"
if [[ "$pinned" == 1 ]]; then
    echo "pinned: servers on cores $server_cpus, wrk on cores $wrk_cpus"
fi
[[ "$use_nginx" == 1 ]] && start_nginx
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
    ${wrk_pin[@]+"${wrk_pin[@]}"} wrk -t2 -c8 -d1s -s "$here/services_register.lua" "$url" >/dev/null
    for _ in $(seq "$rounds"); do
        [[ "$use_nginx" == 1 ]] && measure nginx "GET /ping" "http://127.0.0.1:$nginx_port/ping"
        measure "$backend" "GET /ping" "$url/ping"
        measure "$backend" "score update" -s "$here/services_score_update.lua" "$url"
        measure "$backend" "load players" -s "$here/services_load_players.lua" "$url"
        measure "$backend" "house-ad feed" -s "$here/services_housead_feed.lua" "$url/housead/index.php"
        measure "$backend" "banner list" "$url/banners/index.php"
        measure "$backend" "banner image" "$url/banners/uploads/banner-kos.png"
    done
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
summary
