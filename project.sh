#!/usr/bin/env bash
# Sets up, builds and runs Tolvo. Each command does all of its own set-up on a fresh Debian 12 machine.
#   ./project.sh play   build the player, write the sample game and run it headless until its script quits
#   ./project.sh test   check the include layers, build the test suite (AddressSanitizer + UBSan) and run it
#                       with ctest, then build the libFuzzer targets with clang and run each briefly (about 20 s)
#                       on seeds the project makes
#   ./project.sh bench  build the benchmarks (optimised) into build/bench
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
# TOLVO_JOBS caps the parallel jobs on a shared machine.
jobs=${TOLVO_JOBS:-$(nproc)}

bash scripts/install-dependencies.sh

# Compiled objects are shared across clones of the project through ccache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
}

# One fuzz target, deterministic: its seeds (written by the target itself from the project's own writers)
# then a fixed number of runs from seed 1. Any crash, leak, timeout, memory blow-up or sanitizer report
# makes libFuzzer exit non-zero, and the log's end is shown.
run_fuzzer() { # name, program, runs
  local name=$1 program=$2 runs=$3 dir=build/fuzz/run/$1
  mkdir -p "$dir/corpus"
  # -runs=0: a target without a seed writer runs nothing here and starts from an empty corpus.
  if ! TOLVO_FUZZ_SEEDS="$dir/corpus" "$program" -runs=0 > "$dir/seeds.log" 2>&1; then
    echo "fuzz $name: writing its seeds failed"; cat "$dir/seeds.log"; return 1
  fi
  local start=$SECONDS
  # The time cap only guards the step against a run count far too large for the machine.
  if "$program" "$dir/corpus" -seed=1 -runs="$runs" -max_total_time=120 -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=3 -artifact_prefix="$dir/" > "$dir/log" 2>&1; then
    echo "fuzz $name: $runs runs in $((SECONDS - start)) s, no finding"
  else
    echo "fuzz $name: FINDING (input saved in $dir)"; tail -n 80 "$dir/log"; return 1
  fi
}

# Every libFuzzer target (*Fuzz.cpp), built with clang into build/fuzz through ccache, run at most one per
# core; fuzzers.txt (written by CMake) lists each with its run count.
fuzz() {
  CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVO_BUILD_TESTS=OFF \
    -DTOLVO_BUILD_FUZZERS=ON
  cmake --build build/fuzz --target tolvo_fuzzers -j "$jobs"
  rm -rf build/fuzz/run
  mkdir -p build/fuzz/run/home
  local home
  home=$(pwd)/build/fuzz/run/home
  export -f run_fuzzer
  local count
  count=$(wc -l < build/fuzz/fuzzers.txt)
  HOME=$home XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home XDG_DATA_HOME=$home ASAN_OPTIONS= UBSAN_OPTIONS= \
    xargs -a build/fuzz/fuzzers.txt -P "$jobs" -L 1 bash -c 'run_fuzzer "$@"' _
  echo "fuzz: $count passed, 0 failed"
}

case "${1:-}" in
  play)
    configure build/release -DCMAKE_BUILD_TYPE=Release -DTOLVO_BUILD_TESTS=OFF
    cmake --build build/release --target TolvoPlayer sample-game-writer TolvoSampleGameRuntime -j "$jobs"
    shift
    # The sample game, written afresh: a player copy beside SampleGame_Data. It runs headless until its script
    # quits; extra arguments go to the player.
    rm -rf build/release/SampleGame
    build/release/Tools/SampleGameWriter/sample-game-writer --output build/release/SampleGame \
      --runtime build/release/SampleGameRuntime --player build/release/Platform/Linux/Player/TolvoPlayer
    status=0
    build/release/SampleGame/SampleGame -batchmode -nographics "$@" || status=$?
    echo "Player.log and prefs: ${XDG_CONFIG_HOME:-$HOME/.config}/tolvo3d/Tolvo Samples/Sample Game"
    exit $status
    ;;
  test)
    # Areas depend downwards (scripts/layers.txt); a second or less.
    python3 scripts/check-layers.py
    werror=OFF; [ "${CI:-}" = "true" ] && werror=ON
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DTOLVO_SANITIZE=ON -DTOLVO_WERROR=$werror
    cmake --build build/test -j "$jobs"
    (
      cd build/test
      export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
      ctest --output-on-failure -j "$jobs" --timeout 300
    )
    fuzz
    ;;
  bench)
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DTOLVO_BUILD_TESTS=OFF -DTOLVO_BUILD_BENCHMARKS=ON
    cmake --build build/bench -j "$jobs"
    echo "Benchmarks are in build/bench (e.g. build/bench/Runtime/Allocator/MemoryManagerBenchmark)."
    ;;
  *)
    sed -n '2,7p' "$0"; exit 2
    ;;
esac
