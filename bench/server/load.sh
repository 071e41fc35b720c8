#!/usr/bin/env bash
# Load run for velmora-server, release build:
#  1. the latest-period GET against velmora-server and against nginx serving
#     the same bytes as a static file (its descriptor, size and time kept in
#     open_file_cache), at 100 and at 1,000 concurrent
#     keep-alive connections (wrk): ROUNDS rounds, the two servers in turn
#     and the one that goes first changing every round; the ratio of each
#     round's pair and the median ratio;
#  2. complete encrypted calls (handshake + "newestdraw") per second.
# Every figure is printed with the load average at its start.
# Needs nginx and wrk (scripts/install-deps.sh --dev).
#
#   bench/server/load.sh [BUILD_DIR]      default: build/release
# Environment: DURATION (seconds per wrk run, default 15), THREADS (wrk
# threads, default 2), ROUNDS (default 3), CALL_CONNECTIONS (default 8).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
server_bin=$build/drawserver/velmora-server
calls_bin=$build/bench/server/server_calls
duration=${DURATION:-15}
threads=${THREADS:-2}
rounds=${ROUNDS:-3}
call_connections=${CALL_CONNECTIONS:-8}

for tool in nginx wrk curl; do
  command -v "$tool" >/dev/null || { echo "load.sh: $tool is missing (scripts/install-deps.sh --dev)" >&2; exit 1; }
done
for bin in "$server_bin" "$calls_bin"; do
  [ -x "$bin" ] || { echo "load.sh: $bin is missing; build with: cmake --preset release && cmake --build --preset release --target velmora-server server_calls" >&2; exit 1; }
done

# 1,000 connections on each side and the listening sockets need descriptors.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
chmod 755 "$work"
server_pid=
nginx_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# velmora-server on a port the kernel picks; its first log line names it.
"$server_bin" --db "$work/draws.sqlite" --listen 127.0.0.1:0 --interval 86400 2>"$work/server.log" &
server_pid=$!
server_port=
for _ in $(seq 100); do
  server_port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -1)
  [ -n "$server_port" ] && break
  sleep 0.1
done
[ -n "$server_port" ] || { echo "load.sh: velmora-server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
period=$(curl -sf "http://127.0.0.1:$server_port/newphase")

mkdir -p "$work/www" "$work/logs"
printf '%s' "$period" >"$work/www/newphase"
chmod -R a+rX "$work/www"
# nginx on the first free port from 19251.
nginx_port=
for candidate in $(seq 19251 19299); do
  cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes auto;
worker_rlimit_nofile 65536;
pid $work/nginx.pid;
error_log $work/logs/error.log warn;
events { worker_connections 8192; }
http {
  access_log off;
  # For a few bytes one read and one writev beat a writev and a sendfile.
  sendfile off;
  open_file_cache max=1000 inactive=60s;
  open_file_cache_valid 60s;
  open_file_cache_min_uses 1;
  open_file_cache_errors on;
  keepalive_requests 100000000;
  keepalive_timeout 75s;
  server {
    listen 127.0.0.1:$candidate;
    location = /newphase { root $work/www; default_type text/plain; }
  }
}
CONF
  nginx -c "$work/nginx.conf" -p "$work" -e "$work/logs/error.log" 2>>"$work/logs/error.log" &
  nginx_pid=$!
  for _ in $(seq 50); do
    sleep 0.1
    kill -0 "$nginx_pid" 2>/dev/null || break  # the port is taken
    if curl -sf -o /dev/null -D - "http://127.0.0.1:$candidate/newphase" | grep -qi '^server: nginx'; then
      nginx_port=$candidate
      break 2
    fi
  done
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=
done
[ -n "$nginx_port" ] || { echo "load.sh: nginx did not start:" >&2; tail -5 "$work/logs/error.log" >&2; exit 1; }
[ "$(curl -sf "http://127.0.0.1:$nginx_port/newphase")" = "$period" ] || { echo "load.sh: nginx does not serve the period" >&2; exit 1; }

echo "load run: $(nproc) cores, wrk -t$threads -d${duration}s, $rounds rounds, latest period $period"
echo

load_average() {
  cut -d' ' -f1-3 /proc/loadavg
}

# wrk's latency in milliseconds.
to_ms() {
  awk -v v="$1" 'BEGIN {
    n = v + 0; u = v; sub(/^[0-9.]+/, "", u);
    if (u == "us") n /= 1000; else if (u == "s") n *= 1000; else if (u == "m") n *= 60000;
    printf "%.2f", n }'
}

median() {
  tr ' ' '\n' <<<"$*" | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END {
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A port=([velmora-server]=$server_port [nginx]=$nginx_port)
declare -A rps p99 errors cpu
ticks_per_second=$(getconf CLK_TCK)

# CPU ticks (user + system) of a server: velmora-server's process, or the
# nginx master with its workers.
server_ticks() {
  local pids pid stat fields total=0
  if [ "$1" = nginx ]; then
    pids="$nginx_pid $(ps -o pid= --ppid "$nginx_pid")"
  else
    pids=$server_pid
  fi
  for pid in $pids; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    read -r -a fields <<<"${stat##*) }"
    total=$((total + fields[11] + fields[12]))
  done
  echo "$total"
}

run() {
  local name=$1 connections=$2 round=$3 out load url socket non2xx before after requests
  url=http://127.0.0.1:${port[$name]}/newphase
  wrk -t"$threads" -c"$connections" -d2s "$url" >/dev/null
  load=$(load_average)
  before=$(server_ticks "$name")
  out=$(wrk -t"$threads" -c"$connections" -d"${duration}s" --latency "$url")
  after=$(server_ticks "$name")
  requests=$(awk '/requests in/ { print $1 }' <<<"$out")
  rps[$name,$connections,$round]=$(awk '/^Requests\/sec:/ { printf "%.0f", $2 }' <<<"$out")
  p99[$name,$connections,$round]=$(to_ms "$(awk '$1 == "99%" { print $2 }' <<<"$out")")
  cpu[$name,$connections,$round]=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v n="$requests" \
    'BEGIN { printf "%.2f", (n > 0 ? t / hz * 1e6 / n : 0) }')
  socket=$(awk -F'Socket errors: ' '/Socket errors/ { print $2 }' <<<"$out")
  non2xx=$(awk '/Non-2xx/ { print $NF }' <<<"$out")
  errors[$name,$connections,$round]="${socket:-none}${non2xx:+, non-2xx $non2xx}"
  printf '%-6s %-16s %12s %14s %10s %12s  %-14s  %s\n' "$round" "$name" "$connections" \
    "${rps[$name,$connections,$round]}" "${p99[$name,$connections,$round]}" "${cpu[$name,$connections,$round]}" \
    "$load" "${errors[$name,$connections,$round]}"
}

printf '%-6s %-16s %12s %14s %10s %12s  %-14s  %s\n' round server connections requests/s "p99 ms" "CPU us/req" \
  "load average" "socket errors"
for round in $(seq "$rounds"); do
  for connections in 100 1000; do
    if [ $((round % 2)) -eq 1 ]; then
      run velmora-server "$connections" "$round"
      run nginx "$connections" "$round"
    else
      run nginx "$connections" "$round"
      run velmora-server "$connections" "$round"
    fi
  done
done
echo

status=0
for connections in 100 1000; do
  ratios= ours= theirs= ours_p99= ours_cpu= theirs_cpu= clean=1
  for round in $(seq "$rounds"); do
    ratios+=" $(awk -v a="${rps[velmora-server,$connections,$round]}" -v b="${rps[nginx,$connections,$round]}" \
      'BEGIN { printf "%.2f", a / b }')"
    ours+=" ${rps[velmora-server,$connections,$round]}"
    theirs+=" ${rps[nginx,$connections,$round]}"
    ours_p99+=" ${p99[velmora-server,$connections,$round]}"
    ours_cpu+=" ${cpu[velmora-server,$connections,$round]}"
    theirs_cpu+=" ${cpu[nginx,$connections,$round]}"
    [ "${errors[velmora-server,$connections,$round]}" = none ] || clean=0
  done
  ratio=$(median "$ratios")
  p99_median=$(median "$ours_p99")
  checks=
  if awk -v r="$ratio" 'BEGIN { exit !(r >= 1) }'; then checks+="ratio ok (>= 1.00)"; else checks+="ratio BELOW TARGET (>= 1.00)"; status=1; fi
  if awk -v p="$p99_median" 'BEGIN { exit !(p < 20) }'; then checks+=", p99 ok (< 20 ms)"; else checks+=", p99 ABOVE TARGET (< 20 ms)"; status=1; fi
  if [ "$clean" = 1 ]; then checks+=", no errors ok"; else checks+=", socket errors or non-2xx replies"; status=1; fi
  printf '%5s connections: median requests/s velmora-server %s, nginx %s; round ratios%s\n' "$connections" \
    "$(median "$ours")" "$(median "$theirs")" "$ratios"
  printf '%5s connections: median CPU per request velmora-server %s us, nginx %s us\n' "$connections" \
    "$(median "$ours_cpu")" "$(median "$theirs_cpu")"
  printf '%5s connections: median ratio %s, velmora-server median p99 %s ms: %s\n' \
    "$connections" "$ratio" "$p99_median" "$checks"
done
echo

echo "encrypted calls, load average $(load_average):"
calls_out=$("$calls_bin" 127.0.0.1:$server_port "$call_connections" "$duration") || status=1
echo "$calls_out"
calls_per_second=$(awk '/calls\/s/ { print $2 }' <<<"$calls_out")
if awk -v c="${calls_per_second:-0}" 'BEGIN { exit !(c >= 1000) }'; then
  echo "  ok: >= 1000 calls/s"
else
  echo "  BELOW TARGET: >= 1000 calls/s"
  status=1
fi
echo "load average at end $(load_average)"
exit $status
