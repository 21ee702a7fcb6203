#!/usr/bin/env bash
# The README's systemd steps, taken from the README itself, in a booted Debian 12: the program
# and its units installed into a Debian 12 system (made by debootstrap from Debian's packages,
# kept under /var/cache between runs and made again when missing), which systemd-nspawn boots;
# at boot a unit of the test's runs every command of the README's "systemd, step by step" as it
# stands there, then checks what a sysop would look at: "Finished...." in the journal, the
# display file the board user's, the timer listed; then a broken configuration's reason in the
# journal, and the hardened unit still writing the file. The container powers itself off.
# Usage: booted_systemd_test.sh BUILD_DIR SOURCE_DIR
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
[ "$(id -u)" -eq 0 ] || skip "needs root to make and boot a system"
command -v debootstrap > /dev/null || skip "no debootstrap (Debian package debootstrap)"
command -v systemd-nspawn > /dev/null || skip "no systemd-nspawn (Debian package systemd-container)"

# The system, once per machine; another run of this test meanwhile waits for it.
cache=${YULIRA_BOOTED_SYSTEM_CACHE:-/var/cache/yulira/debian12-systemd}
mkdir -p "$(dirname "$cache")"
exec 9> "$cache.lock"
flock 9
if [ ! -f "$cache/.complete" ]; then
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources \
    2> /dev/null | head -n 1)
  rm -rf "$cache.new"
  timeout 900 debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,passwd \
    bookworm "$cache.new" "${mirror:-http://deb.debian.org/debian}" > "$cache.log" 2>&1 ||
    fail "debootstrap failed: $(tail -n 3 "$cache.log")"
  touch "$cache.new/.complete"
  rm -rf "$cache"
  mv "$cache.new" "$cache"
fi
work=$(mktemp -d /tmp/yulira-booted-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$cache" "$work/root"
flock -u 9
root=$work/root

# The program, its manual page and units, where the package puts them.
DESTDIR=$root cmake --install "$build" --prefix /usr > /dev/null
[ -x "$root/usr/bin/yulira" ] || fail "the install put no program in /usr/bin"

# The README's commands, in its order, from its own code blocks of that section. systemctl edit
# gets an editor that writes what the README's comment says to write.
awk '/^### systemd, step by step/ { inside = 1; next }
     inside && /^##/ { exit }
     inside && /^ *```sh$/ { code = 1; next }
     inside && /^ *```$/ { code = 0; next }
     inside && code { sub(/^   /, ""); print }' "$source/README.md" > "$root/root/readme-steps.sh"
grep -q 'systemctl start yulira@xmas.service' "$root/root/readme-steps.sh" ||
  fail "no steps found in the README's systemd section"
cat > "$root/root/user-editor" << 'EOF'
#!/bin/sh
printf '[Service]\nUser=sbbs\n' > "$1"
EOF
chmod 755 "$root/root/user-editor"

# What runs at boot: the steps, then the checks, each result a line in /root/results.
cat > "$root/root/boot-test.sh" << 'EOF'
#!/bin/bash
exec > /root/boot-test.log 2>&1
result() { echo "$1" >> /root/results; }
export SYSTEMD_EDITOR=/root/user-editor
set -x
# On a terminal, as a sysop types them: systemctl edit wants one.
if script -qefc 'bash -e /root/readme-steps.sh' /dev/null; then
  result "steps: ok"
else
  result "steps: failed $?"
fi
journalctl -u yulira@xmas.service --no-pager | grep -q 'Finished\.\.\.\.' &&
  result "journal: Finished"
[ "$(stat -c %U /srv/bbs/disp/xmas.bbs)" = sbbs ] && result "owner: sbbs"
head -c 5 /srv/bbs/disp/xmas.bbs | grep -q '@CLS@' && result "file: WC"
systemctl list-timers 'yulira*' --no-pager | grep -q 'yulira@xmas.timer' && result "timer: listed"
# A broken configuration: the run fails, and the journal says which file and why.
printf 'My Board BBS\nWC\n/srv/bbs/disp/xmas.bbs\n' > /etc/yulira/xmas.cfg
systemctl start yulira@xmas.service
journalctl -u yulira@xmas.service --no-pager |
  grep -q 'yulira: the command line: /etc/yulira/xmas.cfg: .*(error 62)' && result "journal: reason"
systemctl is-failed -q yulira@xmas.service && result "failed: shown"
# Mended, the hardened unit writes the file again.
printf 'My Board BBS\n\n/srv/bbs/disp/xmas.ans\n/srv/bbs/disp/xmas.asc\n' > /etc/yulira/xmas.cfg
systemctl start yulira@xmas.service && [ -s /srv/bbs/disp/xmas.ans ] && result "hardened: writes"
result "done"
systemctl poweroff --no-block
EOF
chmod 755 "$root/root/boot-test.sh"
cat > "$root/etc/systemd/system/yulira-readme-test.service" << 'EOF'
[Unit]
Description=The README's systemd steps
After=multi-user.target
[Service]
Type=oneshot
ExecStart=/root/boot-test.sh
[Install]
WantedBy=multi-user.target
EOF
ln -s /etc/systemd/system/yulira-readme-test.service \
  "$root/etc/systemd/system/multi-user.target.wants/yulira-readme-test.service"

# The host runs no systemd of its own here: the container is neither registered nor given a
# scope. It ends by powering itself off; the time limit ends it otherwise.
timeout -s KILL 240 systemd-nspawn -q -D "$root" --register=no --keep-unit -b \
  > "$work/console.log" 2>&1 < /dev/null || true
results=$(cat "$root/root/results" 2> /dev/null || true)
for expected in "steps: ok" "journal: Finished" "owner: sbbs" "file: WC" "timer: listed" \
  "journal: reason" "failed: shown" "hardened: writes" "done"; do
  grep -qx "$expected" <<< "$results" || {
    echo "--- the boot test's log:"
    tail -n 40 "$root/root/boot-test.log" 2> /dev/null || tail -n 40 "$work/console.log"
    fail "not seen in the booted system: $expected"
  }
done
echo "the README's systemd steps work in a booted Debian 12:"
sed 's/^/  /' <<< "$results"
grep -E 'Finished|yulira: ' "$root/root/boot-test.log" | head -n 4 | sed 's/^/  /'

