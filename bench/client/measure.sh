#!/usr/bin/env bash
# Client bench under its own Xvfb, against a velmora-server it starts on a
# free loopback port with a fresh store.
#
#   bench/client/measure.sh [BUILD_DIR]
#       velmora beside two yardsticks (bench_web_window: a QWebEngineView of
#       the main window's size showing the same server page as velmora's
#       pane; bench_bare_window: an empty Qt window of that size), run in
#       turn, ROUNDS rounds with the order rotated each round:
#         start-up   process start to the main window mapped for the last
#                    time (for velmora the main window with the plan, after
#                    the splash), from the X server's events (map_probe),
#                    with the number of times a window of the main window's
#                    size was mapped and the windows destroyed and made
#                    again; beside it the CPU time the main thread used until
#                    then and the time it waited for a CPU (high when the
#                    machine is busy);
#         idle CPU   CPU seconds per minute of the main process and of its
#                    whole process tree (the scheduler's run times of their
#                    threads, schedstat, which count every short wakeup), over
#                    IDLE seconds starting SETTLE seconds after the map, and the
#                    main process's split by thread: the main thread, Mesa's
#                    software OpenGL threads (llvmpipe), the web engine's
#                    threads, the rest;
#         memory     at the end: resident memory of the main process (RSS),
#                    and of the whole tree its proportional memory (PSS) and
#                    its own memory (anonymous and shared-memory pages);
#         close      the main window closed as a window manager closes it
#                    (WM_DELETE_WINDOW): ms until the process ended.
#       Prints every run, the medians and the ratios with the targets, and
#       exits non-zero when a target is missed.
#       Environment: ROUNDS (3), SETTLE (10), IDLE (60), WARMUP (1: one
#       untimed start of each program first), WEB_PAGE (the page of
#       bench_web_window; default the server page velmora's pane shows).
#
#   bench/client/measure.sh --close [BUILD_DIR]
#       velmora closed in each state, ROUNDS rounds, against a server that
#       draws every 10 s (so that polls go out): right when its main window
#       is mapped (the web engine still starting), at rest with the server
#       up, with the server stopped (after a poll that found none) and with
#       the server hanging (SIGSTOP, a poll waiting for its answer). Prints
#       the ms from the close request to the window's unmap and to the
#       process's end, and exits non-zero when a median passes 300 ms.
#
#   bench/client/measure.sh --day [MINUTES] [BUILD_DIR]
#       Memory over a day of draws: velmora-server --interval 1 for MINUTES
#       (default 30), velmora's memory sampled every SAMPLE seconds (30);
#       prints the samples and the growth after the first 5 minutes (a
#       third of the run when it is shorter than 15 minutes).
#
# BUILD_DIR defaults to build/release; build first with
#   cmake --preset release && cmake --build --preset release \
#     --target velmora velmora-server map_probe bench_web_window bench_bare_window
# Needs Xvfb, curl and procps (scripts/install-deps.sh).
set -euo pipefail

mode=compare
day_minutes=30
if [ "${1:-}" = --day ]; then
  mode=day
  shift
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    day_minutes=$1
    shift
  fi
elif [ "${1:-}" = --close ]; then
  mode=close
  shift
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
[ ! -d "$build" ] || build=$(cd "$build" && pwd)  # the programs start in folders of their own
rounds=${ROUNDS:-3}
settle=${SETTLE:-10}
idle=${IDLE:-60}
warmup=${WARMUP:-1}
sample=${SAMPLE:-30}

velmora_bin=$build/shell/velmora
server_bin=$build/drawserver/velmora-server
probe_bin=$build/bench/client/map_probe
web_bin=$build/bench/client/bench_web_window
bare_bin=$build/bench/client/bench_bare_window
# The sizes of the main window and the splash (shell/ui/window/window_layout.h).
main_size=1049x782
splash_size=300x184

for tool in Xvfb curl ps; do
  command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing (scripts/install-deps.sh --dev)" >&2; exit 1; }
done
for bin in "$velmora_bin" "$server_bin" "$probe_bin" "$web_bin" "$bare_bin"; do
  [ -x "$bin" ] || {
    echo "measure.sh: $bin is missing; build with: cmake --preset release && cmake --build --preset release" \
      "--target velmora velmora-server map_probe bench_web_window bench_bare_window" >&2
    exit 1
  }
done

work=$(mktemp -d)
xvfb_pid=
server_pid=
program_pid=
ticks_per_second=$(getconf CLK_TCK)

# Every process under $1, $1 included.
tree_pids() {
  ps -e -o pid= -o ppid= | awk -v root="$1" '
    { parent[$1] = $2; kids[$2] = kids[$2] " " $1 }
    END {
      if (!(root in parent)) exit
      queue = root
      while (queue != "") {
        split(queue, now, " "); queue = ""
        for (i in now) { print now[i]; if (now[i] in kids) queue = queue kids[now[i]] }
      }
    }'
}

# "OWN REAPED" CPU ticks of one process: its own threads, and its children
# that it has already reaped.
proc_ticks() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo "0 0"; return; }
  read -r -a fields <<<"${stat##*) }"
  echo "$((fields[11] + fields[12])) $((fields[13] + fields[14]))"
}

# "MAIN TREE" CPU ticks of a program: the main process alone, and the main
# process with every descendant (a descendant that ends in between is counted
# through its parent's reaped time).
cpu_ticks() {
  local main_own=0 tree=0 pid own reaped
  for pid in $(tree_pids "$1"); do
    read -r own reaped < <(proc_ticks "$pid")
    [ "$pid" = "$1" ] && main_own=$own
    tree=$((tree + own + reaped))
  done
  echo "$main_own $tree"
}

# "TID NAME NS" for every thread of a process (the name without spaces): the
# time it ran, from the scheduler's own count (schedstat), which sees every
# short wakeup; the tick-sampled times in /proc/PID/stat miss most of them.
thread_ns() {
  local task run
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    echo "${task##*/} $(tr -d ' ' <"$task/comm") $run"
  done
}

# Nanoseconds run by every thread of a process tree's live processes.
tree_ns() {
  local pid task run total=0
  for pid in $(tree_pids "$1"); do
    for task in /proc/"$pid"/task/*; do
      read -r run _ <"$task/schedstat" 2>/dev/null || continue
      total=$((total + run))
    done
  done
  echo "$total"
}

# "TOTAL MAIN GL ENGINE OTHER" CPU seconds per minute of a process's threads
# between two thread_ns samples ($2, $3) over $4 seconds: all of them, the
# main thread (TID = PID $1), Mesa's software OpenGL threads, the web
# engine's threads (Chromium's names), the rest.
thread_split() {
  awk -v pid="$1" -v s="$4" '
    NR == FNR { before[$1] = $3; next }
    {
      d = $3 - before[$1]
      if ($1 == pid) group = "main"
      else if ($2 ~ /^llvmpipe/) group = "gl"
      else if ($2 ~ /^(Chrome_|CrGpu|Viz|ThreadPool|Compositor|GpuMemory|Media|Network|Blink|Dav|Proxy|inotify|sandbox|VideoCapture|MemoryInfra|QtWebEngine|Crash|gpu-process|VideoFrame|AudioOutput|CacheThread|IndexedDB|BrowserWatchdog|Gamepad|HangWatcher|ServiceWorker|PowerSave|CrBrowserMain|CrUtilityMain|Sandbox)/) group = "engine"
      else group = "other"
      t[group] += d
      all += d
    }
    END {
      f = 60 / s / 1e9
      printf "%.3f %.2f %.2f %.2f %.2f\n", all * f, t["main"] * f, t["gl"] * f, t["engine"] * f, t["other"] * f
    }' "$2" "$3"
}

# "RSS ANON PSS TREE_ANON" in kB: the main process's resident set and its own
# memory (anonymous and shared-memory pages: heap, stacks, buffers shared with
# its helpers, divided among the processes that map them); the whole tree's
# proportional set and its own memory. Library pages count in RSS and PSS
# only, and PSS changes when other programs map the same libraries; the own
# memory does not, and a leak shows there.
memory_kb() {
  local rss pid own main_own=0 pss=0 tree_own=0 values
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0)
  for pid in $(tree_pids "$1"); do
    values=$(awk '/^Pss:/ { p = $2 } /^Pss_(Anon|Shmem):/ { o += $2 } END { print p + 0, o + 0 }' \
      "/proc/$pid/smaps_rollup" 2>/dev/null || echo "0 0")
    own=${values#* }
    pss=$((pss + ${values% *}))
    tree_own=$((tree_own + own))
    [ "$pid" != "$1" ] || main_own=$own
  done
  echo "${rss:-0} $main_own $pss $tree_own"
}

load_average() {
  cut -d' ' -f1-3 /proc/loadavg
}

stop_program() {
  [ -n "$program_pid" ] || return 0
  local pids pid
  pids=$(tree_pids "$program_pid")
  kill "$program_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  # Helper processes the program left behind.
  for pid in $pids; do
    [ "$pid" = "$program_pid" ] || kill -KILL "$pid" 2>/dev/null || true
  done
  program_pid=
}

cleanup() {
  stop_program
  stop_server
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE

# A display of our own; -noreset keeps it up between programs.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "measure.sh: Xvfb did not start; see:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$work/display")

# Every program gets the same fresh home, so no earlier profile or settings
# take part.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The web engine refuses to run as root inside its sandbox.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

# velmora-server drawing every $1 seconds, on port $2 (default: one the
# kernel picks; its first log line names it).
start_server() {
  local log=$work/server-$RANDOM.log
  "$server_bin" --db "$work/draws.sqlite" --listen "127.0.0.1:${2:-0}" --interval "$1" 2>"$log" &
  server_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log" 2>/dev/null | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "${port:-}" ] || { echo "measure.sh: velmora-server did not start:" >&2; cat "$log" >&2; exit 1; }
  server_url=http://127.0.0.1:$port/
  page_url=http://127.0.0.1:$port/advert
}

stop_server() {
  [ -n "$server_pid" ] || return 0
  kill -CONT "$server_pid" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  server_pid=
}

# Starts program $1 through the probe; sets program_pid and waits until its
# main window is mapped and the windows are quiet. $2: when the probe closes
# the main window (signal: on close_program; map: at once). Sets start_ms
# (the last map of the main window), first_ms (its first map), maps and
# recreated, splash_ms (velmora only), start_cpu_ms and start_wait_ms.
launch() {
  local name=$1 close=${2:-signal} result cwd
  cwd=$work/run-$name-$RANDOM
  mkdir -p "$cwd"
  rm -f "$work/probe"
  local probe=("$probe_bin" --size $main_size --out "$work/probe" --close "$close" --)
  case $name in
    velmora)
      (cd "$cwd" && exec env VELMORA_SERVER_URL="$server_url" "${probe[@]}" "$velmora_bin") >"$work/$name.log" 2>&1 &
      ;;
    web)
      (cd "$cwd" && exec "${probe[@]}" "$web_bin" "${WEB_PAGE:-$page_url}") >"$work/$name.log" 2>&1 &
      ;;
    bare)
      (cd "$cwd" && exec "${probe[@]}" "$bare_bin") >"$work/$name.log" 2>&1 &
      ;;
  esac
  program_pid=$!
  [ "$close" = signal ] || return 0
  for _ in $(seq 600); do
    result=$(grep -E '^(target|timeout|gone|exec-failed|error)' "$work/probe" 2>/dev/null || true)
    [ -n "$result" ] && break
    sleep 0.1
  done
  case $result in
    target*) start_ms=${result#target } ;;
    *)
      echo "measure.sh: $name did not map its main window (${result:-no answer from map_probe}); its output:" >&2
      tail -20 "$work/$name.log" >&2
      exit 1
      ;;
  esac
  maps=$(awk '$1 == "maps" { print $2 }' "$work/probe")
  recreated=$(awk '$1 == "recreated" { print $2 }' "$work/probe")
  first_ms=$(awk -v s=$main_size '$1 == "map" && $4 == s && $5 != "popup" { print $2; exit }' "$work/probe")
  splash_ms=$(awk -v s=$splash_size '$1 == "map" && $4 == s { print $2; exit }' "$work/probe")
  local cpu=
  for _ in $(seq 20); do
    cpu=$(grep '^cpu ' "$work/probe" || true)
    [ -n "$cpu" ] && break
    sleep 0.05
  done
  read -r _ start_cpu_ms start_wait_ms _ <<<"${cpu:-cpu - - -}"
}

# Closes the program's main window through the probe (unless the probe did
# at the map) and waits for the process to end. Sets close_unmap_ms and
# close_ms (from the request to the unmap, and to the end; "-" when it did
# not end within 20 s, and is then killed).
close_program() {
  local watcher result=
  watcher=$(awk '$1 == "watcher" { print $2 }' "$work/probe" 2>/dev/null || true)
  if [ "${1:-signal}" = signal ] && [ -n "$watcher" ]; then
    kill -USR1 "$watcher" 2>/dev/null || true
  fi
  for _ in $(seq 400); do
    result=$(grep -E '^(close|timeout|gone)' "$work/probe" 2>/dev/null || true)
    [ -n "$result" ] && break
    sleep 0.05
  done
  close_unmap_ms=-
  close_ms=-
  case $result in
    close*) read -r _ close_unmap_ms close_ms <<<"$result" ;;
  esac
  if [ "$close_ms" != - ]; then
    wait "$program_pid" 2>/dev/null || true
  fi
  stop_program
}

median() {
  tr ' ' '\n' <<<"$*" | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}

compare() {
  # No draw during the run: the next one is at least a few hours away.
  local interval=86400 now
  now=$(date +%s)
  if [ $((86400 - now % 86400)) -lt $((rounds * 3 * (settle + idle + 10) + 600)) ]; then
    interval=43200
  fi
  start_server "$interval"

  local names=(velmora web bare)
  declare -A label=([velmora]=velmora [web]="web window" [bare]="bare window")
  declare -A start first splash start_cpu start_wait main_cpu tree_cpu rss pss own closes
  declare -A t_main t_gl t_engine t_other

  echo "client bench: $(nproc) cores, display $DISPLAY, server $server_url"
  echo "$rounds rounds; idle CPU over ${idle} s from ${settle} s after the map; load average at start $(load_average)"
  echo "start: the main window's last map; first: its first map; maps: its maps; re: windows destroyed and made again"
  echo "CPU ms, runq ms: the main thread's CPU time, and its time waiting for a CPU, until the main window was mapped"
  echo "idle: CPU seconds per minute of the main process and of its whole tree (schedstat); split: the main process's main thread /"
  echo "  software OpenGL threads / web engine threads / the rest, s/min"
  echo "RSS: main process; PSS, own: whole tree (own: anonymous and shared-memory pages); close: ms from the close request to the end"
  echo

  if [ "$warmup" = 1 ]; then
    for name in "${names[@]}"; do
      launch "$name"
      close_program
    done
  fi

  local row='%-5s %-11s %8s %8s %4s %3s %7s %7s %7s %6s %6s %-23s %6s %6s %6s %6s  %s\n' rss_kb pss_kb own_kb
  printf "$row" round program "start ms" "first ms" maps re "splash" "CPU ms" "runq ms" "main" "tree" \
    "split (main/gl/eng/oth)" "RSS MB" "PSS MB" "own MB" "close" "load average"
  local round i name load before after threads_before threads_after main_delta tree_delta mem split
  for round in $(seq "$rounds"); do
    for i in 0 1 2; do
      name=${names[$(((i + round - 1) % 3))]}
      load=$(load_average)
      launch "$name"
      sleep "$settle"
      before=$(tree_ns "$program_pid")
      thread_ns "$program_pid" >"$work/threads-before"
      sleep "$idle"
      after=$(tree_ns "$program_pid")
      thread_ns "$program_pid" >"$work/threads-after"
      mem=$(memory_kb "$program_pid")
      read -r main_delta split < <(thread_split "$program_pid" "$work/threads-before" "$work/threads-after" "$idle")
      close_program
      tree_delta=$(awk -v b="$before" -v a="$after" -v s="$idle" 'BEGIN { printf "%.3f\n", (a - b) / 1e9 * 60 / s }')
      start[$name]+=" $start_ms"
      first[$name]+=" $first_ms"
      splash[$name]+=" $splash_ms"
      start_cpu[$name]+=" $start_cpu_ms"
      start_wait[$name]+=" $start_wait_ms"
      main_cpu[$name]+=" $main_delta"
      tree_cpu[$name]+=" $tree_delta"
      closes[$name]+=" $close_ms"
      read -r t1 t2 t3 t4 <<<"$split"
      t_main[$name]+=" $t1"
      t_gl[$name]+=" $t2"
      t_engine[$name]+=" $t3"
      t_other[$name]+=" $t4"
      read -r rss_kb _ pss_kb own_kb <<<"$mem"
      rss[$name]+=" $(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
      pss[$name]+=" $(awk -v k="$pss_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
      own[$name]+=" $(awk -v k="$own_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
      printf "$row" "$round" "${label[$name]}" "$start_ms" "$first_ms" "$maps" "$recreated" "${splash_ms:--}" \
        "$start_cpu_ms" "$start_wait_ms" "$main_delta" "$tree_delta" "${split// //}" "${rss[$name]##* }" \
        "${pss[$name]##* }" "${own[$name]##* }" "$close_ms" "$load"
    done
  done

  echo
  echo "medians of $rounds rounds:"
  declare -A m_start m_start_cpu m_main m_tree
  for name in "${names[@]}"; do
    m_start[$name]=$(median "${start[$name]}")
    m_start_cpu[$name]=$(median "${start_cpu[$name]}")
    m_main[$name]=$(median "${main_cpu[$name]}")
    m_tree[$name]=$(median "${tree_cpu[$name]}")
    printf "$row" "" "${label[$name]}" "${m_start[$name]}" "$(median "${first[$name]}")" "" "" \
      "$(median "${splash[$name]}")" "${m_start_cpu[$name]}" "$(median "${start_wait[$name]}")" "${m_main[$name]}" \
      "${m_tree[$name]}" \
      "$(median "${t_main[$name]}")/$(median "${t_gl[$name]}")/$(median "${t_engine[$name]}")/$(median "${t_other[$name]}")" \
      "$(median "${rss[$name]}")" "$(median "${pss[$name]}")" "$(median "${own[$name]}")" \
      "$(median "${closes[$name]}")" ""
  done

  echo
  local status=0 r verdict
  r=$(ratio "${m_start[velmora]}" "${m_start[web]}")
  verdict=ok
  awk -v r="$r" 'BEGIN { exit !(r != "-" && r <= 1.3) }' || { verdict="ABOVE TARGET"; status=1; }
  echo "velmora : web window  start-up      $r  ($verdict: <= 1.30)"
  r=$(ratio "${m_main[velmora]}" "${m_main[web]}")
  verdict=ok
  awk -v r="$r" 'BEGIN { exit !(r != "-" && r <= 1.2) }' || { verdict="ABOVE TARGET"; status=1; }
  echo "velmora : web window  main CPU      $r  ($verdict: <= 1.20)"
  echo "velmora : web window  tree CPU      $(ratio "${m_tree[velmora]}" "${m_tree[web]}")"
  echo "velmora : web window  start-up CPU  $(ratio "${m_start_cpu[velmora]}" "${m_start_cpu[web]}")  (main thread)"
  echo "velmora : bare window start-up      $(ratio "${m_start[velmora]}" "${m_start[bare]}")"
  echo "velmora : bare window main CPU      $(ratio "${m_main[velmora]}" "${m_main[bare]}")"
  echo "load average at end $(load_average)"
  return $status
}

# velmora closed in each state; the close must end it within 300 ms.
close_states() {
  start_server 10
  local server_port=$port states=(map rest stopped hanging) state round load
  declare -A unmaps ends
  declare -A what=([map]="at the map" [rest]="at rest, server up" [stopped]="server stopped" \
    [hanging]="server hanging")
  echo "close bench: $(nproc) cores, display $DISPLAY, server $server_url (a draw every 10 s)"
  echo "$rounds rounds; ms from the close request to the window's unmap and to the process's end"
  echo "load average at start $(load_average)"
  echo
  if [ "$warmup" = 1 ]; then
    launch velmora
    close_program
  fi
  local row='%-5s %-20s %9s %9s  %s\n'
  printf "$row" round state "unmap ms" "end ms" "load average"
  for round in $(seq "$rounds"); do
    for state in "${states[@]}"; do
      load=$(load_average)
      case $state in
        map)
          launch velmora map
          close_program map
          ;;
        rest)
          launch velmora
          sleep "$settle"
          close_program
          ;;
        stopped|hanging)
          launch velmora
          sleep 2
          # Long enough for a poll (every 6 s while a draw is due) to find
          # no server, or to wait on one that does not answer.
          if [ "$state" = stopped ]; then stop_server; else kill -STOP "$server_pid"; fi
          sleep 8
          close_program
          stop_server
          start_server 10 "$server_port"
          ;;
      esac
      unmaps[$state]+=" $close_unmap_ms"
      ends[$state]+=" $close_ms"
      printf "$row" "$round" "${what[$state]}" "$close_unmap_ms" "$close_ms" "$load"
    done
  done
  echo
  echo "medians and the slowest of $rounds rounds:"
  local status=0 m worst verdict
  for state in "${states[@]}"; do
    m=$(median "${ends[$state]}")
    worst=$(tr ' ' '\n' <<<"${ends[$state]}" | grep -v '^$' | sort -g | tail -1)
    verdict=ok
    awk -v m="$m" 'BEGIN { exit !(m != "-" && m <= 300) }' || { verdict="ABOVE TARGET"; status=1; }
    printf '%-20s unmap %7s ms  end %7s ms (slowest %s)  (%s: <= 300)\n' "${what[$state]}" \
      "$(median "${unmaps[$state]}")" "$m" "$worst" "$verdict"
  done
  echo "load average at end $(load_average)"
  return $status
}

day() {
  start_server 1
  local seconds=$((day_minutes * 60)) warm=5 t0 now elapsed period first_period mem cpu
  [ $((warm * 3)) -le "$day_minutes" ] || warm=$((day_minutes / 3))
  [ "$warm" -ge 1 ] || warm=1
  echo "day run: velmora against velmora-server --interval 1 for $day_minutes minutes (server $server_url)"
  echo "memory sampled every $sample s; growth counted after minute $warm; load average at start $(load_average)"
  launch velmora
  echo "main window mapped after $start_ms ms"
  echo
  echo "draws: published since the first sample; RSS, own: main process; tree own, tree PSS: the whole tree;"
  echo "own: anonymous and shared-memory pages (heap, stacks, buffers); CPU s: the main process"
  printf '%8s %10s %8s %8s %8s %9s %9s %8s  %s\n' "minute" period draws "RSS MB" "own MB" "tree own" "tree PSS" \
    "CPU s" "load average"
  t0=$(date +%s)
  first_period=$(curl -sf "${server_url}newphase")
  local samples=$work/day-samples rss_kb main_own_kb pss_kb own_kb
  : >"$samples"
  period=$first_period
  while :; do
    now=$(date +%s)
    elapsed=$((now - t0))
    kill -0 "$program_pid" 2>/dev/null || { echo "measure.sh: velmora ended during the run" >&2; tail -20 "$work/velmora.log" >&2; exit 1; }
    period=$(curl -sf "${server_url}newphase" || echo "$period")
    mem=$(memory_kb "$program_pid")
    cpu=$(cpu_ticks "$program_pid")
    read -r rss_kb main_own_kb pss_kb own_kb <<<"$mem"
    echo "$elapsed $((period - first_period)) $rss_kb $main_own_kb $own_kb $pss_kb" >>"$samples"
    printf '%8.1f %10s %8s %8.1f %8.1f %9.1f %9.1f %8.1f  %s\n' "$(awk -v e="$elapsed" 'BEGIN { print e / 60 }')" \
      "$period" "$((period - first_period))" "$(awk -v k="$rss_kb" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$main_own_kb" 'BEGIN { print k / 1024 }')" "$(awk -v k="$own_kb" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$pss_kb" 'BEGIN { print k / 1024 }')" \
      "$(awk -v t="${cpu% *}" -v hz="$ticks_per_second" 'BEGIN { print t / hz }')" "$(load_average)"
    [ "$elapsed" -lt "$seconds" ] || break
    sleep "$sample"
  done
  echo
  # After the warm-up: first and last sample, and the least-squares slope of
  # memory over the draws published, which one noisy sample cannot tilt.
  awk -v warm=$((warm * 60)) '
    function fit(sxy, sy) { return (n * sxy - sx * sy) / (n * sxx - sx * sx) }
    $1 >= warm {
      if (n == 0) { d0 = $2; r0 = $3; m0 = $4; t0 = $5 }
      n++; d1 = $2; r1 = $3; m1 = $4; t1 = $5
      sx += $2; sxx += $2 * $2
      sr += $3; sxr += $2 * $3; sm += $4; sxm += $2 * $4; st += $5; sxt += $2 * $5
      if ($3 > rmax) rmax = $3
    }
    END {
      if (n < 2 || d1 == d0) { print "too few samples after the warm-up for a trend"; exit }
      r = fit(sxr, sr); m = fit(sxm, sm); t = fit(sxt, st)
      printf "after the warm-up (%d draws, %d samples), first -> last sample:\n", d1 - d0, n
      printf "  main RSS %.1f -> %.1f MB (%+.1f, highest %.1f), main own %.1f -> %.1f MB (%+.1f), tree own %.1f -> %.1f MB (%+.1f)\n",
        r0 / 1024, r1 / 1024, (r1 - r0) / 1024, rmax / 1024, m0 / 1024, m1 / 1024, (m1 - m0) / 1024,
        t0 / 1024, t1 / 1024, (t1 - t0) / 1024
      printf "trend over all those samples, per published draw: main RSS %+.2f kB, main own %+.2f kB, tree own %+.2f kB\n", r, m, t
      printf "  a day at the 5-minute interval (288 draws): main RSS %+.2f MB, main own %+.2f MB, tree own %+.2f MB\n",
        r * 288 / 1024, m * 288 / 1024, t * 288 / 1024
      printf "  30 minutes at 1 s (1,800 draws): main RSS %+.2f MB, main own %+.2f MB, tree own %+.2f MB\n",
        r * 1800 / 1024, m * 1800 / 1024, t * 1800 / 1024
    }' "$samples"
  echo "load average at end $(load_average)"
}

case $mode in
  day) day ;;
  close) close_states ;;
  *) compare ;;
esac
