#!/usr/bin/env bash
# The Debian package built and checked on Debian 13 as on this machine's Debian 12: in a Debian
# 13 build system made by debootstrap from Debian's packages (its compilers, debhelper, lintian;
# kept under /var/cache between runs and made again when missing or when its recipe changes),
# entered by systemd-nspawn without a network, dpkg-buildpackage builds a copy of the checkout
# with its unit tests, and lintian finds nothing to report (the units where Debian 13's systemd
# keeps its own, /usr/lib/systemd/system). The package is left in BUILD_DIR/deb-debian13 for the
# booted Debian 13's test.
# Usage: debian13_package_test.sh BUILD_DIR SOURCE_DIR
# Skips (77) where it cannot run: not root, no debootstrap or systemd-nspawn.
set -euo pipefail
build=$1 source=$2
skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || skip "needs root to make and enter a system"
command -v debootstrap > /dev/null || skip "no debootstrap (Debian package debootstrap)"
command -v systemd-nspawn > /dev/null || skip "no systemd-nspawn (Debian package systemd-container)"

# The system, once per machine and recipe; another run of this test meanwhile waits.
packages=build-essential,cmake,debhelper,libgtest-dev,pkgconf,systemd-dev,lintian,fakeroot
recipe="trixie minbase $packages"
cache=${YULIRA_DEBIAN13_BUILD_CACHE:-/var/cache/yulira/debian13-build}
mkdir -p "$(dirname "$cache")"
exec 9> "$cache.lock"
flock 9
if [ "$(cat "$cache/.complete" 2> /dev/null)" != "$recipe" ]; then
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources \
    2> /dev/null | head -n 1)
  rm -rf "$cache.new"
  timeout 900 debootstrap --variant=minbase trixie "$cache.new" \
    "${mirror:-http://deb.debian.org/debian}" > "$cache.log" 2>&1 ||
    fail "debootstrap failed: $(tail -n 3 "$cache.log")"
  # apt, not debootstrap, installs the build's packages: it configures them in their order.
  timeout 900 systemd-nspawn -q -D "$cache.new" --register=no --keep-unit \
    sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $(tr , ' ' <<< "$packages") && apt-get clean" \
    >> "$cache.log" 2>&1 < /dev/null || fail "installing the build's packages failed: $(tail -n 3 "$cache.log")"
  echo "$recipe" > "$cache.new/.complete"
  rm -rf "$cache"
  mv "$cache.new" "$cache"
fi
work=$(mktemp -d /tmp/yulira-debian13-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$cache" "$work/root"
flock -u 9
root=$work/root

# The checkout as it is, committed or not, without what git ignores (the build trees).
mkdir -p "$root/build/yulira"
(cd "$source" && git ls-files -z --cached --others --exclude-standard) |
  tar -C "$source" --null --ignore-failed-read -T - -cf - | tar -C "$root/build/yulira" -xf -
cat > "$root/build/package.sh" << 'SCRIPT'
#!/bin/sh
set -e
cd /build/yulira
gcc --version | head -n 1
DPKG_COLORS=never DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b
cd /build
lintian --fail-on error,warning yulira_*.changes
SCRIPT
chmod 755 "$root/build/package.sh"
timeout 1200 systemd-nspawn -q -D "$root" --register=no --keep-unit --private-network \
  --console=pipe /build/package.sh > "$work/build.log" 2>&1 < /dev/null ||
  { tail -n 60 "$work/build.log"; fail "the package build or lintian on Debian 13"; }
grep -qE '100% tests passed, 0 tests failed out of [1-9]' "$work/build.log" ||
  { tail -n 60 "$work/build.log"; fail "the package build on Debian 13 ran no unit tests"; }
debs=("$root"/build/yulira_*.deb)
[ -f "${debs[0]}" ] || fail "no package built on Debian 13"
units=$(dpkg-deb -c "${debs[0]}" | grep -oE '\./[^ ]*yulira@?\.(service|timer)$' | sort)
expected=$(printf './usr/lib/systemd/system/%s\n' yulira.service yulira.timer yulira@.service \
  yulira@.timer | sort)
[ "$units" = "$expected" ] || fail "units not in /usr/lib/systemd/system alone: $units"
head -n 1 "$work/build.log"
rm -rf "$build/deb-debian13"
mkdir "$build/deb-debian13"
cp "${debs[0]}" "$build/deb-debian13/"
echo "built on Debian 13, lintian clean: $(basename "${debs[0]}")"
