// UUID conversions: a field-for-field copy in both directions.
#include "RuvoUtils.h"

#include <cstring>

namespace tavrel {

void RuvoUtils::uuidFromHal(const audio_uuid_s& from, Uuid* to) {
    to->timeLow = from.time_low;
    to->timeMid = from.time_mid;
    to->timeHiAndVersion = from.time_hi_and_version;
    to->clockSeq = from.clock_seq;
    std::memcpy(to->node, from.node, sizeof(to->node));
}

void RuvoUtils::uuidToHal(const Uuid& from, audio_uuid_s* to) {
    to->time_low = from.timeLow;
    to->time_mid = from.timeMid;
    to->time_hi_and_version = from.timeHiAndVersion;
    to->clock_seq = from.clockSeq;
    std::memcpy(to->node, from.node, sizeof(to->node));
}

}  // namespace tavrel
