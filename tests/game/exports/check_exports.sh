#!/usr/bin/env bash
# check_exports.sh <program> <folder>
# Fails when the program defines a symbol that a shared library in <folder>
# exports as its own (strong) definition. The program is linked with exported
# symbols and comes first in the loader's search order, so its definition -
# weak or strong - would take the place of the library's. A library's weak
# definitions are meant to give way: inline functions and template instances
# compiled into both, and the library's minimal versions of the program's
# own functions.
set -euo pipefail
program=$1
folder=$2

# "<name> <weak 1|0>" for every defined dynamic symbol, version tags dropped.
# The linker's own section markers are in every file and bind to nothing.
symbols() {
  nm -D --defined-only "$1" | awk 'NF >= 3 {
    name = $3; sub(/@.*/, "", name)
    if (name ~ /^(__bss_start|_edata|_end|_init|_fini)$/) next
    weak = ($2 == "W" || $2 == "V" || $2 == "u") ? 1 : 0
    print name, weak
  }' | sort -u -k1,1
}

program_symbols=$(mktemp)
trap 'rm -f "$program_symbols"' EXIT
symbols "$program" >"$program_symbols"

status=0
checked=0
for library in "$folder"/*.so; do
  [ -f "$library" ] || continue
  checked=$((checked + 1))
  clashes=$(join "$program_symbols" <(symbols "$library") | awk '$3 == 0 {print $1}')
  if [ -n "$clashes" ]; then
    echo "$(basename "$library"): the program also defines these exported symbols:"
    echo "$clashes" | c++filt | sed 's/^/  /'
    status=1
  fi
done
if [ "$checked" -eq 0 ]; then
  echo "no shared library in $folder" >&2
  exit 1
fi
echo "$checked libraries checked against $(basename "$program")"
exit $status
