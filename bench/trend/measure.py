#!/usr/bin/env python3
"""Measures velmora-trend on a long history, side by side with a plain
Python csv.reader pass over the same file.

    cmake --preset release
    cmake --build --preset release --target velmora-trend velmora-sample-history
    python3 bench/trend/measure.py [--build build/release] [--count 1000000] [--runs 5]

It writes a history of COUNT draws with velmora-sample-history (oldest
first) and the same draws newest first (the rows then have to be ordered by
period), checks that velmora-trend --json prints the same document for both,
then times, in turns within each run: the Python pass, velmora-trend --json
over both files, and the table of the 500 newest draws. Wall and CPU (user +
system) times are medians over the runs; peak memory is the process's
maximum resident set. It exits non-zero when a target is missed: at most
0.5 times the Python pass and under 100 MB.
"""

import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import tempfile
import time

TIME_RATIO = 0.5
PEAK_MB = 100

PYTHON_PASS = (
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f):\n"
    "        pass\n"
)


def run(command, stdout_path=None):
    """Runs a command; returns (wall seconds, CPU seconds, peak resident MB)."""
    with open(stdout_path or os.devnull, "wb") as out:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        err = process.stderr.read().decode("utf-8", "replace")
        process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}): {err}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def newest_first(path, reversed_path):
    """The same file with its rows in the opposite order, a piece at a time
    so that this process stays small (a child's peak memory counts the
    memory of the process that started it)."""
    with open(path, "rb") as f, open(reversed_path, "wb") as out:
        out.write(f.readline())
        body = f.tell()
        end = f.seek(0, os.SEEK_END)
        tail = b""
        while end > body:
            start = max(body, end - (1 << 20))
            f.seek(start)
            piece = f.read(end - start) + tail
            end = start
            lines = piece.split(b"\n")
            tail = lines[0] if end > body else b""
            rows = [line for line in (lines[1:] if end > body else lines) if line]
            for row in reversed(rows):
                out.write(row + b"\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release", help="the release build folder")
    parser.add_argument("--count", type=int, default=1000000, help="draws in the history")
    parser.add_argument("--runs", type=int, default=5, help="turns of every measurement")
    args = parser.parse_args()

    trend = os.path.join(args.build, "tools", "velmora-trend")
    sample = os.path.join(args.build, "tools", "velmora-sample-history")
    for program in (trend, sample):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the release preset first (see the top of this script)")

    with tempfile.TemporaryDirectory(prefix="velmora-trend-bench-") as folder:
        history = os.path.join(folder, "history.csv")
        reversed_history = os.path.join(folder, "newest-first.csv")
        subprocess.run([sample, "--count", str(args.count), "--output", history], check=True)
        newest_first(history, reversed_history)
        print(f"history: {args.count:,} draws, {os.path.getsize(history) / 1e6:.1f} MB")

        in_order = os.path.join(folder, "in-order.json")
        reversed_out = os.path.join(folder, "newest-first.json")
        table_out = os.path.join(folder, "table.txt")
        run([trend, "--json", history], in_order)
        run([trend, "--json", reversed_history], reversed_out)
        if not filecmp.cmp(in_order, reversed_out, shallow=False):
            sys.exit("the document differs when the rows come newest first")
        print("--json prints the same document for the rows oldest and newest first")

        commands = {
            "python csv.reader pass": ([sys.executable, "-c", PYTHON_PASS, history], None),
            "trend --json": ([trend, "--json", history], in_order),
            "trend --json, newest first": ([trend, "--json", reversed_history], reversed_out),
            "trend --last 500 (table)": ([trend, "--last", "500", history], table_out),
        }
        walls = {name: [] for name in commands}
        cpus = {name: [] for name in commands}
        peaks = {name: 0.0 for name in commands}
        for _ in range(args.runs):
            for name, (command, out) in commands.items():
                wall, cpu, peak = run(command, out)
                walls[name].append(wall)
                cpus[name].append(cpu)
                peaks[name] = max(peaks[name], peak)

        baseline = statistics.median(walls["python csv.reader pass"])
        cpu_baseline = statistics.median(cpus["python csv.reader pass"])
        missed = []
        print(f"\n{'wall time':30} {'median':>8} {'min':>8} {'max':>8} {'ratio':>6}   {'CPU':>7} {'ratio':>6} "
              f"{'peak':>8}")
        for name in commands:
            median = statistics.median(walls[name])
            ratio = median / baseline
            cpu = statistics.median(cpus[name])
            print(f"{name:30} {median:7.3f}s {min(walls[name]):7.3f}s {max(walls[name]):7.3f}s {ratio:6.2f}   "
                  f"{cpu:6.3f}s {cpu / cpu_baseline:6.2f} {peaks[name]:6.1f}MB")
            if name.startswith("trend"):
                if ratio > TIME_RATIO:
                    missed.append(f"{name}: {ratio:.2f} x the Python pass (target {TIME_RATIO})")
                if peaks[name] >= PEAK_MB:
                    missed.append(f"{name}: peak {peaks[name]:.0f} MB (target under {PEAK_MB})")

        try:
            load = os.getloadavg()
            print(f"\nload average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}, {os.cpu_count()} cores")
        except OSError:
            pass
        if missed:
            print("\nmissed: " + "; ".join(missed))
            return 1
        print(f"\nevery target met: at most {TIME_RATIO} x the Python pass, under {PEAK_MB} MB")
        return 0


if __name__ == "__main__":
    sys.exit(main())
