// SPDX-License-Identifier: Apache-2.0
// decode --hex from arbitrary text, as every record type: either one line
// of error after the records read before the fault, or exactly the bytes
// the hex reader reads, which then survive the round trip through JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Hex.h"

namespace {

const char kDigits[] = "0123456789abcdef";

std::string hex8(size_t v) {
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = kDigits[v & 0xF];
    return out;
}

// The bytes as `hexdump -C` writes them (equal lines squeezed to "*",
// the end's offset last), or as `xxd` does: an oracle of its own for the
// hex reader.
std::string dump(const std::vector<uint8_t>& bytes, bool canonical) {
    std::string out;
    bool squeezed = false;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const size_t n = std::min<size_t>(16, bytes.size() - at);
        if (canonical && at >= 16 && n == 16 &&
            std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at - 16),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
            if (!squeezed) out += "*\n";
            squeezed = true;
            continue;
        }
        squeezed = false;
        out += hex8(at) + (canonical ? " " : ":");
        std::string chars;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = bytes[at + i];
            if (canonical || i % 2 == 0) out += ' ';
            if (canonical && i == 8) out += ' ';
            out += kDigits[b >> 4];
            out += kDigits[b & 0xF];
            chars += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        }
        out += canonical ? "  |" + chars + "|\n" : "  " + chars + "\n";
    }
    if (canonical) out += hex8(bytes.size()) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavrel::records;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    std::string error;
    // Inputs that repeat lines past 64 KiB are left out: they only cost
    // time. Below the limit, the reader decides as the tool's would.
    const bool parsed = parseHex(text, &bytes, &error, size_t{1} << 16);
    if (!parsed && error.rfind("bad hex: more than ", 0) == 0) return 0;
    if (parsed) {
        for (const bool canonical : {true, false}) {
            std::vector<uint8_t> again;
            fuzz::require(
                parseHex(dump(bytes, canonical), &again, &error, size_t{1} << 16) && again == bytes,
                canonical ? "the bytes read back differ from their hexdump -C form"
                          : "the bytes read back differ from their xxd form",
                error);
        }
    }
    for (const RecordType& type : kRecordTypes) {
        const fuzz::Run decoded =
            fuzz::run({"decode", "--hex", "--type", type.option, "--format", "json"}, text);
        if (decoded.status != 0) {
            fuzz::require(decoded.status == 2, "decode failed with a status other than 2",
                          decoded.err);
            // A fault ends the output after the whole records read before
            // it: their JSON array, left open.
            const size_t whole = bytes.size() / type.table->size * type.table->size;
            std::string before;
            if (whole != 0) {
                before = fuzz::run({"decode", "--type", type.option, "--format", "json"},
                                   std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole)))
                             .out;
                before.resize(before.size() - 3);  // "\n]\n"
            }
            fuzz::require(decoded.out == before,
                          "a failed decode wrote other than the records before the fault",
                          decoded.out);
            fuzz::expectOneLineError(decoded);
            continue;
        }
        fuzz::require(parsed, "decode --hex accepted what the hex reader rejects", error);
        const std::string raw(bytes.begin(), bytes.end());
        const fuzz::Run back = fuzz::run({"encode", "--type", type.option}, decoded.out);
        fuzz::require(back.status == 0 && back.out == raw,
                      "decode --hex then encode differs from the hex", back.err);
        fuzz::expectRecordsSurvive(type, raw);
    }
    return 0;
}
