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
# A test that binds one of the game's fixed UDP ports on this machine's
# loopback names a lock file in QUARN_TEST_LOCK (quarn_gtest's LOCKS
# game_port): ctest keeps such tests of one run apart, and the lock keeps
# them apart from those of other test runs on the machine (other build
# trees, other checkouts), which would otherwise find the port taken. The
# lock is held by flock alone (-o), not by the game processes the test
# starts.
lock=${QUARN_TEST_LOCK:-}
if [ -n "$lock" ] && [ -d "$(dirname "$lock")" ] && command -v flock >/dev/null 2>&1; then
  QUARN_TEST_FOLDER=$folder TEST_TMPDIR=$folder exec flock -o "$lock" "$program" "$@"
fi
QUARN_TEST_FOLDER=$folder TEST_TMPDIR=$folder exec "$program" "$@"
