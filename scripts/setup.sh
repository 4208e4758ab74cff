#!/usr/bin/env bash
# Installs every Debian package Pricorne needs to build, test, fuzz, package
# and run.
# Safe to run again: it does nothing when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  clang libclang-rt-14-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev libdeflate-dev libicu-dev libpcre2-dev
  libcpp-httplib-dev nghttp2-server
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  libsqlite3-dev qt6-charts-dev libqt6opengl6-dev
  unicode-data fonts-wqy-microhei xvfb xauth
  python3 gzip ca-certificates
  libsystemd-dev dbus
  dpkg-dev lintian desktop-file-utils appstream file librsvg2-bin man-db bash-completion
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
