#!/usr/bin/env bash
# Configures and builds one configuration of the tree.
#   scripts/build.sh test     sanitizer build with the test suites (build/test)
#   scripts/build.sh release  optimised build with the program and benchmarks (build/release)
#   scripts/build.sh clang    the test build compiled with clang++-14 (build/clang); CC and CXX
#                             choose other compilers (scripts/install_deps.sh clang installs it)
#   scripts/build.sh fuzz     clang build of the fuzz targets with sanitizers (build/fuzz)
#   scripts/build.sh tsan     the painting core and the *_tsan suites under ThreadSanitizer
#                             (build/tsan); run them with ctest in build/tsan
#   scripts/build.sh clang-check
#                             checks the painting core's and the fuzz targets' own sources with
#                             clang++-14 (no code generated, nothing linked), warnings as errors
#                             (build/clang-check), so code that only GCC accepts is caught in CI
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
jobs="${BRENVIK_JOBS:-$(nproc)}"

case "$kind" in
  test)
    args=(-DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=ON -DBRENVIK_WERROR=ON
          -DBRENVIK_BUILD_TESTS=ON -DBRENVIK_BUILD_BENCH=OFF) ;;
  clang)
    export CC="${CC:-clang-14}" CXX="${CXX:-clang++-14}"
    args=(-DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=ON -DBRENVIK_WERROR=ON
          -DBRENVIK_BUILD_TESTS=ON -DBRENVIK_BUILD_BENCH=OFF) ;;
  release)
    args=(-DCMAKE_BUILD_TYPE=Release -DBRENVIK_SANITIZE=OFF
          -DBRENVIK_BUILD_TESTS=OFF -DBRENVIK_BUILD_BENCH=ON) ;;
  fuzz)
    args=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVIK_SANITIZE=ON -DBRENVIK_FUZZ=ON
          -DBRENVIK_BUILD_TESTS=OFF -DBRENVIK_BUILD_BENCH=OFF) ;;
  clang-check)
    args=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
          -DCMAKE_BUILD_TYPE=Debug -DBRENVIK_WERROR=ON -DBRENVIK_FUZZ=ON
          -DBRENVIK_SYNTAX_ONLY=ON -DCMAKE_AR=/bin/true -DCMAKE_RANLIB=/bin/true
          -DBRENVIK_BUILD_TESTS=OFF -DBRENVIK_BUILD_BENCH=OFF) ;;
  tsan)
    args=(-DCMAKE_BUILD_TYPE=Debug -DBRENVIK_SANITIZE=OFF -DBRENVIK_TSAN=ON -DBRENVIK_WERROR=ON
          -DBRENVIK_BUILD_TESTS=ON -DBRENVIK_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 test|release|clang|clang-check|fuzz|tsan" >&2; exit 2 ;;
esac

dir="${BRENVIK_BUILD_DIR:-$here/build/$kind}"
cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" >/dev/null
# With Ninja, the toolkit's code generators do not notice a form or source
# file that appeared since the last build: drop their stamps so they look
# again (they re-parse only what changed).
find "$dir" -path '*_autogen/timestamp' -delete
if [ "$kind" = clang-check ]; then
  # The core's files and the fuzz targets' own files, checked without
  # generating code: object files only, nothing archived or linked.
  objects=$(cd "$dir" && ninja -t targets all |
            sed -En 's#^((src/CMakeFiles/brenvik_core|fuzz/CMakeFiles/[^/]*)\.dir/[^:]*\.o): .*#\1#p')
  if [ -z "$objects" ]; then
    echo "clang-check: no object files found to check" >&2
    exit 1
  fi
  cmake --build "$dir" -j "$jobs" -- $objects
elif [ "$kind" = tsan ]; then
  # Only what the threaded suites need: the core, not the application.
  targets=$(find "$here/tests" -maxdepth 1 -type d -name '*_tsan' -printf 'test_%f ')
  cmake --build "$dir" -j "$jobs" --target $targets
else
  cmake --build "$dir" -j "$jobs"
fi
