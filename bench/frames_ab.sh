#!/bin/sh
# Interleaved frame-time runs of one or more builds of kumbaring-run on the same pinned
# cores, under one Xvfb pinned to them too, so a noisy shared machine hits every build
# alike. Prints one line per run (with its three slowest frames) and, at the end, the
# median of each build's medians, p99s and slowest and second slowest frames, and the
# ratios of the first two to the first build's.
#
#   bench/frames_ab.sh [-c CORES] [-n ROUNDS] [-f FRAMES] [-q QUALITY] [-s SCENE] RUN_A [RUN_B ...]
#
# RUN_x is a kumbaring-run program (each finds its data beside itself, or set
# KUMBARING_DATA). A story scene is entered from Boot, as a player reaches it; the
# test scenes (RenderTest*) are loaded directly. Extra runner options go in ARGS.
set -eu
cores=0,1 rounds=5 frames=600 quality=4 scene=Kampung
while getopts c:n:f:q:s: opt; do
  case $opt in
    c) cores=$OPTARG ;; n) rounds=$OPTARG ;; f) frames=$OPTARG ;;
    q) quality=$OPTARG ;; s) scene=$OPTARG ;; *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-c CORES] [-n ROUNDS] [-f FRAMES] [-q QUALITY] [-s SCENE] RUN..." >&2; exit 2; }

tmp=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
echo "{\"graphicq\": $quality}" >"$tmp/q.json"
echo "[{\"at\": 0.05, \"do\": \"load\", \"scene\": \"$scene\"}]" >"$tmp/load.json"
case $scene in
  RenderTest*) start="--scene $scene" ;;
  *) start="--scene Boot --script $tmp/load.json" ;;
esac

display=:$((200 + $$ % 500))
taskset -c "$cores" Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

i=0
while [ $i -lt "$rounds" ]; do
  n=0
  for run in "$@"; do
    n=$((n + 1))
    rm -f "$tmp/p.db"
    # shellcheck disable=SC2086
    rm -f "$tmp/ft"
    line=$(KUMBARING_FRAME_TIMES="$tmp/ft" DISPLAY=$display MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330 LP_NUM_THREADS=2 \
      taskset -c "$cores" "$run" --play --prefs "$tmp/p.db" $start --pref-init "$tmp/q.json" \
      --bench-frames "$frames" --window-size 1280x720 ${ARGS:-} 2>/dev/null | grep '^bench ' || true)
    slow=$(sort -rn "$tmp/ft" 2>/dev/null | head -3 | tr '\n' ' ')
    echo "run $n round $i: $line slowest_ms=$(echo $slow | tr ' ' ',')"
    med=$(echo "$line" | sed -n 's/.*frame_ms_median=\([0-9.]*\).*/\1/p')
    p99=$(echo "$line" | sed -n 's/.*frame_ms_p99=\([0-9.]*\).*/\1/p')
    echo "$med $p99 $(echo $slow | cut -d' ' -f1) $(echo $slow | cut -d' ' -f2)" >>"$tmp/r$n"
  done
  i=$((i + 1))
done

n=0
for run in "$@"; do
  n=$((n + 1))
  sort -n -k1 "$tmp/r$n" | awk '{a[NR]=$1} END {printf "%s ", a[int((NR+1)/2)]}' >"$tmp/m$n"
  sort -n -k2 "$tmp/r$n" | awk '{a[NR]=$2} END {printf "%s ", a[int((NR+1)/2)]}' >>"$tmp/m$n"
  sort -n -k3 "$tmp/r$n" | awk '{a[NR]=$3} END {printf "%s ", a[int((NR+1)/2)]}' >>"$tmp/m$n"
  sort -n -k4 "$tmp/r$n" | awk '{a[NR]=$4} END {printf "%s", a[int((NR+1)/2)]}' >>"$tmp/m$n"
  echo >>"$tmp/m$n"
  read -r med p99 worst second <"$tmp/m$n"
  [ $n -eq 1 ] && { med1=$med; p991=$p99; }
  awk -v r="$run" -v m="$med" -v p="$p99" -v m1="$med1" -v p1="$p991" -v w="$worst" -v s2="$second" \
    'BEGIN {printf "%s: median of medians %.2f ms (%.3fx), median p99 %.2f ms (%.3fx), median slowest %.1f ms, second slowest %.1f ms\n", r, m, m/m1, p, p/p1, w, s2}'
done
