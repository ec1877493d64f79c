#!/usr/bin/env bash
# Installs what is missing, builds the optimised configuration and starts the
# program (extra arguments are passed on to it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install_deps.sh"
bash "$here/scripts/build.sh" release
exec "${BRENVIK_BUILD_DIR:-$here/build/release}/bin/brenvik" "$@"
