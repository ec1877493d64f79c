#!/usr/bin/env bash
# Installs what is missing, builds the test configuration, checks the core
# and the fuzz targets with clang (no code generated), and runs every suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install_deps.sh"
bash "$here/scripts/build.sh" test
# Code that only GCC accepts fails here, before the suites run.
BRENVIK_BUILD_DIR="" bash "$here/scripts/build.sh" clang-check
dir="${BRENVIK_BUILD_DIR:-$here/build/test}"
cd "$dir"
ctest --output-on-failure -j "${BRENVIK_JOBS:-$(nproc)}" "$@"
