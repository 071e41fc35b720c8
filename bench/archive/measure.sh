#!/usr/bin/env bash
# velmora-archive over made-up draws (velmora-sample-history): the import of
# a month (8,640 draws, one every five minutes) into an empty archive and
# into one that already holds a year, the same import again (every row there
# already), then the export and the info of the year. For each: the wall
# time and the peak resident memory (GNU time's maximum resident set).
#
#   bench/archive/measure.sh [BUILD_DIR]      default: build/release
#
# Needs GNU time (/usr/bin/time, Debian's `time`; scripts/install-deps.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
archive_tool=$build/tools/velmora-archive
sample=$build/tools/velmora-sample-history

[ -x /usr/bin/time ] || { echo "measure.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
for bin in "$archive_tool" "$sample"; do
  [ -x "$bin" ] || {
    echo "measure.sh: $bin is missing; build with: cmake --preset release && cmake --build --preset release --target velmora-archive velmora-sample-history" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A year before the month, so that the month follows on.
"$sample" --count 105120 --output "$work/year.csv"
"$sample" --count 8640 --first-period 1235121 --start "2027-12-01 09:00:00" --output "$work/month.csv"

measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  read -r seconds kilobytes <"$work/time"
  awk -v label="$label" -v s="$seconds" -v kb="$kilobytes" 'BEGIN { printf "%-44s %8.3f s %8.1f MB\n", label, s, kb / 1024 }'
}

measure "import a month into an empty archive" "$archive_tool" --archive "$work/month.sqlite" import "$work/month.csv"
measure "import a year into an empty archive" "$archive_tool" --archive "$work/year.sqlite" import "$work/year.csv"
measure "import a month after the year" "$archive_tool" --archive "$work/year.sqlite" import "$work/month.csv"
measure "import the month again (all there)" "$archive_tool" --archive "$work/year.sqlite" import "$work/month.csv"
measure "export the year and the month" "$archive_tool" --archive "$work/year.sqlite" export
measure "info of the year and the month" "$archive_tool" --archive "$work/year.sqlite" info
