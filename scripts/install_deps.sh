#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, and only
# those that are missing. Safe to run again and again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  # The faster linker for the large test executables.
  lld
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5websockets5-dev
  qt5-style-plugins
  libmagick++-6.q16-dev
  libquazip5-dev
  # The document's picture coder; the reference PNG reader of its tests.
  libdeflate-dev libpng-dev
  libcrypto++-dev
  libboost-dev
  libagg-dev
  libgomp1
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libgl1-mesa-dev libglu1-mesa-dev mesa-utils
  # The X11 error types the application filters; a window-system test plays
  # a second X client through libxcb.
  libxcb1-dev
  zlib1g-dev python3
  # The independent PSD reader that the PSD tests check written files with,
  # and the archive and XML checkers of the document tests.
  python3-psd-tools unzip libxml2-utils
  # The independent SVG renderer that the stroke export's files are checked with.
  librsvg2-bin
  # TIFF for the document commands, and the toolkit's TGA writer (TGA is
  # read by our own decoder); the smoke test types with xdotool.
  qt5-image-formats-plugins kimageformat-plugins xdotool
  # The independent reader that the TGA files the program writes are
  # checked with.
  python3-pil
  # The test command also compiles the core and the fuzz targets with clang
  # (scripts/build.sh clang-check); OpenMP for clang's configure step.
  clang-14 libomp-14-dev
  # The gallery account's password lives in the desktop's secret store; its
  # backend suite runs a private session bus with a throwaway keyring.
  libsecret-1-dev gnome-keyring dbus-daemon
)
# The clang test build (scripts/build.sh clang) needs its compiler and OpenMP.
if [ "${1:-}" = "clang" ]; then
  PACKAGES+=(clang-14 libomp-14-dev libclang-rt-14-dev)
fi

# The fuzz build (scripts/build.sh fuzz) needs clang and libFuzzer's runtime:
# scripts/install_deps.sh fuzz
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
