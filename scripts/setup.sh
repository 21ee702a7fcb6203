#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that the builds and tests need and that are
# missing; does nothing when all are there. Run as root or with sudo at hand.
set -euo pipefail

packages=(
  cmake g++ make git libgtest-dev libfaketime faketime tmux ansilove valgrind strace
  groff-base man-db systemd
  dpkg-dev debhelper devscripts lintian
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 googletest wine wine64
  qemu-user g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu
)
missing=()
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for package in "${packages[@]}"; do
  have_package "$package" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
