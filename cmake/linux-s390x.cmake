# Cross build for big-endian 64-bit IBM Z Linux (Debian's s390x), with Debian's g++-s390x-linux-gnu.
set(YULIRA_CROSS_TRIPLET s390x-linux-gnu)
set(YULIRA_CROSS_PROCESSOR s390x)
set(YULIRA_CROSS_QEMU s390x)
set(YULIRA_CROSS_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
