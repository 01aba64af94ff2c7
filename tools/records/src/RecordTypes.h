// SPDX-License-Identifier: Apache-2.0
// The record types of the command line (`port`, `port-config`, ...): each
// one's legacy table, its interface table, and the library's own …FromHal
// conversion between them. Below every walker: it knows the tables and the
// library, nothing of what the commands do with them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Tables.h"

namespace tavrel::records {

// Hands `use` the interface record the library converts a legacy record to.
using InterfaceUse = std::function<void(const uint8_t* interfaceRecord)>;

struct RecordType {
    const char* option;
    const Table* table;
    const Table* interfaceTable;  // of the record the library converts it to
    // Converts the record's `table->size` bytes into a cleared interface
    // record (described by `interfaceTable`) and hands its bytes to `use`
    // while the legacy record lives: a converted port's name refers to it.
    void (*withInterface)(const uint8_t* record, const InterfaceUse& use);
};

// The seven legacy records, in the order the help lists them.
extern const RecordType kRecordTypes[7];
const RecordType* findRecordType(std::string_view option);

}  // namespace tavrel::records
