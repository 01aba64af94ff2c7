// SPDX-License-Identifier: Apache-2.0
// A legacy record converted to the interface form by the library's own
// …FromHal function, for decode --interface: as the record printers write
// it, and as JSON through the interface record's table. Included by the
// table of record types alone, whose entries carry their conversion.
#pragma once

#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Fields.h"
#include "Records.h"

namespace tavrel::records {

// Converts the bytes, copied into a legacy record of their own (aligned as
// the conversion expects), into a cleared interface record, and hands that
// to `use` while the legacy record lives: a converted port's name refers to
// it.
template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*),
          typename Use>
auto converted(const uint8_t* record, Use use) {
    Legacy from;
    std::memcpy(&from, record, sizeof(from));
    Interface to{};
    Convert(from, &to);
    return use(to);
}

template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
std::string convertedText(const uint8_t* record) {
    return converted<Legacy, Interface, Convert>(
        record, [](const Interface& to) { return hardware::audio::common::V2_0::toString(to); });
}

template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
Json convertedJson(const uint8_t* record, const Table& table) {
    return converted<Legacy, Interface, Convert>(record, [&table](const Interface& to) {
        return decodeJson(table, reinterpret_cast<const uint8_t*>(&to));
    });
}

}  // namespace tavrel::records
