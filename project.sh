#!/usr/bin/env bash
# Sets up, builds and runs Tolvo. Each command does all of its own set-up on a fresh Debian 12 machine.
#   ./project.sh play   build the player and run it on the sample game
#   ./project.sh test   check the include layers, build the test suite (AddressSanitizer + UBSan), run ctest
#   ./project.sh bench  build the benchmarks (optimised) into build/bench
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)

bash scripts/install-dependencies.sh

# Compiled objects are shared across clones of the project through ccache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
}

case "${1:-}" in
  play)
    configure build/release -DCMAKE_BUILD_TYPE=Release -DTOLVO_BUILD_TESTS=OFF
    cmake --build build/release --target TolvoPlayer -j "$jobs"
    shift
    exec build/release/Platform/Linux/Player/TolvoPlayer "$@"
    ;;
  test)
    # Areas depend downwards (scripts/layers.txt); a second or less.
    python3 scripts/check-layers.py
    werror=OFF; [ "${CI:-}" = "true" ] && werror=ON
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DTOLVO_SANITIZE=ON -DTOLVO_WERROR=$werror
    cmake --build build/test -j "$jobs"
    cd build/test
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  bench)
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DTOLVO_BUILD_TESTS=OFF -DTOLVO_BUILD_BENCHMARKS=ON
    cmake --build build/bench -j "$jobs"
    echo "Benchmarks are in build/bench (e.g. build/bench/Runtime/Allocator/MemoryManagerBenchmark)."
    ;;
  *)
    sed -n '2,6p' "$0"; exit 2
    ;;
esac
