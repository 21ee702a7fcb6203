#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that the builds and tests need and that are
# missing; does nothing when all are there. Run as root or with sudo at hand. When another
# apt-get or dpkg is at work (unattended upgrades, another build), it waits for it, up to
# LOCK_WAIT seconds (default 600); when apt cannot do its part, one line says what failed.
set -euo pipefail

packages=(
  cmake g++ make git libgtest-dev tmux ansilove valgrind strace time python3
  groff-base man-db systemd debootstrap systemd-container
  dpkg-dev debhelper devscripts lintian pkgconf
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 googletest wine wine64 locales
  qemu-user g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu g++-s390x-linux-gnu
  crossbuild-essential-arm64 crossbuild-essential-armhf libc6:arm64 libc6:armhf
  libstdc++6:arm64 libstdc++6:armhf
)
# The Debian packages cross-built for these take their C library's and C++ runtime's
# dependencies from them.
foreign_architectures=(arm64 armhf)
missing=()
# Installed is dpkg's own "installed" state, whatever is wanted of the package (a held package
# is installed too) and for any architecture; a package that another dpkg is unpacking right
# now is not installed yet.
have_package() { dpkg-query -W -f='${db:Status-Status}\n' "$1" 2> /dev/null | grep -qx installed; }
for package in "${packages[@]}"; do
  have_package "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0

fail() {
  echo "setup.sh: $*" >&2
  exit 1
}
echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || fail "not root and no sudo, so cannot install: ${missing[*]}"
  sudo_cmd=(sudo)
fi
lock_wait=${LOCK_WAIT:-600}
lock_poll=${LOCK_POLL:-5}  # seconds between tries while the package lists are locked
errors=$(mktemp /tmp/yulira-setup-XXXXXX)
trap 'rm -f "$errors"' EXIT

# apt-get, waiting for the dpkg lock (DPkg::Lock::Timeout) and for the lock of the package lists
# (which apt-get update does not wait for by itself). Its error lines are kept for the report.
run_apt_get() {
  local deadline=$((SECONDS + lock_wait)) status
  for (( ; ; )); do
    status=0
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2> "$errors" || status=$?
    cat "$errors" >&2
    ((status != 0)) || return 0
    if grep -q 'Could not get lock' "$errors" && ((SECONDS < deadline)); then
      echo "setup.sh: apt is busy (another apt-get or dpkg holds its lock); waiting" >&2
      sleep "$lock_poll"
      continue
    fi
    return "$status"
  done
}
# The last error apt-get gave, on one line: for a lock, the one that names who holds it.
apt_error() {
  local line
  line=$(grep -E '^E: Could not get lock' "$errors" | tail -n 1) || true
  [ -n "$line" ] || line=$(grep -E '^E: ' "$errors" | tail -n 1) || true
  [ -n "$line" ] || line=$(tail -n 1 "$errors")
  echo "${line:-no message}"
}

for architecture in "${foreign_architectures[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$architecture" ||
    "${sudo_cmd[@]}" dpkg --add-architecture "$architecture" ||
    fail "dpkg --add-architecture $architecture failed; not installed: ${missing[*]}"
done
run_apt_get update ||
  fail "apt-get update failed (status $?): $(apt_error); not installed: ${missing[*]}"
run_apt_get install -y --no-install-recommends "${missing[@]}" ||
  fail "apt-get install failed (status $?): $(apt_error); not installed: ${missing[*]}"
