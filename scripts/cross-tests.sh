#!/usr/bin/env bash
# The Linux builds for other machines, made and tested from here: for each target (arm64; armhf,
# as on a Raspberry Pi's 32-bit system; i386; s390x, big-endian), cross-builds yulira and the
# unit tests with Debian's cross compiler, runs the unit tests under qemu-user, then compares
# the program under qemu-user with this machine's build in build-test/ on the same
# configurations at the same fixed dates (tests/cross/compare_with_host.sh). For arm64 and armhf it
# also cross-builds the Debian package, checks it as the native one is checked and runs its
# program under qemu-user on an example (tests/install/packaging_test.sh).
# Usage: scripts/cross-tests.sh [TARGET...] (after scripts/test.sh has built build-test/, or with
# LINUX_BUILD_DIR naming another build for this machine); CROSS_TARGETS or the arguments choose
# the targets.
cd "$(dirname "$0")/.."
. tests/support/step_trap.sh
host_build=$PWD/${LINUX_BUILD_DIR:-build-test}
# The host build's tests fix their clock with its preload; the comparison uses it for both.
. tests/support/fixed_clock.sh
clock_library=$(clock_library_of "$host_build")
[ -x "$host_build/yulira" ] && [ -f "$clock_library" ] ||
  { echo "no host build with its clock preload in $host_build"; exit 1; }
read -r -a targets <<< "${*:-${CROSS_TARGETS:-arm64 armhf i386 s390x}}"
# The targets whose Debian package is cross-built too (CROSS_PACKAGES, "" for none).
packages=${CROSS_PACKAGES-arm64 armhf}

for target in "${targets[@]}"; do
  # The GNU triplet, qemu's name for the machine, the loader and the ELF machine of each target.
  case "$target" in
    arm64) triplet=aarch64-linux-gnu qemu=aarch64 loader=ld-linux-aarch64.so.1 machine=AArch64 ;;
    armhf) triplet=arm-linux-gnueabihf qemu=arm loader=ld-linux-armhf.so.3 machine=ARM ;;
    i386) triplet=i686-linux-gnu qemu=i386 loader=ld-linux.so.2 machine='Intel 80386' ;;
    s390x) triplet=s390x-linux-gnu qemu=s390x loader=ld64.so.1 machine='IBM S/390' ;;
    *) echo "unknown target $target"; exit 1 ;;
  esac
  echo "== $target: build"
  start=$SECONDS
  # The end-to-end tests are compiled by one target's compiler, a 32-bit one's.
  e2e=OFF
  [ "$target" = armhf ] && e2e=ON
  quietly cmake --preset "$target" -DYULIRA_CROSS_COMPILE_E2E_TESTS=$e2e
  cmake --build --preset "$target" -j "${JOBS:-$(nproc)}"
  program=$PWD/build-$target/yulira
  # The program is the target's: a build that fell back to the host's compiler would compare
  # this machine with itself.
  readelf -h "$program" | grep -q "Machine: *$machine" ||
    { echo "$program is not built for $target"; readelf -h "$program"; exit 1; }
  echo "== $target: unit tests under qemu-$qemu"
  ctest --preset "$target" --no-tests=error -j "${JOBS:-$(nproc)}"
  echo "== $target: compared with the host build"
  # The target's own loader starts the program with the target's libraries; -L would map every
  # absolute path into the sysroot.
  runner=("qemu-$qemu" -U LD_PRELOAD "/usr/$triplet/lib/$loader" --library-path "/usr/$triplet/lib")
  tests/cross/compare_with_host.sh "$target" "$host_build/yulira" "$clock_library" \
    "${runner[@]}" "$program"
  if [[ " $packages " == *" $target "* ]]; then
    echo "== $target: the Debian package, cross-built, its program run under qemu-$qemu"
    status=0
    tests/install/packaging_test.sh deb "$PWD/build-$target" "$PWD" "$clock_library" \
      "$PWD/tests/golden" "$target" "${runner[@]}" || status=$?
    if [ "$status" -eq 77 ]; then
      echo "== $target: the Debian package SKIPPED"
    elif [ "$status" -ne 0 ]; then
      exit "$status"
    fi
  fi
  echo "== $target: $((SECONDS - start)) s"
done
