#!/usr/bin/env bash
# Runs the window and process tests (CTest label "integration") of a build
# tree again and again on a few cores with busy loops beside them, and prints
# how often each test failed:
#
#   tests/tools/stress.sh [-n rounds] [-c cores | -P processors] [-b busy loops]
#                         [-j jobs] [-R regex] [-E regex] [-o log folder] [-t]
#                         <build folder>
#
#   -n  rounds: each test runs this many times (10)
#   -c  the tests and the busy loops are held to the first <cores> processors
#       with taskset (2)
#   -P  the processors to hold them to instead, as a taskset list ("2-3",
#       "4,6"): two runs on separate processors can go on side by side
#       (give each its own -o when they share a build folder)
#   -b  processes that only spin, beside the tests on the same processors (2)
#   -j  tests ctest runs at once (the number of cores)
#   -R, -E  only the tests whose names match, or do not match, the regex
#   -o  where each round's ctest output is kept (<build>/stress)
#   -t  run nothing: print the table of the rounds already finished in the
#       log folder (of a run that is still going, too)
#
# To end early, make the file <log folder>/stop: no further round starts,
# and the table covers the rounds that ran.
#
# The tests that make network namespaces (the LAN tests: their program's
# name holds "_lan_") run one after another after the others in each round,
# under `flock` on the lock file QUARN_LAN_LOCK (/tmp/quarn-lan.lock) when
# its folder exists: two such runs at once, from this script or any other
# test run on the machine, can take the same X display number.
#
# The table at the end gives, for each test, its failures (a failed test, a
# time-out, a crash) out of the rounds it ran, and how often it was skipped.
# The exit status is 1 when any test failed in any round.
set -uo pipefail

rounds=10 cores=2 busy=2 jobs= include= exclude= logs= cpus= table_only=
usage() { sed -n '2,31p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "n:c:P:b:j:R:E:o:th" opt; do
  case $opt in
    n) rounds=$OPTARG ;;
    c) cores=$OPTARG ;;
    P) cpus=$OPTARG ;;
    b) busy=$OPTARG ;;
    j) jobs=$OPTARG ;;
    R) include=$OPTARG ;;
    E) exclude=$OPTARG ;;
    o) logs=$OPTARG ;;
    t) table_only=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
build=$(cd "$1" && pwd) || exit 2
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress.sh: $build is no configured build folder" >&2; exit 2; }
for n in "$rounds" "$cores" "$busy"; do
  [[ $n =~ ^[0-9]+$ ]] || usage
done
[ "$cores" -ge 1 ] && [ "$rounds" -ge 1 ] || usage
if [ -n "$cpus" ]; then
  # A list of processor numbers and ranges; the cores are as many as it names.
  [[ $cpus =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] || usage
  cores=$(python3 -c '
import sys
n = set()
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    n.update(range(int(a), int(b or a) + 1))
print(len(n))
' "$cpus")
  [ "$cores" -ge 1 ] || usage
  taskset -c "$cpus" true || { echo "stress.sh: processors $cpus cannot be used here" >&2; exit 2; }
else
  cpus="0-$((cores - 1))"
fi
jobs=${jobs:-$cores}
logs=${logs:-$build/stress}
lock=${QUARN_LAN_LOCK:-/tmp/quarn-lan.lock}
# The last line of a round's log once the round is over.
finished="stress: round finished"
if [ -z "$table_only" ]; then
  mkdir -p "$logs"
  rm -f "$logs/stop" "$logs"/round-*.log
fi

# The busy loops: plain shells that spin on the same processors as the
# tests, stopped (by their own process ids) when the script ends.
spinners=()
stop_spinners() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null; done
  spinners=()
}
trap 'stop_spinners; exit 130' INT TERM
trap stop_spinners EXIT
[ -n "$table_only" ] && busy=0
for ((i = 0; i < busy; ++i)); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  spinners+=($!)
done

# The tests to run: every integration test of the tree, by name, split into
# the LAN tests and the others. `ctest -N --show-only=json-v1` names each
# test's command, whose program tells a LAN test.
select_args=(-L integration)
[ -n "$include" ] && select_args+=(-R "$include")
[ -n "$exclude" ] && select_args+=(-E "$exclude")
listing=$(cd "$build" && ctest -N --show-only=json-v1 "${select_args[@]}") || exit 2
mapfile -t lan_tests < <(python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    if any("_lan_" in part for part in t.get("command", [])): print(t["name"])
' <<<"$listing")
mapfile -t all_tests < <(python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]: print(t["name"])
' <<<"$listing")
[ ${#all_tests[@]} -gt 0 ] || { echo "stress.sh: no integration tests selected" >&2; exit 2; }

# A regex that names exactly the given tests (ctest -R takes one regex).
exact_regex() {
  python3 -c '
import re, sys
print("^(" + "|".join(re.escape(n) for n in sys.argv[1:]) + ")$")
' "$@"
}
lan_regex=
[ ${#lan_tests[@]} -gt 0 ] && lan_regex=$(exact_regex "${lan_tests[@]}")

if [ -n "$table_only" ]; then
  ran=0
  while [ "$ran" -lt "$rounds" ] && grep -qxF "$finished" "$logs/round-$((ran + 1)).log" 2>/dev/null; do
    ran=$((ran + 1))
  done
  rounds=0
  echo "stress: $ran finished rounds in $logs"
else
  ran=0
  echo "stress: ${#all_tests[@]} tests (${#lan_tests[@]} LAN), $rounds rounds, $cores cores (processors $cpus), $busy busy loops, $jobs at once"
  echo "stress: each round's output in $logs/round-<n>.log"
fi
for ((round = 1; round <= rounds; ++round)); do
  [ -e "$logs/stop" ] && break
  log=$logs/round-$round.log
  : >"$log"
  start=$(date +%s)
  args=("${select_args[@]}" -j "$jobs" --output-on-failure)
  if [ -n "$lan_regex" ]; then
    # ctest keeps only its last -E: the LAN tests are left out of this run
    # within the same regex as the tests -E left out.
    others=(-L integration)
    [ -n "$include" ] && others+=(-R "$include")
    others+=(-E "${exclude:+($exclude)|}$lan_regex" -j "$jobs" --output-on-failure)
    (cd "$build" && taskset -c "$cpus" ctest "${others[@]}") >>"$log" 2>&1
    lan=(ctest "${select_args[@]}" -R "$lan_regex" -j 1 --output-on-failure)
    if [ -d "$(dirname "$lock")" ]; then
      (cd "$build" && flock "$lock" taskset -c "$cpus" "${lan[@]}") >>"$log" 2>&1
    else
      (cd "$build" && taskset -c "$cpus" "${lan[@]}") >>"$log" 2>&1
    fi
  else
    (cd "$build" && taskset -c "$cpus" ctest "${args[@]}") >>"$log" 2>&1
  fi
  echo "$finished" >>"$log"
  failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*' "$log" | head -1)
  echo "stress: round $round/$rounds took $(($(date +%s) - start)) s, $failed not passed"
  ran=$round
done
stop_spinners

# One line per test and round: "name status", from ctest's result lines
# ("  3/40 Test  #7: Suite.Case ........   Passed   12.01 sec").
python3 - "$logs" "$ran" "${all_tests[@]}" <<'EOF'
import re, sys
logs, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
# A name may hold spaces (a parameterised case's "# GetParam() = ...");
# dots fill the gap to the status.
line = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (.*?) \.+\s*(\*\*\*)?(\S+)")
runs = {n: 0 for n in names}
fails = {n: 0 for n in names}
skips = {n: 0 for n in names}
for r in range(1, rounds + 1):
    try:
        text = open(f"{logs}/round-{r}.log", errors="replace").read().splitlines()
    except OSError:
        continue
    for l in text:
        m = line.match(l)
        if not m or m.group(1) not in runs:
            continue
        name, status = m.group(1), m.group(3)
        runs[name] += 1
        if status == "Passed":
            pass
        elif status == "Skipped":
            skips[name] += 1
        else:
            fails[name] += 1
width = max(len(n) for n in names)
print(f"{'test':<{width}}  failed/runs  skipped")
bad = 0
for n in sorted(names):
    # A test that did not report in a round (its ctest run was cut off)
    # counts as failed in it.
    missing = rounds - runs[n]
    f = fails[n] + missing
    bad += f > 0
    print(f"{n:<{width}}  {f:>6}/{rounds:<4}  {skips[n]:>7}")
print(f"{bad} of {len(names)} tests failed at least once")
sys.exit(1 if bad else 0)
EOF
