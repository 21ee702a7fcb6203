#include "replace/write_mode.h"

namespace yulira::replace {

using namespace platform;

bool WantsSuccessor(const DisplayPlace& place) {
  return !place.exists || (place.is_regular && !place.replacing_refused);
}

std::optional<WriteMode> ChooseWriteMode(const DisplayPlace& place, bool successor_made,
                                         bool successor_refused) {
  if (place.exists && !place.is_regular) return WriteMode::Stream;
  if (successor_made) return WriteMode::Replace;
  // The old file is written over only where nothing could replace it.
  if (place.exists && (place.replacing_refused || successor_refused)) return WriteMode::Overwrite;
  return std::nullopt;
}

}  // namespace yulira::replace
