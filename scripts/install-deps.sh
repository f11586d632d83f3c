#!/usr/bin/env bash
# Every Debian package that building, running and testing Corvane POS needs.
# This is the only list; the README's commands and CI both call this script.
set -euo pipefail

packages=(
  # toolchain; clang and its sanitizer and libFuzzer runtimes for the fuzz targets
  build-essential cmake pkg-config clang libclang-rt-14-dev
  # libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev nlohmann-json3-dev libsimdjson-dev libbrotli-dev libssl-dev libpng-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # packaging and its checks: the Debian package's dependencies, the desktop
  # entry's and metainfo's validators, the tests' Python and X11 client library
  dpkg-dev desktop-file-utils appstream python3 libx11-dev
  # a display, a session bus and desktop peers for the browser-level tests
  xvfb xauth dbus dbus-x11 xdotool
  # validators of the files the program writes
  python3 desktop-file-utils
  # a notification server that records what it is sent
  python3-dbusmock
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
