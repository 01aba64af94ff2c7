// SPDX-License-Identifier: Apache-2.0
// decode --hex from arbitrary text, as every record type: either one line
// of error, or exactly the bytes the hex reader reads, which then survive
// the round trip through JSON.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavrel::records;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    std::string error;
    const bool parsed = parseHex(text, &bytes, &error, size_t{1} << 20);
    for (const RecordType& type : kRecordTypes) {
        const fuzz::Run decoded = fuzz::run({"decode", "--hex", "--type", type.option, "--format", "json"}, text);
        if (decoded.status != 0) {
            fuzz::require(decoded.status == 2, "decode failed with a status other than 2", decoded.err);
            fuzz::expectCleanFailure(decoded);
            continue;
        }
        fuzz::require(parsed, "decode --hex accepted what the hex reader rejects", error);
        const std::string raw(bytes.begin(), bytes.end());
        const fuzz::Run back = fuzz::run({"encode", "--type", type.option}, decoded.out);
        fuzz::require(back.status == 0 && back.out == raw, "decode --hex then encode differs from the hex", back.err);
        fuzz::expectRecordsSurvive(type, raw);
    }
    return 0;
}
