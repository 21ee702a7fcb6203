# Cross build for another Linux machine with Debian's cross compilers (g++-TRIPLET), included by
# the toolchain file of each target after it has set YULIRA_CROSS_TRIPLET, the GNU triplet,
# YULIRA_CROSS_PROCESSOR, YULIRA_CROSS_QEMU, the qemu-user program's suffix, and
# YULIRA_CROSS_LOADER, the file name of the target's dynamic loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${YULIRA_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${YULIRA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${YULIRA_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${YULIRA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${YULIRA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests of the cross build run under qemu-user, started through the target's own loader with
# the cross libraries: qemu's -L would look up every absolute path in the sysroot first.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${YULIRA_CROSS_QEMU}
  /usr/${YULIRA_CROSS_TRIPLET}/lib/${YULIRA_CROSS_LOADER}
  --library-path /usr/${YULIRA_CROSS_TRIPLET}/lib)
