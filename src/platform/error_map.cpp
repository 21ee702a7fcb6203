/*
 * Splits no-room failures into two error numbers by action; an action not listed, even
 * OpenConfiguration, counts as disk full.
 */
#include "platform/error_map.h"

namespace yulira::platform {

int NoRoomErrorNumber(FileAction action) {
  const bool for_a_name = action == FileAction::AddEntry || action == FileAction::FindPath ||
                          action == FileAction::OpenDisplayFile;
  return for_a_name ? error::kTooManyFiles : error::kDiskFull;
}

}  // namespace yulira::platform
