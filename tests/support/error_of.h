#pragma once

#include "base/run_error.h"

namespace yulira::testing {

// The number of the run error the operation raises, or 0 when it raises none.
template <typename Operation>
int ErrorOf(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& raised) {
    return raised.Number();
  }
  return 0;
}

}  // namespace yulira::testing
