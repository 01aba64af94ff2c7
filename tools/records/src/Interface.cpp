// SPDX-License-Identifier: Apache-2.0
#include "Interface.h"

// The record printers name roles and types as they print them.
#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>

namespace tavrel::records {

using namespace hardware::audio::common::V2_0;

std::string interfaceText(const RecordType& type, const uint8_t* record) {
    return type.interfaceText(record) + "\n";
}

Json interfaceJson(const RecordType& type, const uint8_t* record) {
    return type.interfaceJson(record, *type.interfaceTable);
}

std::string roleText(uint64_t role) {
    return toString(static_cast<AudioPortRole>(static_cast<uint32_t>(role)));
}

std::string typeText(uint64_t type) {
    return toString(static_cast<AudioPortType>(static_cast<uint32_t>(type)));
}

}  // namespace tavrel::records
