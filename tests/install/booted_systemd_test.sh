#!/usr/bin/env bash
# The README's steps, taken from the README itself, in a booted Debian 12 or 13: a minimal system
# made by debootstrap from Debian's packages (kept under /var/cache between runs and made again
# when missing or when its recipe changes), which systemd-nspawn boots without a network. It has
# no cron and no mail system; the packages the README's cron section installs wait in its apt
# cache, so the README's own apt-get line installs them offline. At boot a unit of the test's
# installs the package built here with the README's own dpkg command, runs every command of "Set
# up a board, step by step" and of "With systemd" as they stand there, and checks what a sysop
# would look at: the display file the board user's, "Finished...." in the journal, the timer
# listed, a broken configuration's reason in the journal, the hardened unit still writing. A
# second board with a drop-in of its own for a display directory outside the unit's writable
# paths keeps the board's user from the template's drop-in, and without its drop-in fails with
# a reason that names ReadWritePaths=. Then it installs what the README's cron section installs,
# puts its /etc/cron.d file in place, made to fire every minute, and sees cron write the file as
# the board's user, and a failed run's reason reach the sysop, read with the README's own
# command as that user. The container powers itself off.
# Usage: booted_systemd_test.sh BUILD_DIR SOURCE_DIR [12|13]
# Debian 12 (the default) installs the package packaging_test.sh built and left in BUILD_DIR/deb,
# Debian 13 the one debian13_package_test.sh built there and left in BUILD_DIR/deb-debian13
# (ctest runs the builds first). Skips (77) where it cannot run: not root, no debootstrap or
# systemd-nspawn.
set -euo pipefail
build=$1 source=$2 release=${3:-12}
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
case "$release" in
  12) suite=bookworm packages_from=$build/deb ;;
  13) suite=trixie packages_from=$build/deb-debian13 ;;
  *) fail "no Debian $release here" ;;
esac
arch=$(dpkg --print-architecture)
debs=("$packages_from"/yulira_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no package in $packages_from: the package's test leaves it there"

. "$source/tests/support/readme_blocks.sh"


# What the README's cron section installs where it is missing: the system has none of it, but
# its apt cache holds the packages, so the README's apt-get line works without a network.
mail_packages=$(readme_blocks "$readme" '### With cron' sh | sed -n 's/^apt-get install \([^#]*[^ #]\).*/\1/p')
[ -n "$mail_packages" ] || fail "no apt-get install line in the README's cron section"
# And what it says to install where `man` is missing, for the manual it calls the reference.
man_packages=$(tr '\n' ' ' < "$readme" | grep -o '`man yulira` is the reference ([^)]*)' |
  sed -n 's/.*`apt-get install \([^`]*\)`.*/\1/p')
[ -n "$man_packages" ] || fail "the README does not say what to install for \`man yulira\`"

# The system, once per machine and recipe; another run of this test meanwhile waits.
packages=systemd,systemd-sysv,dbus,passwd
recipe="$suite minbase $packages hostname board; in its apt cache: $mail_packages $man_packages"
cache=${YULIRA_BOOTED_SYSTEM_CACHE:-/var/cache/yulira/debian$release-systemd}
mkdir -p "$(dirname "$cache")"
exec 9> "$cache.lock"
flock 9
if [ "$(cat "$cache/.complete" 2> /dev/null)" != "$recipe" ]; then
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources \
    2> /dev/null | head -n 1)
  rm -rf "$cache.new"
  timeout 900 debootstrap --variant=minbase --include="$packages" \
    "$suite" "$cache.new" "${mirror:-http://deb.debian.org/debian}" > "$cache.log" 2>&1 ||
    fail "debootstrap failed: $(tail -n 3 "$cache.log")"
  # A name of its own, whatever this machine's, known to itself as an installed system's is:
  # the mail system takes mail for it as local.
  echo board > "$cache.new/etc/hostname"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\tboard\n' > "$cache.new/etc/hosts"
  # The package lists, and the cron section's packages fetched but not installed.
  { chroot "$cache.new" apt-get update &&
    chroot "$cache.new" apt-get install --download-only -y $mail_packages $man_packages; } \
    >> "$cache.log" 2>&1 || fail "fetching $mail_packages failed: $(tail -n 3 "$cache.log")"
  for program in cron sendmail mail man; do
    [ ! -e "$cache.new/usr/sbin/$program" ] && [ ! -e "$cache.new/usr/bin/$program" ] ||
      fail "the minimal system has $program already"
  done
  echo "$recipe" > "$cache.new/.complete"
  rm -rf "$cache"
  mv "$cache.new" "$cache"
fi
work=$(mktemp -d /tmp/yulira-booted-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -a "$cache" "$work/root"
flock -u 9
root=$work/root
# The sysop answers apt-get's question with yes, and debconf's with its defaults.
echo 'APT::Get::Assume-Yes "true";' > "$root/etc/apt/apt.conf.d/90sysop-says-yes"

# The package beside a checkout, as dpkg-buildpackage leaves it; the README's dpkg command is
# run in that checkout.
mkdir "$root/root/checkout"
cp "${debs[0]}" "$root/root/"
readme_blocks "$readme" '### The Debian package' sh | grep '^dpkg -i ' > "$root/root/readme-install.sh" ||
  fail "no dpkg -i in the README's Debian package section"

# The same package as a later version, for an upgrade: its maintainer scripts are this build's.
version=$(dpkg-deb -f "${debs[0]}" Version)
dpkg-deb -R "${debs[0]}" "$work/upgrade"
sed -i "s/^Version: .*/Version: $version+upgrade1/" "$work/upgrade/DEBIAN/control"
dpkg-deb -b "$work/upgrade" "$root/root/upgrade.deb" > /dev/null

# The README's commands, in its order, from its own code blocks. systemctl edit gets an editor
# that writes what the README's comment beside the command says to write under [Service].
readme_blocks "$readme" '## Set up a board, step by step' sh > "$root/root/readme-setup.sh"
readme_blocks "$readme" '### With systemd' sh > "$root/root/readme-systemd.sh"
grep -q 'useradd' "$root/root/readme-setup.sh" || fail "no steps found in the README's setup section"
grep -q 'systemctl start yulira@xmas.service' "$root/root/readme-systemd.sh" ||
  fail "no steps found in the README's systemd section"
edits=$(grep -E '^systemctl edit ' "$root/root/readme-systemd.sh" || true)
[ "$(wc -l <<< "$edits")" -eq 1 ] || fail "not one systemctl edit in the README's systemd section: $edits"
second_board=$(sed -En 's/^systemctl edit yulira@([a-z0-9]+)\.service .*/\1/p' <<< "$edits")
setting=$(sed -En 's/^systemctl edit [^#]*# under \[Service\]: *([A-Za-z]+=[^ ]+)$/\1/p' <<< "$edits")
second_dir=$(sed -n 's/^ReadWritePaths=//p' <<< "$setting")
[ -n "$second_board" ] && [ "$second_board" != xmas ] && [ -n "$second_dir" ] ||
  fail "the README's per-board systemctl edit is not a second board's ReadWritePaths=: $edits"
case "$second_dir" in /srv/* | /var/* | /home/* | /root/*) fail "$second_dir is writable anyway" ;; esac
# It edits as a sysop's editor does: the file is its last argument (systemd 257 puts the line
# for the cursor, +4, before it), and the lines go just below the marker under which systemctl
# keeps what is typed (the unit's own text, shown below, it drops).
cat > "$root/root/board-editor" << EOF
#!/bin/sh
for file; do :; done
grep -q '^### Anything between here' "\$file" || { echo "no marker in \$file" >&2; exit 1; }
sed -i '/^### Anything between here/a [Service]\\n$setting' "\$file"
EOF
chmod 755 "$root/root/board-editor"

# Every crontab the README shows sets MAILTO before its lines, so a failure is mailed to the
# sysop and not to the board's user. The /etc/cron.d file is made to fire every minute.
without_mailto=$(awk '!code && /^#/ { inside = ($0 == "### With cron"); next }
  /^ *```/ { code = !code; mailto = 0; next }
  inside && code && /^ *MAILTO=/ { mailto = 1 }
  inside && code && /^ *[0-9*@][^ ]* / && !mailto' "$readme")
[ -z "$without_mailto" ] || fail "a crontab line in the README without MAILTO before it: $without_mailto"
readme_blocks "$readme" '### With cron' sh | sed -E '/^[0-9*@]/ s/^([^ ]+ +){5}/* * * * * /' |
  grep -v '^journalctl ' > "$root/root/readme-cron.sh"
# How the README says to see that cron took the file, and where the timers' address goes.
cron_took=$(readme_blocks "$readme" '### With cron' sh | sed -n 's/^\(journalctl -u cron[^#]*[^ #]\).*/\1/p')
[ -n "$cron_took" ] || fail "no journalctl line for cron in the README's cron section"
grep -q '^echo MAILTO=[a-z0-9-]* > /etc/default/yulira' "$root/root/readme-cron.sh" ||
  fail "the README's cron section does not name the timers' address in /etc/default/yulira"
single_user_file=$(grep -o '/etc/systemd/system/yulira\.service\.d/[a-z-]*\.conf' "$readme" |
  head -n 1 || true)
[ -n "$single_user_file" ] || fail "the README does not name yulira.service's user drop-in"
grep -q '^\* \* \* \* \* sbbs /usr/bin/yulira /etc/yulira/xmas.cfg' "$root/root/readme-cron.sh" ||
  fail "no /etc/cron.d line for the board's user in the README's cron section"
mailto=$(sed -n 's/^MAILTO=//p' "$root/root/readme-cron.sh" | tail -n 1)
[[ $mailto =~ ^[a-z][a-z0-9-]*$ ]] ||
  fail "MAILTO=$mailto in the README's cron file is no local user whose mailbox the test can read"
# How the sysop reads mail: the README's command ("reads it with `mail`"), and its keys.
read_mail=$(awk '!code && /^#/ { inside = ($0 == "### With cron"); next }
  /^ *```/ { code = !code } inside && !code' "$readme" | tr '\n' ' ' |
  sed -n 's/.* reads it *with `\([^`]*\)`.*/\1/p')
[ -n "$read_mail" ] || fail "no command to read mail in the README's cron section"

# What runs at boot: the steps, then the checks, each result a line in /root/results.
cat > "$root/root/boot-test.sh" << EOF
#!/bin/bash
mailto=$mailto second_board=$second_board second_dir=$second_dir
read_mail='$read_mail' cron_took='$cron_took' single_user_file=$single_user_file
man_packages='$man_packages'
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
export SYSTEMD_EDITOR=/root/board-editor DEBIAN_FRONTEND=noninteractive
set -x
(cd /root/checkout && bash -e /root/readme-install.sh) && [ -x /usr/bin/yulira ] &&
  systemctl cat yulira@.service > /dev/null && result "install: the package" || give_up
# The second board, set up as the first but with its display directory outside /srv, /var and
# the home directories.
mkdir -p "$second_dir" /etc/yulira
printf 'Second Board BBS\nWC\n%s/xmas.bbs\n\n' "$second_dir" > "/etc/yulira/$second_board.cfg"
# On a terminal, as a sysop types them: systemctl edit wants one.
script -qefc 'bash -e /root/readme-setup.sh' /dev/null && result "setup: ok" || give_up
chown sbbs: "$second_dir"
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
# Both boards run as the board's user: the second's drop-in adds to the template's.
[ "$(systemctl show -p User --value yulira@xmas.service)" = sbbs ] &&
  [ "$(systemctl show -p User --value "yulira@$second_board.service")" = sbbs ] &&
  result "two boards: User=sbbs"
systemctl show -p ReadWritePaths --value "yulira@$second_board.service" | grep -qw -- "$second_dir" &&
  result "second board: its ReadWritePaths="
systemctl start "yulira@$second_board.service" &&
  [ "$(stat -c %U "$second_dir/xmas.bbs")" = sbbs ] && result "second board: writes, owner sbbs"
# Without its drop-in, the second board's run fails, and its reason says what to add.
mv "/etc/systemd/system/yulira@$second_board.service.d" /root/second-board.d
systemctl daemon-reload
rm -f "$second_dir/xmas.bbs"
! systemctl start "yulira@$second_board.service" &&
  journalctl -u "yulira@$second_board.service" --no-pager |
  grep -q "yulira: .*$second_dir.*Read-only file system (.*ReadWritePaths=.*(error 75)" &&
  result "second board, no drop-in: reason names ReadWritePaths="
mv /root/second-board.d "/etc/systemd/system/yulira@$second_board.service.d"
systemctl daemon-reload
# A broken configuration: the run fails, and the journal says which file and why.
printf 'My Board BBS\nWC\n/srv/bbs/disp/xmas.bbs\n' > /etc/yulira/xmas.cfg
systemctl start yulira@xmas.service
journalctl -u yulira@xmas.service --no-pager |
  grep -q 'yulira: the command line: /etc/yulira/xmas.cfg: .*(error 62)' && result "journal: reason"
systemctl is-failed -q yulira@xmas.service && result "failed: shown"
# systemd's own words for the statuses, for the README to explain: 62, then 68 and 217 below.
status_of() { journalctl -u "$1" --no-pager | grep -o "status=$2/[^ ]*" | tail -n 1 | sed 's/^status=//; s/[.,)]*$//'; }
result "status: $(status_of yulira@xmas.service 62)"
# No mail system yet: the failure mail ran, sent nothing and ended well.
failure_mail=yulira-failure-mail@yulira@xmas.service.service
wait_for "[ \"\$(systemctl show -p ExecMainExitTimestampMonotonic --value $failure_mail)\" != 0 ]" &&
  [ "$(systemctl show -p ExecMainStatus --value "$failure_mail")" = 0 ] &&
  [ -z "$(ls -A /var/mail 2> /dev/null)" ] && result "failure mail: ran, silent without a mail system"
printf 'My Board BBS\nWC\nC:\\WC\\XMAS.BBS\n\n' > /etc/yulira/xmas.cfg
! systemctl start yulira@xmas.service
result "status: $(status_of yulira@xmas.service 68)"
# The single board's unit before its user is named, then with the README's drop-in.
cp /root/good.cfg /etc/yulira/xmas.cfg
! systemctl start yulira.service
result "status: $(status_of yulira.service 217)"
mkdir -p "$(dirname "$single_user_file")"
printf '[Service]\nUser=sbbs\n' > "$single_user_file"
systemctl daemon-reload
systemctl start yulira.service && [ "$(systemctl show -p User --value yulira.service)" = sbbs ] &&
  result "single board: its user in the README's drop-in"
# A mount read-only for every process, inside the units' writable /srv: named as one, and no
# word of ReadWritePaths=.
mkdir -p /srv/rofs
mount -t tmpfs -o "ro,mode=755,uid=$(id -u sbbs)" yulira-ro /srv/rofs
printf 'RO Board BBS\nWC\n/srv/rofs/xmas.bbs\n\n' > /etc/yulira/rofs.cfg
! systemctl start yulira@rofs.service
journalctl -u yulira@rofs.service --no-pager | grep 'yulira: ' | tee /root/rofs.line
grep -q '/srv/rofs/xmas.bbs: .*Read-only file system (the file system is mounted read-only, for every process) (error 75)$' /root/rofs.line &&
  ! grep -q ReadWritePaths= /root/rofs.line && result "read-only for all: named, no ReadWritePaths="
umount /srv/rofs
# Mended, the hardened unit writes the file again.
printf 'My Board BBS\n\n/srv/bbs/disp/xmas.ans\n/srv/bbs/disp/xmas.asc\n' > /etc/yulira/xmas.cfg
systemctl start yulira@xmas.service && [ -s /srv/bbs/disp/xmas.ans ] && result "hardened: writes"
# An upgrade keeps the enabled timers running: the single board's and a board's of the template.
systemctl enable --now yulira.timer
systemctl is-active -q yulira.timer yulira@xmas.timer && dpkg -i /root/upgrade.deb &&
  dpkg-query -W -f '${Version}' yulira | grep -q '+upgrade1$' &&
  systemctl is-active -q yulira.timer && systemctl is-active -q yulira@xmas.timer &&
  [ -n "$(systemctl show -p NextElapseUSecRealtime --value yulira.timer)" ] &&
  result "upgrade: timers still active"
systemctl disable --now yulira.timer

# cron instead of the timer, on a system that has neither cron nor mail: the README's lines
# install them, its file, firing every minute, writes the file as the board's user and mails
# nothing; then a broken configuration's reason reaches the sysop, a login user of the machine.
systemctl disable --now yulira@xmas.timer
cp /root/good.cfg /etc/yulira/xmas.cfg
rm -f /srv/bbs/disp/xmas.*
! command -v cron && ! command -v mail && [ ! -e /usr/sbin/sendmail ] &&
  result "cron: none yet, nor mail"
useradd --create-home --shell /bin/bash "$mailto"
bash -e /root/readme-cron.sh > /root/readme-cron.out && result "cron: installed, file in place"
grep -qx "$mailto" /root/readme-cron.out && result "cron: the sysop among the login users"
wait_for '[ -s /srv/bbs/disp/xmas.bbs ]' && [ "$(stat -c %U /srv/bbs/disp/xmas.bbs)" = sbbs ] &&
  result "cron: fired, owner sbbs"
# The good run's minute is over once a new one has begun.
sleep $((61 - $(date +%-S)))
[ ! -s "/var/mail/$mailto" ] && result "cron: a good run mails nothing"
printf 'My Board BBS\nWC\n/srv/bbs/disp/xmas.bbs\n' > /etc/yulira/xmas.cfg
wait_for "grep -q 'yulira: error 62' /var/mail/$mailto 2> /dev/null" && result "mail: arrived"
rm -f /etc/cron.d/yulira
# Read as the sysop reads it: logged in as that user, on a terminal, Enter and q.
printf '\nq\n' | script -qefc "su - $mailto -c '$read_mail'" /dev/null > /root/read-mail.out
tr -d '\r' < /root/read-mail.out |
  grep -q '^yulira: the command line: /etc/yulira/xmas.cfg: .*(error 62)$' &&
  result "mail: reason read by the sysop"
# The README's look at cron's journal: the file taken; then a file with a user name that does
# not exist, which cron refuses whole, and says so there.
eval "$cron_took" --no-pager | grep -qE 'RELOAD \(/etc/cron.d/yulira\)|CMD \(/usr/bin/yulira' &&
  result "cron: took the file, as the README shows"
printf 'MAILTO=%s\n* * * * * sbsb /usr/bin/yulira /etc/yulira/xmas.cfg\n' "$mailto" > /etc/cron.d/yulira
wait_for "eval \"\$cron_took\" --no-pager | grep -q 'bad username'" && result "cron: bad username seen"
eval "$cron_took" --no-pager > /root/cron-journal.txt || true
rm -f /etc/cron.d/yulira
# The timer's failed run reaches the same mailbox: the address the README's line put in
# /etc/default/yulira, the timer made to fire within seconds.
: > "/var/mail/$mailto"
mkdir -p /etc/systemd/system/yulira@xmas.timer.d
printf '[Timer]\nOnCalendar=*:*:0/10\nAccuracySec=1s\n' > /etc/systemd/system/yulira@xmas.timer.d/soon.conf
systemctl daemon-reload
systemctl enable --now yulira@xmas.timer
wait_for "grep -q '^Subject: yulira@xmas.service failed' /var/mail/$mailto" && result "timer mail: arrived"
journalctl --no-pager -u 'yulira-failure-mail@*' > /root/failure-mail.log
systemctl disable --now yulira@xmas.timer
printf '\nq\n' | script -qefc "su - $mailto -c '$read_mail'" /dev/null > /root/read-timer-mail.out
tr -d '\r' < /root/read-timer-mail.out |
  grep -q '^yulira: the command line: /etc/yulira/xmas.cfg: .*(error 62)$' &&
  result "timer mail: reason read by the sysop"
rm -r /etc/systemd/system/yulira@xmas.timer.d
cp /root/good.cfg /etc/yulira/xmas.cfg
# The manual, with what the README says to install where man is missing.
! command -v man && apt-get install $man_packages && man -P cat yulira 2> /dev/null | grep -q '^EXIT STATUS' &&
  result "man: the manual read"
# A purge with timers enabled and running: they stop, and their links go.
systemctl daemon-reload
systemctl enable --now yulira.timer yulira@xmas.timer
dpkg --purge yulira && ! systemctl is-active -q yulira@xmas.timer && ! systemctl is-active -q yulira.timer &&
  [ -z "$(find /etc/systemd/system -name 'yulira*.timer')" ] && result "purge: timers stopped, links gone"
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
# scope, and has no network but its own loopback. It ends by powering itself off; the time
# limit ends it otherwise (cron's two waits take up to five minutes of it).
timeout -s KILL 720 systemd-nspawn -q -D "$root" --register=no --keep-unit --private-network -b \
  > "$work/console.log" 2>&1 < /dev/null || true
results=$(cat "$root/root/results" 2> /dev/null || true)
for expected in "install: the package" "setup: ok" "first run: owner sbbs" "systemd steps: ok" \
  "journal: Finished" "unit: owner sbbs" "file: WC" "timer: listed" "two boards: User=sbbs" \
  "second board: its ReadWritePaths=" "second board: writes, owner sbbs" \
  "second board, no drop-in: reason names ReadWritePaths=" "journal: reason" \
  "failed: shown" "hardened: writes" "cron: none yet, nor mail" "cron: installed, file in place" \
  "cron: the sysop among the login users" "cron: fired, owner sbbs" \
  "cron: a good run mails nothing" "mail: arrived" "mail: reason read by the sysop" \
  "failure mail: ran, silent without a mail system" "single board: its user in the README's drop-in" \
  "read-only for all: named, no ReadWritePaths=" "upgrade: timers still active" \
  "cron: took the file, as the README shows" "cron: bad username seen" "timer mail: arrived" \
  "timer mail: reason read by the sysop" "man: the manual read" "purge: timers stopped, links gone" \
  "done"; do
  grep -qx -- "$expected" <<< "$results" || {
    echo "--- seen:"
    sed 's/^/  /' <<< "$results"
    echo "--- the boot test's log:"
    tail -n 40 "$root/root/boot-test.log" 2> /dev/null || tail -n 40 "$work/console.log"
    echo "--- the failure mail's journal:"
    tail -n 30 "$root/root/failure-mail.log" 2> /dev/null || true
    echo "--- the sysop's mail, as read:"
    cat "$root/root/read-mail.out" 2> /dev/null || cat "$root/var/mail/$mailto" 2> /dev/null || true
    fail "not seen in the booted system: $expected"
  }
done
# Each status systemd named is one the README explains, as systemd writes it.
for number in 62 68 217; do
  named=$(sed -n "s|^status: \($number/.*\)|\1|p" <<< "$results")
  [ -n "$named" ] || fail "systemd named no status $number"
  grep -qF "\`$named\`" "$readme" || fail "the README does not explain systemd's $named"
done
echo "the README's steps work in a booted Debian $release:"
sed 's/^/  /' <<< "$results"
tr -d '\r' < "$root/root/read-mail.out" | grep -E '^yulira: ' | sed 's/^/  mail: /'
tr -d '\r' < "$root/root/read-timer-mail.out" | grep -E '^yulira: ' | sed 's/^/  timer mail: /'
sed 's/^/  cron journal: /' "$root/root/cron-journal.txt"
