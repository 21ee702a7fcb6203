# Read by ctest after the discovered tests (TEST_INCLUDE_FILES): the slowest end-to-end tests,
# each labelled slow with a time limit a few times its length.
#   the kernel's own 45 s before it breaks a lease its holder keeps;
#   500 rounds of two overlapping runs;
#   two runs held a while each, crossing two directories.
foreach(slow
    "WhatARunTrusts.ALeaseItsHolderKeepsIsWaitedForUntilTheKernelBreaksIt:200"
    "DisplayPair.OverlappingRunsOnTwoDatesNeverLeaveAMixedPair:120"
    "DisplayPair.TwoRunsWhosePairsCrossTwoDirectoriesTakeTurnsWithoutWaitingForEachOther:90")
  string(REPLACE ":" ";" slow "${slow}")
  list(GET slow 0 name)
  list(GET slow 1 limit)
  set_tests_properties("${name}" PROPERTIES LABELS "e2e;slow" TIMEOUT "${limit}")
endforeach()
