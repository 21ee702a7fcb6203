# Sourced by the scripts that compare another build of yulira with this machine's Linux build
# (tests/windows/compare_with_linux.sh, tests/cross/compare_with_host.sh): the same
# configuration at the same local time must give the same console bytes, the same exit status
# and byte-identical files. Every difference is counted in `failures` and printed in full.
#
# The sourcing script sets, before it calls compare_every_case:
#   work              a fresh directory for the runs
#   clock_library     the host build's clock preload, which fixes the clock of both builds
#   reference_name    the name of this machine's build in the report ("linux")
#   reference_command the command that starts it (an array: the program)
#   other_name        the name of the build compared with it ("windows", "armhf")
#   other_command     the command that starts that one (an array: wine or qemu, the program)
#   other_lines_end_in_crlf  yes when the other host's own text lines end in CR LF
# Both builds read a clock fixed by the preload in the process that starts them: the monotonic
# clock stays real, since wine and qemu time their own waits by it, and so do file times.
failures=0
support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
examples=$support_dir/../../examples
. "$support_dir/fixed_clock.sh"
[ -f "$clock_library" ] || { echo "no clock preload at $clock_library"; exit 1; }
clock_library=$(loadable_clock_library "$clock_library" "$work")

# DATE_TIME COMMAND...: runs the command with the local time (UTC) starting at the given moment.
at_time() {
  local when=$1
  shift
  at_fixed_time "$clock_library" "$when" "$@"
}

# A sparse file of SIZE, the given text at its start: large on disk only in name.
sparse_file() {  # path, size, text
  printf '%b' "$3" > "$1"
  truncate -s "$2" "$1"
}

# Writes a scenario's files into the directory given: a configuration (or none) and extras.
prepare() {
  local dir=$1 scenario=$2
  mkdir -p "$dir"
  case "$scenario" in
    wc) cp "$examples/wc.cfg" "$dir/xmas.cfg"
      mkdir "$dir/out" ;;
    ansi) printf '"Joe, the Board"\r\nansi\r\nDisplay\\xmas.ans\r\ndisplay/XMAS.ASC\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/display" ;;
    replace) printf 'Test Board BBS\r\nwc\r\nxmas.bbs\r\n\r\n' > "$dir/xmas.cfg"
      head -c 9000 /dev/zero | tr '\0' 'x' > "$dir/xmas.bbs" ;;
    lf) printf 'Test Board BBS\nWC\nxmas.bbs\n\n' > "$dir/xmas.cfg" ;;
    bom-lf-cr) printf '\xef\xbb\xbfTest Board BBS\n\r\n\rxmas.ans\n\rxmas.asc\n\r' > "$dir/xmas.cfg" ;;
    short) printf 'Test Board BBS\r\nWC\r\n' > "$dir/xmas.cfg" ;;
    empty-path) printf 'Test Board BBS\r\nWC\r\n\r\n\r\n' > "$dir/xmas.cfg" ;;
    same-file) printf 'B\r\n\r\nxmas.ans\r\nXMAS.ANS\r\n' > "$dir/xmas.cfg" ;;
    empty-plain) printf 'B\r\n\r\nxmas.ans\r\n\r\n' > "$dir/xmas.cfg" ;;
    directory) printf 'B\r\nWC\r\nadir\r\n\r\n' > "$dir/xmas.cfg"; mkdir "$dir/adir" ;;
    config-dir) mkdir "$dir/adir" ;;
    # The configuration by another name of the same file: never written.
    config-link) printf 'B\r\nWC\r\nother.cfg\r\n\r\n' > "$dir/xmas.cfg"
      ln "$dir/xmas.cfg" "$dir/other.cfg" ;;
    config-dotdot) printf 'B\r\nWC\r\nsub\\..\\XMAS.CFG\r\n\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/sub" ;;
    # One old file by two names: the twin a hard link to the ANSI file.
    pair-link) printf 'B\r\n\r\nxmas.ans\r\nxmas.asc\r\n' > "$dir/xmas.cfg"
      printf 'old screen' > "$dir/xmas.ans"
      ln "$dir/xmas.ans" "$dir/xmas.asc" ;;
    # One new file by two spellings: refused before either exists.
    dotdot-pair) printf 'B\r\n\r\nsub\\..\\xmas.ans\r\nxmas.ans\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/sub" ;;
    # Display files for --show: colour codes, the ornament, box drawing and a sequence no board's
    # terminal takes.
    show) printf '@CLS@\r\n@1E@Test \x0f\xb0\xc9\xcd Board@07@\r\n@PAUSE@\r\n' > "$dir/xmas.bbs"
      printf '\x1b[2J\x1b[1;31mred \x0f\x1b[6n\x1b[0m\r\n' > "$dir/xmas.ans" ;;
    # A directory that takes no new file (immutable) and an old file longer than the new one,
    # written in place: cut to the new picture.
    in-place) printf 'Test Board BBS\r\nwc\r\nscreens\\xmas.bbs\r\n\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/screens"
      head -c 20000 /dev/zero | tr '\0' 'x' > "$dir/screens/xmas.bbs"
      chattr +i "$dir/screens" ;;
    # Room on the disk for the new ANSI file, not for its twin.
    full-disk) printf 'Test Board BBS\r\n\r\ndisk\\xmas.ans\r\ndisk\\xmas.asc\r\n' > "$dir/xmas.cfg"
      mkdir "$dir/disk"
      mount -t tmpfs -o size=16k tmpfs "$dir/disk"
      printf 'old ansi' > "$dir/disk/xmas.ans"
      printf 'old plain' > "$dir/disk/xmas.asc"
      printf 'a page' > "$dir/disk/filler" ;;
    missing-dir) printf 'B\r\nWC\r\nnodir\\xmas.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    bad-name) printf 'B\r\nWC\r\nx*.bbs\r\n\r\n' > "$dir/xmas.cfg" ;;
    # Files whose sizes, and files and a directory whose time stamps, need 64 bits.
    big-config) sparse_file "$dir/xmas.cfg" 3G 'Test Board BBS\r\nansi\r\nxmas.ans\r\nxmas.asc\r\n' ;;
    big-display) printf 'Test Board BBS\r\nansi\r\nxmas.ans\r\nxmas.asc\r\n' > "$dir/xmas.cfg"
      sparse_file "$dir/xmas.ans" 3G 'old' && sparse_file "$dir/xmas.asc" 5G 'old' ;;
    stamp-2040)
      mkdir "$dir/out"
      printf 'Test Board BBS\r\nansi\r\nout/xmas.ans\r\nout/xmas.asc\r\n' > "$dir/xmas.cfg"
      printf 'old' > "$dir/out/xmas.ans"
      touch -d "2040-06-01 12:00:00 UTC" "$dir/xmas.cfg" "$dir/out/xmas.ans" "$dir/out" ;;
    *) ;;
  esac
}

# DIR DATE_TIME COMMAND...: runs one build at a local time in its own copy of the scenario;
# leaves NAME.console, NAME.errors (its standard error, where wine and qemu say why they failed)
# and NAME.status beside the directory NAME. A run under a tool (wine, qemu) that printed nothing
# and failed is the tool's own start that failed (every run of the program writes its console):
# it is said, with what the tool printed, counted in tool_retries, and run again, up to three
# times.
tool_retries=0
run_build() {
  local dir=$1 when=$2
  shift 2
  local name attempt
  name=$(basename "$dir")
  for attempt in 1 2 3; do
    (cd "$dir" && at_time "$when" "$@" > ../"$name".console 2> ../"$name".errors
      echo $? > ../"$name".status) || true
    case "$1" in wine | qemu-*) ;; *) return 0 ;; esac
    [ -s "$dir/../$name.console" ] || [ "$(cat "$dir/../$name.status")" = 0 ] && return 0
    tool_retries=$((tool_retries + 1))
    echo "  $1 printed nothing and ended $(cat "$dir/../$name.status") (attempt $attempt); it said:"
    sed 's/^/    /' "$dir/../$name.errors"
  done
}

# Bytes as od shows them, one line per 16, for a diff that shows where two outputs part.
dump() { od -An -c -w16 -v "$1"; }

# Every way in which the two runs of a case differ, each shown in full.
report_differences() {
  local case_dir=$1 a=$reference_name b=$other_name side
  if ! cmp -s "$case_dir/$a.status" "$case_dir/$b.status"; then
    echo "  status: $a $(cat "$case_dir/$a.status"), $b $(cat "$case_dir/$b.status")"
  fi
  for side in "$a" "$b"; do
    if [ -s "$case_dir/$side.errors" ]; then
      echo "  standard error of the $side run:"
      sed 's/^/    /' "$case_dir/$side.errors"
    fi
  done
  if ! cmp -s "$case_dir/$a.console" "$case_dir/$b.console"; then
    echo "  console (< $a, > $b):"
    diff <(dump "$case_dir/$a.console") <(dump "$case_dir/$b.console") | sed 's/^/    /' || true
  fi
  local file
  while IFS= read -r -d '' file; do
    file=${file#"$case_dir/$a/"}
    if [ ! -e "$case_dir/$b/$file" ]; then
      echo "  file $file: only the $a build wrote it"
    elif [ "$(stat -c %s "$case_dir/$a/$file")" -gt 1048576 ] ||
      [ "$(stat -c %s "$case_dir/$b/$file")" -gt 1048576 ]; then
      # A file that a run left as large as it was is told by its size alone.
      echo "  file $file: $a $(stat -c %s "$case_dir/$a/$file") bytes, $b $(stat -c %s "$case_dir/$b/$file") bytes"
    elif ! cmp -s "$case_dir/$a/$file" "$case_dir/$b/$file"; then
      echo "  file $file (< $a, > $b):"
      diff <(dump "$case_dir/$a/$file") <(dump "$case_dir/$b/$file") | sed 's/^/    /' || true
    fi
  done < <(find "$case_dir/$a" -type f -print0 | sort -z)
  while IFS= read -r -d '' file; do
    file=${file#"$case_dir/$b/"}
    [ -e "$case_dir/$a/$file" ] || echo "  file $file: only the $b build wrote it"
  done < <(find "$case_dir/$b" -type f -print0 | sort -z)
}

# A status that no run of yulira gives: the command could not be started (126, 127) or was
# killed by a signal. Two builds that both fail so would otherwise look the same.
did_not_run() { [ "$(cat "$1")" -ge 126 ]; }

# DATE_TIME SCENARIO ARGUMENTS...: both builds on their own copy of the scenario at that time.
# Set host_text=yes for a run whose lines end as the host's text does: LF on Linux, CR LF on
# Windows.
compare() {
  local when=$1 scenario=$2
  shift 2
  local case_dir="$work/$scenario/${when//[ :]/-}" a=$reference_name b=$other_name
  prepare "$case_dir/$a" "$scenario"
  prepare "$case_dir/$b" "$scenario"
  run_build "$case_dir/$a" "$when" "${reference_command[@]}" "$@"
  run_build "$case_dir/$b" "$when" "${other_command[@]}" "$@"
  local console_same=yes
  if [ "${host_text:-no}" = yes ] && [ "${other_lines_end_in_crlf:-no}" = yes ]; then
    sed 's/$/\r/' "$case_dir/$a.console" | cmp -s - "$case_dir/$b.console" || console_same=no
  else
    cmp -s "$case_dir/$a.console" "$case_dir/$b.console" || console_same=no
  fi
  if did_not_run "$case_dir/$a.status" || did_not_run "$case_dir/$b.status"; then
    printf '%-12s %s: a build did not run to its end\n' "$scenario" "$when"
    failures=$((failures + 1))
    report_differences "$case_dir"
  elif cmp -s "$case_dir/$a.status" "$case_dir/$b.status" && [ "$console_same" = yes ] &&
    diff -rq "$case_dir/$a" "$case_dir/$b" > /dev/null; then
    printf '%-12s %s status %s: same\n' "$scenario" "$when" "$(cat "$case_dir/$b.status")"
  else
    printf '%-12s %s: differs\n' "$scenario" "$when"
    failures=$((failures + 1))
    report_differences "$case_dir"
  fi
}

# Both consoles must show the day's count: otherwise a clock was not fixed at all, and two runs
# on the real date would agree as well.
expect_count() {  # scenario, date and time, count
  local side
  for side in "$reference_name" "$other_name"; do
    if ! grep -Eq "There are +$3 days left till Christmas" "$work/$1/${2//[ :]/-}/$side.console"; then
      printf '%-12s %s: the %s build did not count %s days\n' "$1" "$2" "$side" "$3"
      failures=$((failures + 1))
    fi
  done
}

# Both consoles must show error 5 for a clock out of the range.
expect_error_5() {  # scenario, date and time
  local side
  for side in "$reference_name" "$other_name"; do
    if ! grep -q "Error : 5 " "$work/$1/${2//[ :]/-}/$side.console"; then
      printf '%-12s %s: the %s build did not stop in error 5\n' "$1" "$2" "$side"
      failures=$((failures + 1))
    fi
  done
}

# The cases that every build must run as this machine's build does.
compare_every_case() {
  # Both designs (odd counts: the tree, even: the greeting), Christmas Day, each day after it,
  # and dates that a 32-bit clock cannot hold (after 19 January 2038, before 14 December 1901)
  # up to both ends of the range.
  local day when count
  for day in "2026-12-08 12:00:00 17" "2026-12-21 12:00:00 4" "2026-12-25 12:00:00 0" \
    "2026-12-26 12:00:00 364" "2026-12-27 12:00:00 363" "2026-12-28 12:00:00 362" \
    "2026-12-29 12:00:00 361" "2026-12-30 12:00:00 360" "2026-12-31 12:00:00 359" \
    "2038-01-19 03:14:08 340" "2040-12-08 12:00:00 17" "2078-12-21 12:00:00 4" \
    "2078-12-25 23:59:59 0" "1900-12-21 12:00:00 4" "1753-01-01 00:00:00 358"; do
    when=${day% *} count=${day##* }
    compare "$when" wc xmas.cfg
    expect_count wc "$when" "$count"
    compare "$when" ansi XMAS.CFG
    expect_count ansi "$when" "$count"
  done
  # A clock out of the range: the next Christmas is past 2078, or the date before 1753.
  for when in "2078-12-26 00:00:00" "2079-01-01 00:00:05" "1752-12-31 23:59:59"; do
    compare "$when" wc xmas.cfg
    expect_error_5 wc "$when"
  done
  when="2026-12-08 12:00:00"
  compare "$when" replace xmas.cfg
  local scenario
  for scenario in lf bom-lf-cr; do  # line ends of Linux and a byte-order mark: a run that ends well
    compare "$when" "$scenario" xmas.cfg
    expect_count "$scenario" "$when" 17
  done
  compare "$when" usage
  host_text=yes compare "$when" help --help
  host_text=yes compare "$when" version --version
  compare "$when" help-and-more --help x
  # --show, where the locale is not UTF-8 (a pipe on Windows): the code page 437 bytes.
  LC_ALL=C compare "$when" show --show xmas.bbs
  LC_ALL=C compare "$when" show --show XMAS.ANS
  # Every configuration error.
  compare "$when" missing missing.cfg
  compare "$when" missing-dir-config 'nodir\x.cfg'
  compare "$when" wildcard '*.cfg'
  compare "$when" drive 'Q:\XMAS.CFG'
  compare "$when" short xmas.cfg
  compare "$when" empty-path xmas.cfg
  compare "$when" same-file xmas.cfg
  compare "$when" empty-plain xmas.cfg
  compare "$when" directory xmas.cfg
  compare "$when" missing-dir xmas.cfg
  compare "$when" bad-name xmas.cfg
  # Files over 2 GiB (one over 4 GiB), and time stamps after 2038. (ext4 keeps a time stamp
  # before 1901 as 13 December 1901, which a 32-bit time_t holds.)
  compare "$when" big-config xmas.cfg
  compare "$when" big-display xmas.cfg
  compare "$when" stamp-2040 xmas.cfg
}
