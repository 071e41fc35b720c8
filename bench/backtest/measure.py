#!/usr/bin/env python3
"""Measures velmora-backtest on a long history, side by side with a plain
Python csv.reader pass over the same file.

    cmake --preset release
    cmake --build --preset release --target velmora-backtest velmora-sample-history backtest_reference
    python3 bench/backtest/measure.py [--build build/release] [--count 1000000] [--runs 5]

It writes a history of COUNT draws with velmora-sample-history, checks that
the backtest's plan text is byte for byte what the plan manager's own rebuild
puts in the plan box (bench/backtest/backtest_reference.cpp), then times, in
turns within each run, the Python pass and the backtest over all the draws
(--window 0): plain, with --report and --csv, and with --json. Wall and CPU
(user + system) times are medians over the runs; peak memory is the
process's maximum resident set.
Last, it replays histories of a quarter, a half and all of the draws to show
how the peak grows with the lines kept. It exits non-zero when a target is missed:
at most 0.75 times the Python pass, under 200 MB.
"""

import argparse
import filecmp
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

TIME_RATIO = 0.75
PEAK_MB = 200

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


def same_start(path, prefix_path, then):
    """Whether the file begins with the other file's bytes and then `then`;
    read in pieces, so that this process stays small (a child's peak memory
    counts the memory of the process that started it)."""
    with open(path, "rb") as whole, open(prefix_path, "rb") as prefix:
        while True:
            piece = prefix.read(1 << 20)
            if not piece:
                return whole.read(len(then)) == then
            if whole.read(len(piece)) != piece:
                return False


def line_count(path):
    """The total of the plan text's summary near the end of the file."""
    with open(path, "rb") as f:
        f.seek(max(0, os.path.getsize(path) - 4096))
        return int(re.findall(r"总计(\d+)期", f.read().decode("utf-8", "replace"))[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release", help="the release build folder")
    parser.add_argument("--count", type=int, default=1000000, help="draws in the history")
    parser.add_argument("--runs", type=int, default=5, help="turns of every measurement")
    args = parser.parse_args()

    backtest = os.path.join(args.build, "tools", "velmora-backtest")
    sample = os.path.join(args.build, "tools", "velmora-sample-history")
    reference = os.path.join(args.build, "bench", "backtest", "backtest_reference")
    for program in (backtest, sample, reference):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the release preset first (see the top of this script)")

    with tempfile.TemporaryDirectory(prefix="velmora-backtest-bench-") as folder:
        history = os.path.join(folder, "history.csv")
        subprocess.run([sample, "--count", str(args.count), "--output", history], check=True)
        size_mb = os.path.getsize(history) / 1e6
        print(f"history: {args.count:,} draws, {size_mb:.1f} MB")

        # The plan text must be what the plan box shows.
        plain_out = os.path.join(folder, "plain.txt")
        report_out = os.path.join(folder, "report.txt")
        json_out = os.path.join(folder, "plan.json")
        reference_out = os.path.join(folder, "reference.txt")
        lines_csv = os.path.join(folder, "lines.csv")
        ref_wall, _, ref_peak = run([reference, "冠军单双", "3", "0", history], reference_out)
        run([backtest, "--window", "0", history], plain_out)
        run([backtest, "--window", "0", "--report", "--csv", lines_csv, history], report_out)
        if not filecmp.cmp(plain_out, reference_out, shallow=False):
            sys.exit("the backtest's plan text differs from the plan box's")
        if not same_start(report_out, plain_out, b"\r\n\r\n"):
            sys.exit("--report does not begin with the plan text")
        total = line_count(plain_out)
        print(f"plan text identical to the plan manager's rebuild ({os.path.getsize(plain_out) / 1e6:.1f} MB, "
              f"{total:,} lines; the reference took {ref_wall:.2f} s and {ref_peak:.0f} MB)")

        commands = {
            "python csv.reader pass": [sys.executable, "-c", PYTHON_PASS, history],
            "backtest --window 0": [backtest, "--window", "0", history],
            "backtest --window 0 --report --csv": [backtest, "--window", "0", "--report", "--csv", lines_csv,
                                                   history],
            "backtest --window 0 --json": [backtest, "--window", "0", "--json", history],
        }
        outputs = {name: (json_out if "json" in name else plain_out) for name in commands}
        walls = {name: [] for name in commands}
        cpus = {name: [] for name in commands}
        peaks = {name: 0.0 for name in commands}
        for turn in range(args.runs):
            for name, command in commands.items():
                wall, cpu, peak = run(command, None if name.startswith("python") else outputs[name])
                walls[name].append(wall)
                cpus[name].append(cpu)
                peaks[name] = max(peaks[name], peak)

        baseline = statistics.median(walls["python csv.reader pass"])
        cpu_baseline = statistics.median(cpus["python csv.reader pass"])
        missed = []
        print(f"\n{'wall time':36} {'median':>8} {'min':>8} {'max':>8} {'ratio':>6}   {'CPU':>7} {'ratio':>6} "
              f"{'peak':>8}")
        for name in commands:
            median = statistics.median(walls[name])
            ratio = median / baseline
            cpu = statistics.median(cpus[name])
            print(f"{name:36} {median:7.3f}s {min(walls[name]):7.3f}s {max(walls[name]):7.3f}s {ratio:6.2f}   "
                  f"{cpu:6.3f}s {cpu / cpu_baseline:6.2f} {peaks[name]:6.1f}MB")
            if name.startswith("backtest"):
                if ratio > TIME_RATIO:
                    missed.append(f"{name}: {ratio:.2f} x the Python pass (target {TIME_RATIO})")
                if peaks[name] >= PEAK_MB:
                    missed.append(f"{name}: peak {peaks[name]:.0f} MB (target under {PEAK_MB})")

        # Peak memory against the lines kept: histories of a quarter, a half
        # and all the draws, each replayed whole. (A peak below this script's
        # own size reads as that size: a child starts from its parent's.)
        print("\npeak memory by lines kept (--window 0 --report):")
        previous = None
        for share in (4, 2, 1):
            count = args.count // share
            part = os.path.join(folder, "part.csv")
            subprocess.run([sample, "--count", str(count), "--output", part], check=True)
            out = os.path.join(folder, "part.txt")
            _, _, peak = run([backtest, "--window", "0", "--report", part], out)
            lines = line_count(out)
            step = ""
            if previous:
                step = f"  {(peak - previous[1]) * 1e6 / (lines - previous[0]):5.0f} bytes for each line added"
            print(f"  {count:>9,} draws {lines:>9,} lines {peak:7.1f} MB{step}")
            previous = (lines, peak)
            if peak >= PEAK_MB:
                missed.append(f"{count:,} draws: peak {peak:.0f} MB (target under {PEAK_MB})")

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
