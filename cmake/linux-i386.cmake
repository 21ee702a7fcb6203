# Cross build for 32-bit x86 Linux (Debian's i386), with Debian's g++-i686-linux-gnu.
set(YULIRA_CROSS_TRIPLET i686-linux-gnu)
set(YULIRA_CROSS_PROCESSOR i686)
set(YULIRA_CROSS_QEMU i386)
set(YULIRA_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
