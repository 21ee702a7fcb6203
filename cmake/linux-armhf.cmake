# Cross build for 32-bit Arm Linux (armhf, as on a Raspberry Pi), with g++-arm-linux-gnueabihf.
set(YULIRA_CROSS_TRIPLET arm-linux-gnueabihf)
set(YULIRA_CROSS_PROCESSOR arm)
set(YULIRA_CROSS_QEMU arm)
set(YULIRA_CROSS_LOADER ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
