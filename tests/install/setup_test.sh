#!/usr/bin/env bash
# scripts/setup.sh on a busy machine, against dpkg's real status rules and an apt-get that is
# played here: the real dpkg-query reads a status file of the test's own (--admindir), and
# apt-get is a script that answers as the real one does when another apt holds its locks.
# Usage: setup_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d /tmp/yulira-setup-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
real_dpkg_query=$(command -v dpkg-query) || { echo "dpkg-query not installed"; exit 77; }

# The packages setup.sh asks for, read from its list.
mapfile -t packages < <(sed -n '/^packages=(/,/^)/p' "$source/scripts/setup.sh" | sed '1d;$d' | tr ' ' '\n' | sed '/^$/d')
[ "${#packages[@]}" -gt 5 ] || fail "no package list in setup.sh"

mkdir -p "$work/bin" "$work/admin/info" "$work/admin/updates"
cat > "$work/bin/dpkg-query" <<END
#!/bin/sh
exec "$real_dpkg_query" --admindir="$work/admin" "\$@"
END
cat > "$work/bin/sudo" <<'END'
#!/bin/sh
exec "$@"
END
# apt-get: each call is logged; the answers come from files, one line per call in turn
# ("ok", "locked", "fails MESSAGE"), the last one repeated.
cat > "$work/bin/apt-get" <<END
#!/bin/bash
echo "\$*" >> "$work/apt-calls"
case "\$*" in *update*) answers="$work/update-answers" ;; *) answers="$work/install-answers" ;; esac
count=\$(grep -c . "$work/apt-calls")
answer=\$(sed -n "\${count}p" "\$answers"); [ -n "\$answer" ] || answer=\$(tail -n 1 "\$answers")
case "\$answer" in
ok) exit 0 ;;
locked) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2; exit 100 ;;
fails*) echo "W: some warning first" >&2; echo "E: \${answer#fails }" >&2; exit 100 ;;
esac
END
chmod +x "$work/bin/"*

# A status file where every package is installed, but for the states given as PACKAGE=STATUS.
write_status() {
  : > "$work/admin/status"
  local package state architecture
  for package in "${packages[@]}"; do
    state="install ok installed"
    for override in "$@"; do [ "${override%%=*}" = "$package" ] && state=${override#*=}; done
    # NAME:ARCHITECTURE (libc6:armhf) is the package NAME of that architecture.
    architecture=amd64
    [[ $package == *:* ]] && architecture=${package#*:}
    printf 'Package: %s\nStatus: %s\nArchitecture: %s\nMulti-Arch: same\nVersion: 1.0\nMaintainer: x\nDescription: x\n\n' \
      "${package%%:*}" "$state" "$architecture" >> "$work/admin/status"
  done
}
run_setup() {  # update answers, install answers; leaves status, output and the apt-get calls
  printf '%s\n' $1 > "$work/update-answers"
  printf '%s\n' "$2" > "$work/install-answers"
  rm -f "$work/apt-calls"
  touch "$work/apt-calls"
  status=0
  PATH="$work/bin:$PATH" LOCK_WAIT=${LOCK_WAIT:-30} LOCK_POLL=0.1 timeout 60 \
    "$source/scripts/setup.sh" > "$work/out" 2> "$work/err" || status=$?
}

# Installed is installed, held or not, and whatever another architecture's copy is.
write_status "${packages[0]}=hold ok installed"
printf 'Package: %s\nStatus: deinstall ok config-files\nArchitecture: i386\nMulti-Arch: same\nVersion: 1.0\nMaintainer: x\nDescription: x\n\n' \
  "${packages[1]}" >> "$work/admin/status"
run_setup ok ok
[ "$status" -eq 0 ] || fail "all installed: status $status: $(cat "$work/err")"
[ ! -s "$work/apt-calls" ] || fail "all installed, yet apt-get ran: $(cat "$work/apt-calls")"

# A package that another dpkg is unpacking right now is missing; the package lists are locked
# twice before apt-get update gets them; apt-get install waits for dpkg's lock itself.
write_status "${packages[2]}=install ok half-configured" "${packages[3]}=unknown ok not-installed"
run_setup "locked locked ok" ok
[ "$status" -eq 0 ] || fail "busy lists: status $status: $(cat "$work/err")"
[ "$(grep -c '^-o DPkg::Lock::Timeout=30 update$' "$work/apt-calls")" -eq 3 ] ||
  fail "apt-get update was not tried until the lists were free: $(cat "$work/apt-calls")"
grep -qx -- "-o DPkg::Lock::Timeout=30 install -y --no-install-recommends ${packages[2]} ${packages[3]}" \
  "$work/apt-calls" || fail "apt-get install: $(cat "$work/apt-calls")"

# What failed, in one line, as the last line.
run_setup ok "fails Unable to locate package ${packages[2]}"
[ "$status" -ne 0 ] || fail "a failed install ended with status 0"
expected="setup.sh: apt-get install failed (status 100): E: Unable to locate package ${packages[2]}; not installed: ${packages[2]} ${packages[3]}"
[ "$(tail -n 1 "$work/err")" = "$expected" ] || fail "last line: $(tail -n 1 "$work/err")"

# A lock that is never given up: the wait ends, and the line says so.
LOCK_WAIT=1 run_setup locked ok
[ "$status" -ne 0 ] || fail "a lock never given up ended with status 0"
tail -n 1 "$work/err" |
  grep -q '^setup.sh: apt-get update failed (status 100): E: Could not get lock .* held by process 4242 (apt-get); not installed: ' ||
  fail "last line: $(tail -n 1 "$work/err")"
grep -q 'install' "$work/apt-calls" && fail "apt-get install ran after update failed"
echo "setup: ok"
