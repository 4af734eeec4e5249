#!/usr/bin/env bash
# Quarn's two set-up commands.
#   ./setup.sh play   install what is missing, build, lay out build/game/ and start the game
#   ./setup.sh test   install what is missing, build (plain and sanitizer builds) and run every test
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
mode=${1:-}

packages=(
  build-essential cmake ninja-build ccache clang libclang-rt-14-dev pkg-config
  lld  # the linker: the many test programs link several times faster with it
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libfreetype-dev libopenal-dev
  libenet-dev  # benchmarks only: the reference library bench/net compares with
  liblua5.4-dev  # benchmarks only: the reference language bench/event compares with
  libbullet-dev  # benchmarks only: the reference collision library bench/collision compares with
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev zlib1g-dev
  fonts-dejavu-core fonts-nanum python3 python3-pyftpdlib
  xvfb libx11-dev libxtst-dev libxdamage-dev
  iproute2  # the LAN tests join two network namespaces of their own
  xfonts-base  # the fonts message boxes are drawn with on the tests' private X server
  libcurl4-openssl-dev libgtk-3-dev curl gzip  # the patch programs
  libphysfs-dev  # benchmarks only: the reference bench/archive compares with
  wget  # benchmarks only: the reference downloader bench/patch compares with
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs=$(nproc)
# Tests run two per core: most of them wait on processes, windows, sockets
# and files rather than compute (a plain run kept two cores less than half
# busy). The fuzzers compute for a fixed time, so they run one per core.
test_jobs=$((jobs * 2))
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/quarn-ccache}
# Depend mode: ccache keys a compile on the compiler's own dependency list
# instead of running the preprocessor once more for every miss (a clean
# build is all misses).
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}

# Both trees compile with clang: a clean build of the plain tree took gcc
# twice the processor time (1280 against 661 processor-seconds on this
# project), a quarter of it in the kernel.
compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

configure_build() { # dir, extra cmake args...
  local dir=$1; shift
  # A folder configured with another compiler starts afresh: CMake would
  # empty its cache itself on the change, and with it the settings given
  # here (the build type among them).
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S "$root" -B "$dir" -G Ninja "${compilers[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  play)
    install_missing
    configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF
    if [ -x build/game/quarn ]; then
      # Where the game is installed, for the patch package program.
      build/bin/gamepath build/game
      cd build/game && exec ./quarn "${@:2}"
    fi
    echo "build/game/quarn was not built; see the build output above." >&2
    exit 1
    ;;
  test)
    install_missing
    # Tests and benchmarks are switched on explicitly: a build folder that
    # `play` configured without them is reconfigured, never reused as it is.
    # Both trees compile in batches (QUARN_UNITY, cmake/QuarnUnity.cmake): a
    # clean build of the plain tree took less than half the processor time
    # that way.
    configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TESTS=ON -DQUARN_BENCH=ON -DQUARN_UNITY=ON
    # The same tests built under AddressSanitizer and
    # UndefinedBehaviorSanitizer, plus short fuzzing of the readers of outside input.
    # That tree builds while the plain tree's tests run, in the idle
    # scheduling and I/O classes: it takes only the processor time the tests
    # leave. On two cores the tests leave little (the build did about a sixth
    # of its work meanwhile, the tests ran some 6 % slower), yet the whole
    # command ends sooner. Its output follows the tests'.
    asan_build_log=$(mktemp)
    (
      chrt --idle --pid 0 "$BASHPID" 2>/dev/null || renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
      ionice -c 3 -p "$BASHPID" 2>/dev/null || true
      configure_build build-asan -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON -DQUARN_TESTS=ON -DQUARN_BENCH=OFF \
        -DQUARN_UNITY=ON
    ) > "$asan_build_log" 2>&1 &
    asan_build=$!
    plain_tests=0
    (cd build && ctest --output-on-failure --no-tests=error -j "$test_jobs" --timeout 600) || plain_tests=$?
    asan_built=0
    wait "$asan_build" || asan_built=$?
    echo "Sanitizer build:"
    cat "$asan_build_log"
    rm -f "$asan_build_log"
    [ "$plain_tests" -eq 0 ] || exit "$plain_tests"
    [ "$asan_built" -eq 0 ] || exit "$asan_built"
    # intercept_tls_get_addr=0: this compiler's runtime guesses the layout of
    # a thread's dynamic TLS blocks from their address and, when a block
    # happens to sit at a certain page offset, reads two words before it as a
    # range to scan; the leak check at exit then crashes at random (seen
    # with the graphics driver's threads). Objects kept only through
    # dynamic TLS are the drivers' own and not ours to check.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
    (cd build-asan && ctest --output-on-failure --no-tests=error -LE fuzz -j "$test_jobs" --timeout 900)
    (cd build-asan && ctest --output-on-failure --no-tests=error -L fuzz -j "$jobs" --timeout 900)
    # How many inputs each fuzz target ran, for the log.
    echo "Fuzz inputs run:"
    awk '/^[0-9]+\/[0-9]+ Testing: fuzz\./ { name = $3 }
         /^fuzz run count: .* in all \(minimum/ { print "  " name ": " $4 " inputs (minimum " substr($(NF), 1, length($(NF)) - 1) ")" }' \
      build-asan/Testing/Temporary/LastTest.log
    ;;
  *)
    echo "usage: $0 play | test" >&2
    exit 2
    ;;
esac
