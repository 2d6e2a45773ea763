#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with, only those missing.
# Works as root or through sudo; says nothing when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libboost1.81-dev libboost-thread1.81-dev libboost-date-time1.81-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  fonts-oxygen fontconfig libfontconfig-dev
  libusb-1.0-0-dev libssl-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev dbus-daemon
  iproute2
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
