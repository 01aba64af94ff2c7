// SPDX-License-Identifier: Apache-2.0
// encode from arbitrary JSON (any text), as every record type: either one
// line of error after the whole records before the fault, or records (none
// for JSON that holds none) that decode, check and encode back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavrel::records;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const RecordType& type : kRecordTypes) {
        const fuzz::Run encoded = fuzz::run({"encode", "--type", type.option}, text);
        if (encoded.status != 0) {
            fuzz::require(encoded.status == 2, "encode failed with a status other than 2",
                          encoded.err);
            // Output goes out as it is made: a fault ends it after the
            // whole records encoded before it, which must survive as any.
            fuzz::expectOneLineError(encoded);
            fuzz::require(encoded.out.size() % type.table->size == 0,
                          "a failed encode wrote part of a record", text);
            if (!encoded.out.empty()) fuzz::expectRecordsSurvive(type, encoded.out);
            continue;
        }
        // No record at all (empty input, "[]") is zero records.
        fuzz::require(encoded.out.size() % type.table->size == 0, "encode wrote part of a record",
                      text);
        if (!encoded.out.empty()) fuzz::expectRecordsSurvive(type, encoded.out);
    }
    return 0;
}
