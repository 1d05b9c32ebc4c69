#!/usr/bin/env bash
# Didovi developer script.
#   ./dev.sh play [ARGS...]   install what is missing, build Release, start the game with ARGS
#   ./dev.sh test             install what is missing, build Release and the sanitizer builds, run every test
#                             (Release and ASan+UBSan: all; ThreadSanitizer: the tests whose code starts threads)
#   ./dev.sh tsan             only the ThreadSanitizer build and its tests
#   ./dev.sh build            install what is missing and build Release only
#   ./dev.sh bench [NAME]     the same plus ffmpeg (for comparisons only), build Release with the
#                             benchmarks, run every benchmark or bench/NAME.cpp alone (under Xvfb)
# Works without a terminal or standard input; a second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libgif-dev libimagequant-dev libssl-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core
  libcurl4 libssl3  # not linked: the game opens libcurl.so.4 and libcrypto.so.3 itself when it needs them
  xvfb xauth clang libclang-rt-14-dev
)

install_packages() { # extra packages...
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "dev.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo -n)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Benchmarks only: the GIF export is compared with ffmpeg's. The tests never need it.
BENCH_PACKAGES=(ffmpeg)

JOBS=$(nproc 2>/dev/null || echo 4)

configure() { # dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc "$@" </dev/null
  fi
}

build_release() {
  configure build/release -DCMAKE_BUILD_TYPE=Release
  cmake --build build/release -j "$JOBS"
}

build_asan() {
  configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIDOVI_SANITIZE=ON -DDIDOVI_BENCH=OFF
  cmake --build build/asan -j "$JOBS"
}

build_tsan() {
  configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIDOVI_TSAN=ON -DDIDOVI_BENCH=OFF -DDIDOVI_ALLOC_COUNT=OFF
  cmake --build build/tsan -j "$JOBS"
}

# ThreadSanitizer over the window tests and those labelled "threads"
# (tests/CMakeLists.txt says which folders). What Mesa and cpp-httplib do inside themselves is suppressed
# (tests/tsan_system_libs.supp gives the reasons).
run_tsan_tests() {
  echo "=== tests: thread sanitizer build"
  ( cd build/tsan && TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$ROOT/tests/tsan_system_libs.supp:halt_on_error=1:second_deadlock_stack=1} \
      with_display ctest --output-on-failure -j "$JOBS" --timeout 600 -L 'threads|window' </dev/null )
}

# Runs a command under a virtual X server of its own, so window tests always
# have a display (and never open windows on the desktop). Without xvfb-run
# the window tests skip themselves with a message.
with_display() {
  if ! command -v xvfb-run >/dev/null; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

run_tests() { # dir, label
  local dir=$1 label=$2
  echo "=== tests: $label"
  ( cd "$dir" && with_display ctest --output-on-failure -j "$JOBS" --timeout 600 </dev/null )
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_packages
    build_release
    exec ./build/release/didovi "$@"
    ;;
  build)
    install_packages
    build_release
    ;;
  bench)
    install_packages "${BENCH_PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=Release
    cmake -S "$ROOT" -B build/release -DDIDOVI_BENCH=ON >/dev/null </dev/null  # an earlier build may have left them out
    cmake --build build/release -j "$JOBS"
    if [ $# -gt 0 ]; then
      benches=("build/release/bench/bench_$1")
      if [ ! -x "${benches[0]}" ]; then
        echo "dev.sh: no benchmark named '$1' (bench/$1.cpp)" >&2
        exit 2
      fi
    else
      benches=(build/release/bench/bench_*)
    fi
    status=0
    for b in "${benches[@]}"; do
      [ -x "$b" ] || continue
      echo "=== benchmark: ${b##*/bench_}"
      with_display "$b" </dev/null || status=1
    done
    exit $status
    ;;
  test)
    install_packages
    build_release
    build_asan
    # Leak detection is on (the sanitizer's default); what the system's SDL and
    # Mesa libraries keep is suppressed. The test programs that start SDL turn
    # it off for themselves (tests/support/window/sdl_leak_check.cc).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan_system_libs.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    build_tsan
    status=0
    run_tests build/asan "sanitizer build" || status=1
    run_tests build/release "release build" || status=1
    run_tsan_tests || status=1
    exit $status
    ;;
  tsan)
    install_packages
    build_tsan
    run_tsan_tests
    ;;
  *)
    echo "usage: ./dev.sh play [ARGS...] | ./dev.sh test | ./dev.sh tsan | ./dev.sh build | ./dev.sh bench [NAME]" >&2
    exit 2
    ;;
esac
