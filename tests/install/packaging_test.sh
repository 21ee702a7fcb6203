#!/usr/bin/env bash
# How a sysop gets yulira: `cmake --install`, the .deb, and the systemd units.
# Usage: packaging_test.sh install|deb|systemd BUILD_DIR SOURCE_DIR FAKETIME_LIBRARY GOLDEN_DIR
set -euo pipefail
mode=$1 build=$2 source=$3 faketime_library=$4 golden=$5
work=$(mktemp -d /tmp/yulira-packaging-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs an installed program on the example WC!3.x configuration at a fixed date and compares
# the display file with the reviewed one.
run_installed() {
  local program=$1 examples=$2
  mkdir -p "$work/run/out"
  cp "$examples/wc.cfg" "$work/run/"
  (cd "$work/run" && env TZ=UTC LD_PRELOAD="$faketime_library" FAKETIME="@2026-12-08 12:00:00" \
    "$program" wc.cfg > console.txt) || fail "$program exited with $?"
  cmp "$work/run/out/xmas.bbs" "$golden/wc-tree-17.bbs" || fail "installed program wrote another file"
}

case "$mode" in
install)
  cmake --install "$build" --prefix "$work/stage" > /dev/null
  for file in bin/yulira share/man/man1/yulira.1 share/doc/yulira/README.md \
    share/doc/yulira/examples/wc.cfg share/doc/yulira/examples/ansi.cfg \
    share/doc/yulira/systemd/yulira.service share/doc/yulira/systemd/yulira.timer; do
    [ -f "$work/stage/$file" ] || fail "not installed: $file"
  done
  [ -x "$work/stage/bin/yulira" ] || fail "bin/yulira is not executable"
  # The manual page: real roff, no warning from groff, rendered by man.
  warnings=$(groff -man -ww -z "$work/stage/share/man/man1/yulira.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warnings: $warnings"
  rendered=$(MANWIDTH=80 man -l "$work/stage/share/man/man1/yulira.1" 2> "$work/man.err")
  [ ! -s "$work/man.err" ] || fail "man -l: $(cat "$work/man.err")"
  for section in SYNOPSIS "CONFIGURATION FILE" "FORMATS AND DESIGNS" FILES "EXIT STATUS" ERRORS; do
    grep -q "^$section" <<< "$rendered" || fail "manual page lacks $section"
  done
  for number in 5 52 53 55 61 62 64 67 68 70 75 76; do
    grep -qE "^ +$number( |$)" <<< "$rendered" || fail "manual page lacks error $number"
  done
  run_installed "$work/stage/bin/yulira" "$work/stage/share/doc/yulira/examples"
  ;;
deb)
  (cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > cpack.log) ||
    { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/package/yulira_*.deb)
  [ "$(dpkg-deb -f "$deb" Package)" = yulira ] || fail "package name"
  [ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "dependencies not computed from the binary"
  dpkg-deb -x "$deb" "$work/root"
  run_installed "$work/root/usr/bin/yulira" "$work/root/usr/share/doc/yulira/examples"
  ;;
systemd)
  command -v systemd-analyze > /dev/null || { echo "systemd-analyze not installed"; exit 77; }
  # Verified as a sysop would install them: the packaged program under /usr/bin, the units in
  # /etc/systemd/system, the system's own units beside them.
  mkdir -p "$work/root/usr/bin" "$work/root/usr/lib/systemd" "$work/root/etc/systemd/system"
  cp "$build/yulira" "$work/root/usr/bin/yulira"
  cp -r /usr/lib/systemd/system "$work/root/usr/lib/systemd/"
  cp "$source/contrib/systemd/yulira.service" "$source/contrib/systemd/yulira.timer" "$work/root/etc/systemd/system/"
  systemd-analyze verify --man=no --root="$work/root" /etc/systemd/system/yulira.service \
    /etc/systemd/system/yulira.timer || fail "systemd-analyze verify"
  grep -q '^Persistent=true$' "$source/contrib/systemd/yulira.timer" || fail "timer is not persistent"
  grep -q '^OnCalendar=\*-\*-\* 00:' "$source/contrib/systemd/yulira.timer" || fail "timer is not daily after midnight"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "$mode: ok"
