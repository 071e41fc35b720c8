#!/usr/bin/env bash
# Every reader of a history file against the files that must not hold it:
# velmora-backtest, velmora-trend and velmora-server --import, each over
#   zeros        a 2 GB file of zero bytes (sparse, made with truncate)
#   /dev/zero    an endless stream of zero bytes
#   long line    the header, a good row, then one 2 GB line (written out)
#   huge period  the header, a good row, then a row of period 99999999999999999999
# For each: the wall time, the peak resident memory (GNU time's maximum
# resident set; the server's VmHWM when it goes on serving), the exit status
# and the first line of standard error. Exits non-zero when a reader takes a
# second or more or 100 MB or more on any of them.
#
#   bench/backtest/hostile_files.sh [BUILD_DIR]      default: build/release
#
# Needs GNU time (/usr/bin/time, Debian's `time`; scripts/install-deps.sh).
# Environment: TIMEOUT (seconds a run may take, default 60) and CAP_MB (the
# address space a run gets, default 8192): a build that reads the whole
# file (measuring an older one) is stopped there instead of filling the
# machine, and its figures are the point where it was stopped.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
timeout_s=${TIMEOUT:-60}
cap_mb=${CAP_MB:-8192}
backtest=$build/tools/velmora-backtest
trend=$build/tools/velmora-trend
server=$build/drawserver/velmora-server

[ -x /usr/bin/time ] || { echo "hostile_files.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
for bin in "$backtest" "$trend" "$server"; do
  [ -x "$bin" ] || {
    echo "hostile_files.sh: $bin is missing; build with: cmake --preset release && cmake --build --preset release --target velmora-backtest velmora-trend velmora-server" >&2
    exit 1
  }
done

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

header='tag,period,draw_time,numbers,seed_base'
good='PK10,1130001,2026-12-01 09:00:00,"01,02,03,04,05,06,07,08,09,10",5'
truncate -s 2G "$work/zeros.csv"
{ printf '%s\n%s\nPK10,1130002,' "$header" "$good"; head -c 2G /dev/zero | tr '\0' x; printf '\n'; } > "$work/long-line.csv"
printf '%s\n%s\nPK10,99999999999999999999,2026-12-01 09:05:00,"02,01,03,04,05,06,07,08,09,10",6\n' \
  "$header" "$good" > "$work/huge-period.csv"
files=("$work/zeros.csv" /dev/zero "$work/long-line.csv" "$work/huge-period.csv")
names=("2 GB of zero bytes" "/dev/zero" "2 GB line" "huge period")

missed=0
printf '%-18s %-20s %8s %10s %5s  %s\n' reader file seconds "peak MB" exit "standard error, first line"

report() {  # reader file seconds peak_kb status err_file
  local mb
  mb=$(awk -v kb="$4" 'BEGIN { printf "%.1f", kb / 1024 }')
  printf '%-18s %-20s %8s %10s %5s  %s\n' "$1" "$2" "$3" "$mb" "$5" "$(head -n 1 "$6" | cut -c 1-110)"
  if awk -v s="$3" -v kb="$4" 'BEGIN { exit !(s >= 1 || kb >= 100 * 1024) }'; then
    missed=1
  fi
}

# A run that ends by itself: GNU time's figures.
measure() {  # reader-name file-name command...
  local name=$1 file=$2
  shift 2
  local status=0
  ( ulimit -v $((cap_mb * 1024)); exec /usr/bin/time -f '%e %M' -o "$work/time" timeout "$timeout_s" "$@" ) \
    > /dev/null 2> "$work/err" || status=$?
  read -r seconds peak < <(tail -n 1 "$work/time")
  report "$name" "$file" "$seconds" "$peak" "$status" "$work/err"
}

# The server goes on serving once the import is done: the time until its
# import line, and its peak resident set then.
measure_serving() {  # file-name file
  local start now seconds peak status=0
  rm -f "$work/draws.sqlite"*
  start=$(date +%s.%N)
  ( ulimit -v $((cap_mb * 1024)); exec "$server" --db "$work/draws.sqlite" --listen 127.0.0.1:0 --import "$2" ) \
    > /dev/null 2> "$work/err" &
  server_pid=$!
  while kill -0 "$server_pid" 2>/dev/null && ! grep -q -e 'rows rejected' -e 'cannot import' "$work/err"; do
    now=$(date +%s.%N)
    if awk -v a="$start" -v b="$now" -v t="$timeout_s" 'BEGIN { exit !(b - a > t) }'; then break; fi
    sleep 0.01
  done
  now=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%.2f", b - a }')
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$server_pid/status" 2>/dev/null || echo 0)
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" || status=$?
  server_pid=
  # Show the import's line for the row, not the serving line after it.
  grep -m 1 -e ': rejected: ' -e 'rows rejected' -e 'cannot import' "$work/err" > "$work/line" || cp "$work/err" "$work/line"
  report "velmora-server" "$1" "$seconds" "${peak:-0}" "$status" "$work/line"
}

for i in "${!files[@]}"; do
  measure velmora-backtest "${names[$i]}" "$backtest" "${files[$i]}"
  measure velmora-trend "${names[$i]}" "$trend" "${files[$i]}"
  if [ "${names[$i]}" = "huge period" ]; then
    measure_serving "${names[$i]}" "${files[$i]}"
  else
    rm -f "$work/draws.sqlite"*
    measure velmora-server "${names[$i]}" "$server" --db "$work/draws.sqlite" --listen 127.0.0.1:0 --import "${files[$i]}"
  fi
done

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
echo
echo "load average $load, $(nproc) cores"
if [ "$missed" -ne 0 ]; then
  echo "missed: a reader took a second or more, or 100 MB or more"
  exit 1
fi
echo "every reader answered every file within a second and under 100 MB"
