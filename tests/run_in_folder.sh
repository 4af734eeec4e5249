#!/bin/sh
# Runs a test program in a fresh folder of its own:
#   run_in_folder.sh <parent folder> <program> [arguments...]
# The folder is <parent>/<program's name>-<pid>, the name test_main.cpp
# gives it when the program is started by hand: the program finds
# QUARN_TEST_FOLDER set, stays where it is instead of starting itself again
# in a folder of its own, and removes the folder when every test passed.
# (Each start of a test program loads some sixty shared libraries; under the
# sanitizers starting it twice cost a quarter of a processor-second.)
parent=$1
program=$2
shift 2
case $program in
  /*) ;;
  */*) program=$PWD/$program ;;  # named from here: still found after the move
esac
folder="$parent/${program##*/}-$$"
[ -e "$folder" ] && rm -rf "$folder"
mkdir -p "$folder" && cd "$folder" || exit 1
# A program whose tests bind one of the game's fixed UDP ports holds the
# machine's lock file for it itself (tests/test_main.cpp), so that it is
# held however the program was started.
QUARN_TEST_FOLDER=$folder TEST_TMPDIR=$folder exec "$program" "$@"
