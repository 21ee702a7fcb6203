# The compiler and linker flags of yulira's own targets, in the interface target
# yulira_build_flags (googletest and the system's libraries never see them): the warnings, as
# errors only when YULIRA_WARNINGS_AS_ERRORS asks for it, and in the default build the hardening
# that the distributions give their own programs. It also fixes the sizes of the C library's
# types, which the whole build shares.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

add_library(yulira_build_flags INTERFACE)
target_compile_options(yulira_build_flags INTERFACE -Wall -Wextra
  $<$<BOOL:${YULIRA_WARNINGS_AS_ERRORS}>:-Werror>)
# valgrind 3.19 (Debian 12) cannot read the DWARF 5 that clang writes by default; the version
# applies only where debug information is asked for.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(yulira_build_flags INTERFACE -fdebug-default-version=4)
endif()

# A 64-bit time_t and 64-bit file offsets, sizes and inode numbers on every Linux target: 32-bit
# glibc has them only when asked (src/platform/posix/wide_types.h refuses a build without them).
# They are given to every target of the build, GoogleTest built from source included, so that
# all the code linked together agrees on the sizes of these types.
if(NOT WIN32)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

# The sanitizer and fuzz builds instrument the code their own way; the Windows build is PE, not
# ELF, and gets ASLR and DEP from the linker's defaults.
if(YULIRA_SANITIZE OR YULIRA_FUZZ OR WIN32)
  return()
endif()

# Each flag only where the compiler has it for this target (-fcf-protection is x86 only).
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "YULIRA_HAVE${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    target_compile_options(yulira_build_flags INTERFACE ${flag})
  endif()
endforeach()

# Fortified calls need optimisation (glibc warns without it), and a level that the flags given
# (a distribution's, for instance) choose already stays as it is.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  target_compile_options(yulira_build_flags INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

check_linker_flag(CXX "LINKER:-z,relro,-z,now" YULIRA_HAVE_RELRO_NOW)
if(YULIRA_HAVE_RELRO_NOW)
  target_link_options(yulira_build_flags INTERFACE "LINKER:-z,relro,-z,now")
endif()

# Each function and object in a section of its own, so that the program's link keeps only what
# it calls (CMakeLists.txt links it with --gc-sections): the statically linked C++ runtime brings
# much that a run never uses.
target_compile_options(yulira_build_flags INTERFACE -ffunction-sections -fdata-sections)
