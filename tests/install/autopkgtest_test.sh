#!/usr/bin/env bash
# The package's own tests (debian/tests/control) run by autopkgtest, as Debian's CI runs them,
# in a Debian 12 or 13 system of their own: made by debootstrap from Debian's packages with
# autopkgtest, dpkg-dev (which it unpacks the source with) and every package the tests depend on
# (kept under /var/cache between runs and made again when missing or when the tests' dependencies
# change), entered by systemd-nspawn without a network. autopkgtest's null runner installs the
# package built for that release and runs the tests there: the README's steps as root, the units'
# systemd-analyze verify, and the end-to-end suite built from this checkout against
# /usr/bin/yulira (on Debian 13 the only run of that suite under its C library, glibc 2.41; on
# Debian 12 only when asked, below).
# Usage: autopkgtest_test.sh BUILD_DIR SOURCE_DIR 12|13
# Debian 12 installs the package packaging_test.sh built and left in BUILD_DIR/deb, Debian 13
# the one debian13_package_test.sh built there and left in BUILD_DIR/deb-debian13 (ctest runs the
# builds first). Skips (77) where it cannot run: not root, no debootstrap or systemd-nspawn.
set -euo pipefail
build=$1 source=$2 release=$3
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
case "$release" in
  12) suite=bookworm packages_from=$build/deb ;;
  13) suite=trixie packages_from=$build/deb-debian13 ;;
  *) fail "no Debian $release here" ;;
esac
arch=$(dpkg --print-architecture)
debs=("$packages_from"/yulira_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no package in $packages_from: the package's test leaves it there"

# What the tests depend on, but the package itself (@), as their control file names it.
depends=$(sed -n 's/^Depends: *//p' "$source/debian/tests/control" | tr ',' '\n' |
  sed 's/^ *//; s/ *$//' | grep -vx '@' | sort -u | tr '\n' ' ')
[ -n "$depends" ] || fail "debian/tests/control names no dependencies"

# The system, once per machine and recipe; another run of this test meanwhile waits.
recipe="$suite minbase autopkgtest dpkg-dev $depends"
cache=${YULIRA_AUTOPKGTEST_CACHE:-/var/cache/yulira/debian$release-autopkgtest}
mkdir -p "$(dirname "$cache")"
exec 9> "$cache.lock"
flock 9
if [ "$(cat "$cache/.complete" 2> /dev/null)" != "$recipe" ]; then
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources \
    2> /dev/null | head -n 1)
  rm -rf "$cache.new"
  timeout 900 debootstrap --variant=minbase "$suite" "$cache.new" \
    "${mirror:-http://deb.debian.org/debian}" > "$cache.log" 2>&1 ||
    fail "debootstrap failed: $(tail -n 3 "$cache.log")"
  timeout 900 systemd-nspawn -q -D "$cache.new" --register=no --keep-unit \
    sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends autopkgtest dpkg-dev $depends && apt-get clean" \
    >> "$cache.log" 2>&1 < /dev/null || fail "installing autopkgtest and $depends failed: $(tail -n 3 "$cache.log")"
  echo "$recipe" > "$cache.new/.complete"
  rm -rf "$cache"
  mv "$cache.new" "$cache"
fi
work=$(mktemp -d /tmp/yulira-autopkgtest-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$cache" "$work/root"
flock -u 9
root=$work/root

# The checkout as it is, committed or not, without what git ignores (the build trees), and the
# package beside it.
mkdir -p "$root/build/yulira"
(cd "$source" && git ls-files -z --cached --others --exclude-standard) |
  tar -C "$source" --null --ignore-failed-read -T - -cf - | tar -C "$root/build/yulira" -xf -
cp "${debs[0]}" "$root/build/"
# On Debian 12, the machine's own release, the end-to-end suite already runs in every build's
# test preset; there autopkgtest runs it only when asked (YULIRA_AUTOPKGTEST_E2E=yes), so that
# CI on two cores stays within its time. On Debian 13 it always runs.
skipped=
[ "$release" = 12 ] && [ "${YULIRA_AUTOPKGTEST_E2E:-}" != yes ] && skipped=end-to-end
timeout 1200 systemd-nspawn -q -D "$root" --register=no --keep-unit --private-network \
  --console=pipe --chdir=/build sh -c "autopkgtest --output-dir=/build/out ${skipped:+--skip-test $skipped} ./yulira_*.deb ./yulira/ -- null" \
  > "$work/autopkgtest.log" 2>&1 < /dev/null || status=$?
summary=$(cat "$root/build/out/summary" 2> /dev/null || true)
for test in $(sed -n 's/^Tests: *//p' "$source/debian/tests/control"); do
  [ "$test" = "$skipped" ] && continue
  grep -qE "^$test +PASS" <<< "$summary" || {
    tail -n 80 "$work/autopkgtest.log"
    fail "autopkgtest in Debian $release: $test did not pass (status ${status:-0}): $summary"
  }
done
[ "${status:-0}" -eq 0 ] || { tail -n 40 "$work/autopkgtest.log"; fail "autopkgtest ended ${status}"; }
{ grep -E 'tests passed|Total Test time' "$work/autopkgtest.log" || true; } | sed 's/^/  /'
echo "autopkgtest in Debian $release:"
sed 's/^/  /' <<< "$summary"
