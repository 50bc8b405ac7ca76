#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: does nothing when all packages are already present. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config
  # build-time generators (the engine types from the class tables, the internal-call bindings from their
  # tables) and the include-layer check
  python3
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # core foundation
  libdouble-conversion-dev libunwind-dev
  # player preferences files (XML)
  libtinyxml-dev
  # scripting runtime: headers, Debian's Boehm Mono and the C# compiler to build; the runtime, corlib and System
  libmono-2.0-dev libmonoboehm-2.0-dev mono-mcs
  libmonoboehm-2.0-1 mono-runtime-common libmono-corlib4.5-cil libmono-system4.0-cil
  # the desktop opener the player starts for URLs and the log file (tests put a fake one on PATH)
  xdg-utils
  # the system ping tool that scripts' Ping runs ("/bin/ping"; tests use a stand-in script)
  iputils-ping
  # native texture registry (sparsehash dense_hash_map, headers only)
  libsparsehash-dev
  # window, GL contexts and the window icon: SDL2 (opened at run time), libpng, Mesa's llvmpipe through GLX and
  # EGL; the window tests run under their own Xvfb
  libsdl2-dev libpng-dev libgl1-mesa-dri libglx-mesa0 libgl-dev libegl-dev xvfb
  # geometry (polygon tessellation)
  libglu1-mesa-dev
  # Vulkan: headers and the loader (opened at run time, never linked), Mesa's lavapipe driver and the validation
  # layer the Vulkan tests run under; vulkaninfo for the developer
  libvulkan-dev libvulkan1 mesa-vulkan-drivers vulkan-validationlayers vulkan-tools
  # shader expression language: scanner and GLR parser generators (run at build time)
  bison flex
  # codecs and hashes
  zlib1g-dev liblz4-dev liblzma-dev lzma-dev libxxhash-dev libssl-dev
  # image resampling and run-time DXT compression (stb_image_resize, stb_dxt)
  libstb-dev
  # benchmark-only comparison libraries
  libmimalloc-dev libjemalloc-dev libglm-dev libtbb-dev libmuparser-dev libsquish-dev libmeshoptimizer-dev
  # fuzzing (the test step builds the libFuzzer targets): clang and its libFuzzer/sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
