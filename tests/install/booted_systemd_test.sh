#!/usr/bin/env bash
# The README's steps, taken from the README itself, in a booted Debian 12: a system made by
# debootstrap from Debian's packages (with Debian's cron and its local-only mail system, kept
# under /var/cache between runs and made again when missing or when its package set changes),
# which systemd-nspawn boots. At boot a unit of the test's installs the package built here with
# the README's own dpkg command, runs every command of "Set up a board, step by step" and of
# "With systemd" as they stand there, and checks what a sysop would look at: the display file
# the board user's, "Finished...." in the journal, the timer listed, a broken configuration's
# reason in the journal, the hardened unit still writing. Then it puts the README's
# /etc/cron.d file in place, made to fire every minute, and sees cron write the file as the
# board's user, and a failed run's reason reach the MAILTO address's local mailbox. The
# container powers itself off.
# Usage: booted_systemd_test.sh BUILD_DIR SOURCE_DIR
# The package is the one packaging_test.sh built and left in BUILD_DIR/deb (ctest runs
# packaging_deb first). Skips (77) where it cannot run: not root, no debootstrap or
# systemd-nspawn.
set -euo pipefail
build=$1 source=$2
readme=$source/README.md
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
arch=$(dpkg --print-architecture)
debs=("$build"/deb/yulira_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no package in $build/deb: packaging_test.sh deb leaves it there"

# The code blocks of one section of the README (its heading line as written), the list items'
# indentation taken off: with "sh", only the blocks the README marks as shell commands.
readme_blocks() {
  awk -v heading="$1" -v only_sh="${2:-}" '
    !code && /^#/ { if (inside) exit; inside = ($0 == heading); next }
    /^ *```/ {
      if (code) { code = 0 } else { code = 1; keep = inside && (only_sh == "" || $0 ~ /```sh$/) }
      next
    }
    code && keep { sub(/^   /, ""); print }' "$readme"
}

# The system, once per machine and package set; another run of this test meanwhile waits.
packages=systemd,systemd-sysv,dbus,passwd,cron,exim4-daemon-light
recipe="bookworm minbase $packages hostname board"
cache=${YULIRA_BOOTED_SYSTEM_CACHE:-/var/cache/yulira/debian12-systemd}
mkdir -p "$(dirname "$cache")"
exec 9> "$cache.lock"
flock 9
if [ "$(cat "$cache/.complete" 2> /dev/null)" != "$recipe" ]; then
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources \
    2> /dev/null | head -n 1)
  rm -rf "$cache.new"
  timeout 900 debootstrap --variant=minbase --include="$packages" \
    bookworm "$cache.new" "${mirror:-http://deb.debian.org/debian}" > "$cache.log" 2>&1 ||
    fail "debootstrap failed: $(tail -n 3 "$cache.log")"
  # A name of its own, whatever this machine's: the mail system takes mail for it as local.
  echo board > "$cache.new/etc/hostname"
  echo board > "$cache.new/etc/mailname"
  sed -i "s/^dc_other_hostnames=.*/dc_other_hostnames='board'/" \
    "$cache.new/etc/exim4/update-exim4.conf.conf"
  chroot "$cache.new" update-exim4.conf >> "$cache.log" 2>&1 || fail "update-exim4.conf failed"
  echo "$recipe" > "$cache.new/.complete"
  rm -rf "$cache"
  mv "$cache.new" "$cache"
fi
work=$(mktemp -d /tmp/yulira-booted-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$cache" "$work/root"
flock -u 9
root=$work/root

# The package beside a checkout, as dpkg-buildpackage leaves it; the README's dpkg command is
# run in that checkout.
mkdir "$root/root/checkout"
cp "${debs[0]}" "$root/root/"
readme_blocks '### The Debian package' sh | grep '^dpkg -i ' > "$root/root/readme-install.sh" ||
  fail "no dpkg -i in the README's Debian package section"

# The README's commands, in its order, from its own code blocks. systemctl edit gets an editor
# that writes what the README's comment says to write.
readme_blocks '## Set up a board, step by step' sh > "$root/root/readme-setup.sh"
readme_blocks '### With systemd' sh > "$root/root/readme-systemd.sh"
grep -q 'useradd' "$root/root/readme-setup.sh" || fail "no steps found in the README's setup section"
grep -q 'systemctl start yulira@xmas.service' "$root/root/readme-systemd.sh" ||
  fail "no steps found in the README's systemd section"
cat > "$root/root/user-editor" << 'EOF'
#!/bin/sh
printf '[Service]\nUser=sbbs\n' > "$1"
EOF
chmod 755 "$root/root/user-editor"

# Every crontab the README shows sets MAILTO before its lines, so a failure is mailed to the
# sysop and not to the board's user. The /etc/cron.d file is made to fire every minute.
without_mailto=$(awk '!code && /^#/ { inside = ($0 == "### With cron"); next }
  /^ *```/ { code = !code; mailto = 0; next }
  inside && code && /^ *MAILTO=/ { mailto = 1 }
  inside && code && /^ *[0-9*@][^ ]* / && !mailto' "$readme")
[ -z "$without_mailto" ] || fail "a crontab line in the README without MAILTO before it: $without_mailto"
readme_blocks '### With cron' sh | sed -E '/^[0-9*@]/ s/^([^ ]+ +){5}/* * * * * /' \
  > "$root/root/readme-cron.sh"
grep -q '^\* \* \* \* \* sbbs /usr/bin/yulira /etc/yulira/xmas.cfg' "$root/root/readme-cron.sh" ||
  fail "no /etc/cron.d line for the board's user in the README's cron section"
mailto=$(sed -n 's/^MAILTO=//p' "$root/root/readme-cron.sh" | tail -n 1)
[[ $mailto =~ ^[a-z][a-z0-9-]*$ ]] ||
  fail "MAILTO=$mailto in the README's cron file is no local user whose mailbox the test can read"

# What runs at boot: the steps, then the checks, each result a line in /root/results.
cat > "$root/root/boot-test.sh" << EOF
#!/bin/bash
mailto=$mailto
EOF
cat >> "$root/root/boot-test.sh" << 'EOF'
exec > /root/boot-test.log 2>&1
result() { echo "$1" >> /root/results; }
# Without the program or the board nothing after can work: the test ends at once.
give_up() {
  systemctl poweroff --no-block
  exit 1
}
# Up to 150 s for a condition: cron reads a new file within a minute, and fires at the next.
# (Its tries are left out of the log.)
wait_for() {
  { set +x; } 2> /dev/null
  local second
  for ((second = 0; second < 150; second++)); do
    eval "$1" && { set -x; return 0; }
    sleep 1
  done
  echo "waited 150 s in vain for: $1"
  set -x
  return 1
}
export SYSTEMD_EDITOR=/root/user-editor
set -x
(cd /root/checkout && bash -e /root/readme-install.sh) && [ -x /usr/bin/yulira ] &&
  [ -f /lib/systemd/system/yulira@.service ] && result "install: the package" || give_up
# On a terminal, as a sysop types them: systemctl edit wants one.
script -qefc 'bash -e /root/readme-setup.sh' /dev/null && result "setup: ok" || give_up
[ "$(stat -c %U /srv/bbs/disp/xmas.bbs)" = sbbs ] && result "first run: owner sbbs"
cp /etc/yulira/xmas.cfg /root/good.cfg
# The unit's run must write the file itself.
rm -f /srv/bbs/disp/xmas.bbs
if script -qefc 'bash -e /root/readme-systemd.sh' /dev/null; then
  result "systemd steps: ok"
fi
journalctl -u yulira@xmas.service --no-pager | grep -q 'Finished\.\.\.\.' &&
  result "journal: Finished"
[ "$(stat -c %U /srv/bbs/disp/xmas.bbs)" = sbbs ] && result "unit: owner sbbs"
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

# cron instead of the timer: the README's file, firing every minute, writes the file as the
# board's user and mails nothing; then a broken configuration's reason reaches the sysop.
systemctl disable --now yulira@xmas.timer
cp /root/good.cfg /etc/yulira/xmas.cfg
rm -f /srv/bbs/disp/xmas.*
id -u "$mailto" > /dev/null 2>&1 || useradd --create-home "$mailto"
bash -e /root/readme-cron.sh && result "cron: file in place"
wait_for '[ -s /srv/bbs/disp/xmas.bbs ]' && [ "$(stat -c %U /srv/bbs/disp/xmas.bbs)" = sbbs ] &&
  result "cron: fired, owner sbbs"
# The good run's minute is over once a new one has begun.
sleep $((61 - $(date +%-S)))
[ ! -s "/var/mail/$mailto" ] && result "cron: a good run mails nothing"
printf 'My Board BBS\nWC\n/srv/bbs/disp/xmas.bbs\n' > /etc/yulira/xmas.cfg
wait_for "grep -q 'yulira: error 62' /var/mail/$mailto 2> /dev/null" && result "mail: arrived"
grep -q '^yulira: the command line: /etc/yulira/xmas.cfg: .*(error 62)$' "/var/mail/$mailto" &&
  result "mail: reason"
rm -f /etc/cron.d/yulira
result "done"
systemctl poweroff --no-block
EOF
chmod 755 "$root/root/boot-test.sh"
cat > "$root/etc/systemd/system/yulira-readme-test.service" << 'EOF'
[Unit]
Description=The README's steps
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
# scope. It ends by powering itself off; the time limit ends it otherwise (cron's two waits
# take up to five minutes of it).
timeout -s KILL 480 systemd-nspawn -q -D "$root" --register=no --keep-unit -b \
  > "$work/console.log" 2>&1 < /dev/null || true
results=$(cat "$root/root/results" 2> /dev/null || true)
for expected in "install: the package" "setup: ok" "first run: owner sbbs" "systemd steps: ok" \
  "journal: Finished" "unit: owner sbbs" "file: WC" "timer: listed" "journal: reason" \
  "failed: shown" "hardened: writes" "cron: file in place" "cron: fired, owner sbbs" \
  "cron: a good run mails nothing" "mail: arrived" "mail: reason" "done"; do
  grep -qx "$expected" <<< "$results" || {
    echo "--- seen:"
    sed 's/^/  /' <<< "$results"
    echo "--- the boot test's log:"
    tail -n 40 "$root/root/boot-test.log" 2> /dev/null || tail -n 40 "$work/console.log"
    echo "--- the sysop's mail:"
    cat "$root/var/mail/$mailto" 2> /dev/null || true
    fail "not seen in the booted system: $expected"
  }
done
echo "the README's steps work in a booted Debian 12:"
sed 's/^/  /' <<< "$results"
grep -E '^yulira: ' "$root/var/mail/$mailto" | sed 's/^/  mail: /'
