# Cross build for 64-bit Arm Linux (Debian's arm64), with Debian's g++-aarch64-linux-gnu.
set(YULIRA_CROSS_TRIPLET aarch64-linux-gnu)
set(YULIRA_CROSS_PROCESSOR aarch64)
set(YULIRA_CROSS_QEMU aarch64)
set(YULIRA_CROSS_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
