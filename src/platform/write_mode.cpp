#include "platform/write_mode.h"

namespace yulira::platform {

bool WantsSuccessor(const TargetFacts& facts) {
  return !facts.exists || (facts.regular && !facts.replacing_refused);
}

std::optional<WriteMode> ChooseWriteMode(const TargetFacts& facts, bool successor_made,
                                         bool successor_refused) {
  if (facts.exists && !facts.regular) return WriteMode::Stream;
  if (successor_made) return WriteMode::Replace;
  // The old file is written over only where nothing could replace it.
  if (facts.exists && (facts.replacing_refused || successor_refused)) return WriteMode::Overwrite;
  return std::nullopt;
}

}  // namespace yulira::platform
