#!/bin/sh
# help2man runs this under a program's own name in place of the program
# ($VELMORA_HELP_OF). It passes the program's --help text on as printed,
# except that the usage line reads "Usage:" with its continuation lines
# joined to it, which is the form help2man turns into a SYNOPSIS.
help=$("$VELMORA_HELP_OF" "$@") || exit $?
printf '%s\n' "$help" | awk '
  NR == 1 && /^[Uu]sage: / { usage = "Usage: " substr($0, 8); next }
  usage != "" && /^ +\[/ { sub(/^ +/, " "); usage = usage $0; next }
  usage != "" { print usage; usage = "" }
  { print }
  END { if (usage != "") print usage }'
