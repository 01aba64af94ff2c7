// SPDX-License-Identifier: Apache-2.0
// UUID conversions: both forms hold the same five fields at the same
// offsets, so each direction copies the 16 bytes as one block, no byte
// reordered.
#include "include/tavrel/audio/RuvoUtils.h"

#include "src/RecordCopy.h"

namespace tavrel {

void RuvoUtils::uuidFromHal(const audio_uuid_s& from, Uuid* to) { detail::copySameLayout(from, to); }

void RuvoUtils::uuidToHal(const Uuid& from, audio_uuid_s* to) { detail::copySameLayout(from, to); }

}  // namespace tavrel
