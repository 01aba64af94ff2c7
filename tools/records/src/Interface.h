// SPDX-License-Identifier: Apache-2.0
// The records tool's view of the interface form, through the library's own
// conversions and record printers.
#pragma once

#include <cstdint>
#include <string>

#include "Fields.h"
#include "Records.h"

namespace tavrel::records {

// The record of `type` at `record` converted to the interface form with the
// library's …FromHal function (`type`'s own), as the record printers write it.
std::string interfaceText(const RecordType& type, const uint8_t* record);
// The same record as JSON, through `type.interfaceTable`.
Json interfaceJson(const RecordType& type, const uint8_t* record);

// A role or type value as the record printers name it: "2 (sink)", "7".
std::string roleText(uint64_t role);
std::string typeText(uint64_t type);

}  // namespace tavrel::records
