#!/usr/bin/env bash
# How a sysop gets yulira: `cmake --install`, the Debian package (built by dpkg-buildpackage
# from a copy of the source, checked by lintian and hardening-check), and the systemd units.
# Usage: packaging_test.sh install|deb|systemd BUILD_DIR SOURCE_DIR CLOCK_LIBRARY GOLDEN_DIR
#        [ARCH COMMAND...]
# With ARCH, a Debian architecture other than this machine's, the deb mode cross-builds the
# package for it (without its unit tests: scripts/cross-tests.sh runs them under qemu-user) and
# starts the packaged program with COMMAND in front of it (qemu-user and the target's loader).
set -euo pipefail
mode=$1 build=$2 source=$3 clock_library=$4 golden=$5
shift 5
native_arch=$(dpkg --print-architecture)
arch=${1:-$native_arch}
runner=("${@:2}")
work=$(mktemp -d /tmp/yulira-packaging-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The tools' own temporary files (lintian leaves some of a cross-built package's) go with it.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
fail() { echo "FAIL: $*"; exit 1; }
. "$source/tests/support/fixed_clock.sh"

# Runs an installed program on the example WC!3.x configuration at a fixed date and compares
# the display file with the reviewed one.
run_installed() {
  local program=$1 examples=$2
  mkdir -p "$work/run/out"
  cp "$examples/wc.cfg" "$work/run/"
  (cd "$work/run" && at_fixed_time "$clock_library" "2026-12-08 12:00:00" \
    "${runner[@]}" "$program" wc.cfg > console.txt) || fail "$program exited with $?"
  cmp "$work/run/out/xmas.bbs" "$golden/wc-tree-17.bbs" || fail "installed program wrote another file"
}

# Every picture the installed README shows is installed beside it, at the path it names. (The
# package compresses the README, as Debian does with large documents, but not the pictures.)
readme_pictures() {
  local doc=$1 readme pictures
  if [ -f "$doc/README.md" ]; then readme=$(cat "$doc/README.md"); else readme=$(zcat "$doc/README.md.gz"); fi
  pictures=$(grep -oE '!\[[^]]*\]\([^)]+\)' <<< "$readme" | sed -E 's/.*\(([^)]+)\)/\1/')
  [ -n "$pictures" ] || fail "the installed README shows no pictures"
  for picture in $pictures; do
    [ -f "$doc/$picture" ] || fail "the installed README shows $picture, which is not installed"
  done
  # And every page it links to, beside it: a link to a web address or within the page aside.
  local link
  for link in $(grep -oE '\]\([^)#]+(#[^)]*)?\)' <<< "$readme" | sed -E 's/^\]\(([^)#]*).*/\1/'); do
    [[ $link == http://* || $link == https://* ]] && continue
    [ -e "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
  done
}

# The five units in a unit directory, each board's service starting the program at the path
# given and, when it fails, the failure mail, which starts the helper installed beside the
# program (ROOT is where the install is staged).
installed_units() {
  local units=$1 program=$2 root=${3:-}
  for unit in yulira.service yulira.timer yulira@.service yulira@.timer \
    yulira-failure-mail@.service; do
    [ -f "$units/$unit" ] || fail "not installed: $units/$unit"
  done
  grep -qx "ExecStart=$program /etc/yulira/xmas.cfg" "$units/yulira.service" ||
    fail "yulira.service does not start $program on /etc/yulira/xmas.cfg"
  grep -qx "ExecStart=$program /etc/yulira/%i.cfg" "$units/yulira@.service" ||
    fail "yulira@.service does not start $program on /etc/yulira/%i.cfg"
  for unit in yulira.service yulira@.service; do
    grep -qx 'OnFailure=yulira-failure-mail@%n.service' "$units/$unit" ||
      fail "$unit does not mail its failures"
  done
  local mailer
  mailer=$(sed -n 's/^ExecStart=\([^ ]*\) %i$/\1/p' "$units/yulira-failure-mail@.service")
  [ -n "$mailer" ] && [ -x "$root$mailer" ] ||
    fail "yulira-failure-mail@.service starts ${mailer:-nothing}, which is not installed"
}

# cmake --install into a staging prefix: every file in place, the manual page clean, the
# installed program run on an example, the units under the prefix naming the program there.
check_install() {
  cmake --install "$build" --prefix "$work/stage" > /dev/null
  for file in bin/yulira share/man/man1/yulira.1 share/doc/yulira/README.md share/doc/yulira/LICENSE \
    share/doc/yulira/examples/wc.cfg share/doc/yulira/examples/ansi.cfg; do
    [ -f "$work/stage/$file" ] || fail "not installed: $file"
  done
  installed_units "$work/stage/lib/systemd/system" "$work/stage/bin/yulira"
  readme_pictures "$work/stage/share/doc/yulira"
  [ -x "$work/stage/bin/yulira" ] || fail "bin/yulira is not executable"
  # The upstream build links the C++ runtime in; the C library stays shared. (A sanitized build
  # links the sanitizers' runtimes, which need the shared one.)
  needed=$(readelf -d "$work/stage/bin/yulira" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if ! grep -qx 'YULIRA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    grep -qx 'libc.so.6' <<< "$needed" && ! grep -qE '^lib(stdc\+\+|gcc_s)\.' <<< "$needed" ||
      fail "the upstream build does not link the C++ runtime in: $needed"
  fi
  # The manual page: real roff, no warning from groff, rendered by man.
  warnings=$(groff -man -ww -z "$work/stage/share/man/man1/yulira.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warnings: $warnings"
  rendered=$(MANWIDTH=80 man -l "$work/stage/share/man/man1/yulira.1" 2> "$work/man.err")
  [ ! -s "$work/man.err" ] || fail "man -l: $(cat "$work/man.err")"
  for section in SYNOPSIS OPTIONS "CONFIGURATION FILE" "FORMATS AND DESIGNS" FILES "EXIT STATUS" ERRORS; do
    grep -q "^$section" <<< "$rendered" || fail "manual page lacks $section"
  done
  for option in "--check config-file" "--show display-file" --help --version; do
    grep -qE "^ +$option( |$)" <<< "$rendered" || fail "manual page lacks $option"
  done
  for number in 5 52 53 55 61 62 64 67 68 70 75 76; do
    grep -qE "^ +$number( |$)" <<< "$rendered" || fail "manual page lacks error $number"
  done
  run_installed "$work/stage/bin/yulira" "$work/stage/share/doc/yulira/examples"
}

# A line the program prints, as src/base/identity_strings.h holds it.
notice_line() {
  sed -n "s/.* $1 = \"\\(.*\\)\";/\\1/p" "$source/src/base/identity_strings.h"
}

# The Debian package, built from a copy of the source and checked as Debian checks its own.
check_deb() {
  for tool in dpkg-buildpackage dh lintian hardening-check; do
    command -v "$tool" > /dev/null || { echo "$tool not installed"; exit 77; }
  done
  # The package that passes is left in BUILD_DIR/deb for the booted system's test; none else.
  rm -rf "$build/deb"
  # dpkg-buildpackage writes the package beside the source tree, so it builds a copy of the
  # source made here: nothing lands in or beside the checkout.
  mkdir "$work/source"
  if git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
    # The checkout as it is, committed or not, without what git ignores (the build trees).
    (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
      tar -C "$source" --null --ignore-failed-read -T - -cf - | tar -C "$work/source" -xf -
  else
    tar -C "$source" --exclude='./build*' --exclude=./out --exclude='./obj-*' -cf - . |
      tar -C "$work/source" -xf -
  fi
  # Indexed in a repository of its own, the copy shows afterwards what the build left that the
  # checkout's .gitignore does not cover.
  git -C "$work/source" init -q && git -C "$work/source" add -A
  if [ "$arch" = "$native_arch" ]; then
    options=parallel=4 build_arguments=()
  else
    # dpkg-shlibdeps takes the C library's dependency from the target's own libc6 package.
    dpkg-query -W "libc6:$arch" > /dev/null 2>&1 ||
      { echo "libc6:$arch not installed (dpkg --add-architecture $arch; apt-get install libc6:$arch)"; exit 77; }
    options="parallel=4 nocheck" build_arguments=(-a "$arch" -Pnocheck)
  fi
  (cd "$work/source" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL DEB_BUILD_OPTIONS="$options" \
    dpkg-buildpackage "${build_arguments[@]}" -us -uc -b > "$work/build.log" 2>&1) ||
    { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage"; }
  if [ "$arch" = "$native_arch" ]; then
    grep -qE '100% tests passed, 0 tests failed out of [1-9]' "$work/build.log" ||
      fail "the package build ran no unit tests"
  fi
  left=$(git -C "$work/source" status --porcelain --untracked-files=all | grep '^??' || true)
  [ -z "$left" ] || fail "the package build leaves files git does not ignore: $left"
  version=$(dpkg-parsechangelog -l "$work/source/debian/changelog" -S Version)
  deb=$work/yulira_${version}_$arch.deb
  [ -f "$deb" ] || fail "no package $deb"
  [ "$(dpkg-deb -f "$deb" Package)" = yulira ] || fail "package name"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture"
  # The target's C library itself, not the cross compiler's copy of it.
  dpkg-deb -f "$deb" Depends | grep -qE 'libc6( |,|$)' || fail "dependencies not computed from the binary"
  dpkg-deb -x "$deb" "$work/root"
  doc=$work/root/usr/share/doc/yulira
  for file in usr/share/man/man1/yulira.1.gz usr/share/doc/yulira/changelog.gz \
    usr/share/doc/yulira/copyright; do
    [ -f "$work/root/$file" ] || fail "not in the package: $file"
  done
  [ ! -e "$work/root/usr/share/man/man1/yulira.1" ] || fail "uncompressed manual page"
  readme_pictures "$doc"
  # The units where the building system's own systemd keeps its units (/lib/systemd/system on
  # Debian 12, /usr/lib/systemd/system on 13), for the packaged program, and nowhere else (no
  # copy among the documents); none enabled or started by the package's scripts.
  unit_dir=$(pkg-config --variable=systemdsystemunitdir systemd)
  [ -n "$unit_dir" ] || fail "pkg-config knows no systemdsystemunitdir"
  installed_units "$work/root$unit_dir" /usr/bin/yulira "$work/root"
  elsewhere=$(find "$work/root" -name 'yulira*.service' -o -name 'yulira*.timer' |
    grep -v "^$work/root$unit_dir/" || true)
  [ -z "$elsewhere" ] || fail "units elsewhere too: $elsewhere"
  # (dh_installsystemd's scripts enable a unit again on an upgrade only where the sysop had it
  # enabled, once the package knows it installed it: "debian-installed"). An upgrade stops
  # nothing: an enabled timer goes on running (the booted tests upgrade one).
  dpkg-deb -e "$deb" "$work/control"
  postinst=$(cat "$work/control/postinst" 2> /dev/null || true)
  grep -q "deb-systemd-helper debian-installed 'yulira.timer'" <<< "$postinst" &&
    ! grep -q 'deb-systemd-invoke' <<< "$postinst" ||
    { printf '%s\n' "$postinst"; fail "the package enables or starts yulira.timer"; }
  ! grep -q 'deb-systemd-invoke.* stop' "$work/control/preinst" 2> /dev/null ||
    { cat "$work/control/preinst"; fail "the preinst stops units on an upgrade"; }
  # In the prerm, a unit is stopped only under the test for a removal.
  ! awk '/^[ \t]*if / { removal = /"\$1" = "?remove"?/ } /deb-systemd-invoke.* stop/ && !removal' \
    "$work/control/prerm" 2> /dev/null | grep -q . ||
    { cat "$work/control/prerm"; fail "the prerm stops units on an upgrade"; }
  # The C++ runtime shared, as Debian links it, and named among the dependencies.
  needed=$(readelf -d "$work/root/usr/bin/yulira" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  grep -qx 'libstdc++.so.6' <<< "$needed" || fail "the package's program links no shared libstdc++"
  dpkg-deb -f "$deb" Depends | grep -qE 'libstdc\+\+6( |,|$)' ||
    fail "libstdc++6 not among the dependencies"
  # The copyright file says what the notice lines the program prints are.
  copyright=$(tr '\n' ' ' < "$doc/copyright" | sed 's/  */ /g')
  for line in "$(notice_line NoticeText)" "$(notice_line RightsText)"; do
    [ -n "$line" ] && grep -qF "\"$line\"" <<< "$copyright" ||
      fail "debian/copyright does not name the printed line \"$line\""
  done
  grep -q 'No code, data or other work of' <<< "$copyright" ||
    fail "debian/copyright does not say that no work of the notice's party is in the package"
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "the copyright file is not machine-readable"
  grep -q 'Permission is hereby granted, free of charge' "$doc/copyright" || fail "no licence text"
  ! readelf -S "$work/root/usr/bin/yulira" | grep -qE ' \.(symtab|debug_info) ' || fail "not stripped"
  # The program, the manual page and the changelog name the same release.
  "${runner[@]}" "$work/root/usr/bin/yulira" --version > "$work/version.txt"
  printf 'yulira %s\n' "$version" | cmp -s - "$work/version.txt" || fail "--version does not name $version"
  zcat "$work/root/usr/share/man/man1/yulira.1.gz" | grep -q "^\.TH YULIRA 1 .* \"yulira $version\"" ||
    fail "the manual page does not name $version"
  run_installed "$work/root/usr/bin/yulira" "$doc/examples"
  # Debian 12's C library start files (crt1.o, crti.o, crtn.o) carry no CET marking, so no
  # program linked here is marked for control-flow protection as a whole (hardening-check says
  # "no" for /bin/ls too). Every object of ours must be compiled for it.
  hardening-check --nocfprotection "$work/root/usr/bin/yulira" || fail "hardening-check"
  case "$arch" in
  amd64 | i386)
    objects=$(find "$work"/source/obj-*/CMakeFiles/yulira.dir "$work"/source/obj-*/CMakeFiles/yulira_core.dir \
      -name '*.o')
    [ -n "$objects" ] || fail "no objects of the package build"
    for object in $objects; do
      readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' || fail "no CET marking: $object"
    done
    ;;
  esac
  # Debian 12's lintian knows the policy up to 4.6.2; the Standards-Version is Debian 13's,
  # whose lintian checks it (packaging_deb_debian13).
  lintian --fail-on error,warning --suppress-tags newer-standards-version \
    "$work"/yulira_"$version"_*.changes || fail "lintian"
  mkdir "$build/deb"
  cp "$deb" "$build/deb/"
}

# The systemd units as an install for /usr puts them, checked by systemd-analyze against the
# system's own units: valid, daily after midnight, catching up a missed day, hardened (an
# exposure of 4.0 or lower), and still writing the display directories a board keeps under
# /srv, /var or its user's home.
check_systemd() {
  command -v systemd-analyze > /dev/null || { echo "systemd-analyze not installed"; exit 77; }
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr > /dev/null
  units=$work/root/usr/lib/systemd/system
  installed_units "$units" /usr/bin/yulira "$work/root"
  cp -rn /usr/lib/systemd/system/. "$units/"
  # The single board's units, and the template's instance for /etc/yulira/xmas.cfg.
  systemd-analyze verify --man=no --root="$work/root" \
    "/usr/lib/systemd/system/yulira-failure-mail@yulira@xmas.service.service" ||
    fail "systemd-analyze verify of yulira-failure-mail@.service"
  for service in yulira yulira@xmas; do
    systemd-analyze verify --man=no --root="$work/root" "/usr/lib/systemd/system/$service.service" \
      "/usr/lib/systemd/system/$service.timer" || fail "systemd-analyze verify of $service"
    # 40 is 4.0 on the scale systemd-analyze shows.
    systemd-analyze security --offline=true --root="$work/root" --threshold=40 "$service.service" \
      > "$work/security.txt" 2>&1 || { cat "$work/security.txt"; fail "$service.service is exposed"; }
    grep -E 'Overall exposure level' "$work/security.txt"
  done
  for unit in yulira.service yulira@.service; do
    grep -qx 'ProtectSystem=strict' "$units/$unit" || fail "$unit may write the system"
    writable=$(sed -n 's/^ReadWritePaths=//p' "$units/$unit" | tr ' ' '\n' | sed 's/^-//')
    for directory in /srv/bbs/disp /var/lib/bbs/disp /home/sbbs/disp; do
      covered=no
      for path in $writable; do
        case "$directory/" in "${path%/}"/*) covered=yes ;; esac
      done
      [ "$covered" = yes ] || fail "$unit may not write $directory"
    done
  done
  for timer in yulira.timer yulira@.timer; do
    grep -q '^Persistent=true$' "$units/$timer" || fail "$timer is not persistent"
    grep -q '^OnCalendar=\*-\*-\* 00:' "$units/$timer" || fail "$timer is not daily after midnight"
  done
}

case "$mode" in
  install) check_install ;;
  deb) check_deb ;;
  systemd) check_systemd ;;
  *) fail "unknown mode $mode" ;;
esac
echo "$mode: ok"
