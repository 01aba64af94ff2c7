// SPDX-License-Identifier: Apache-2.0
#include "RecordTypes.h"

namespace tavrel::records {

// Looks an option up by exact match in kRecordTypes; null when none has it.
const RecordType* findRecordType(std::string_view option) {
    for (const RecordType& type : kRecordTypes)
        if (option == type.option) return &type;
    return nullptr;
}

}  // namespace tavrel::records
