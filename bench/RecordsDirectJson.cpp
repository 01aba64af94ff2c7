// SPDX-License-Identifier: Apache-2.0
// The baseline of `decode --format jsonl` in records-throughput: the same
// JSON Lines, written by one recursive function per shape straight over the
// field tables, with no visitor, no frames and no paths. It takes the
// tables' rules (the arm, the used entries) from RecordWalk.h, as the tool
// does, so that the two differ only in how the walk is driven.
//   records-direct-jsonl TYPE FILE   (TYPE: port, port-config, config, ...)
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Escape.h"
#include "Hex.h"
#include "RecordTypes.h"
#include "Walk.h"

namespace tavrel::records {
namespace {

// `first` belongs to one JSON object: the caller sets it to true after the opening brace and
// passes the same variable for each member, which puts commas between members only. The name is
// written unescaped, so it must need no JSON escaping.
void key(std::string& out, bool& first, const char* name, const char* suffix = "") {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += suffix;
    out += "\":";
}

// Tries a symbol name first, then a number. Values beyond 2^53 in magnitude go out as strings,
// because a reader that stores numbers as doubles could round them: 9007199254740992 stays a
// number, while unsigned 9007199254740993 becomes a quoted hex string and its signed form a quoted
// decimal.
void integer(std::string& out, const Field& field, const uint8_t* p) {
    constexpr uint64_t kExact = uint64_t{1} << 53;
    const uint64_t bits = loadUnsigned(p, field.width);
    // The longest 64-bit decimal, -9223372036854775808, has 20 characters, so to_chars cannot run
    // out of room and its error code needs no check. It writes no terminating zero; the length
    // comes from the returned pointer.
    char text[24];
    const auto append = [&](auto v) {
        out.append(text,
                   static_cast<size_t>(std::to_chars(text, text + sizeof(text), v).ptr - text));
    };
    if (const Symbol* symbols = symbolsOf(field.kind))
        if (const Symbol* symbol = symbolOf(symbols, bits)) {
            out += '"';
            out += symbol->name;
            out += '"';
            return;
        }
    if (field.isSigned) {
        const int64_t v = loadSigned(p, field.width);
        const bool wide = v > int64_t{kExact} || v < -int64_t{kExact};
        if (wide) out += '"';
        append(v);
        if (wide) out += '"';
    } else if (bits > kExact) {
        out += "\"";
        appendHexNumber(&out, bits);
        out += '"';
    } else {
        append(bits);
    }
}

// Bytes that are not valid UTF-8 give two members: the text form, and under the suffixed name an
// escaped form of the same bytes.
void text(std::string& out, bool& first, const char* name, std::string_view bytes) {
    key(out, first, name);
    appendQuoted(&out, utf8Text(bytes));
    if (!isUtf8(bytes)) {
        key(out, first, name, kBytesSuffix);
        appendQuoted(&out, escapedBytes(bytes, false));
    }
}

void hexString(std::string& out, const uint8_t* p, size_t size) {
    out += '"';
    appendHexBytes(&out, p, size);
    out += '"';
}

// Declared ahead because entries and object call each other for arrays of records.
void object(std::string& out, const Table& table, const uint8_t* record);

// Writes the half-open range [from, to); equal bounds give an empty array. field.width is the size
// of one entry, so with width 4 entry 2 is read at p + 8.
void entries(std::string& out, const Field& field, const uint8_t* p, size_t from, size_t to) {
    out += '[';
    for (size_t i = from; i < to; ++i) {
        // Compared with `from` rather than 0, since the entries after the used ones start at a
        // higher index.
        if (i != from) out += ',';
        if (field.kind == Kind::Record)
            object(out, *field.record, p + i * field.width);
        else
            integer(out, field, p + i * field.width);
    }
    out += ']';
}

void object(std::string& out, const Table& table, const uint8_t* record) {
    out += '{';
    bool first = true;
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        const auto chars = [](const uint8_t* c, size_t n) {
            return std::string_view(reinterpret_cast<const char*>(c), n);
        };
        switch (field.kind) {
            case Kind::Padding:
                // This break leaves the switch, not the loop: padding that is all zero gets no
                // member and the walk goes on.
                if (allZero(p, field.width)) break;
                key(out, first, field.name);
                hexString(out, p, field.width);
                break;
            case Kind::Name: {
                const NameText name = nameOf(p, field.width);
                text(out, first, field.name, chars(p, name.length));
                const NameText::After after = name.after();
                if (!after.empty()) {
                    key(out, first, field.name, kAfterSuffix);
                    // Starts just past the name's terminating zero. With length 7 and endAfter 12
                    // it shows the 4 bytes at offsets 8 to 11.
                    hexString(out, p + name.length + 1, after.endAfter - name.length - 1);
                }
                break;
            }
            case Kind::Chars:
                text(out, first, field.name, chars(p, withoutTrailingZeros(p, field.width)));
                break;
            case Kind::Union: {
                // Needs the whole record, not just the union's bytes, because the arm is selected
                // by a field outside the union.
                const Extension ext = extensionOf(table, field, record);
                key(out, first, field.name);
                out += '{';
                // The nested object needs its own comma state; sharing `first` would put a comma
                // right after its brace.
                bool inner = true;
                if (ext.arm != nullptr) {
                    key(out, inner, ext.arm->name);
                    // The arm's field offsets count from the start of the union, so p serves as
                    // the record.
                    object(out, *ext.arm->table, p);
                }
                if (!ext.unusedZero()) {
                    key(out, inner, "unused");
                    hexString(out, ext.unused(), ext.unusedSize);
                }
                out += '}';
                break;
            }
            default:
                if (field.isArray()) {
                    const Entries e = entriesOf(table, field, record);
                    key(out, first, field.name);
                    entries(out, field, p, 0, e.used);
                    // With 3 entries used and 5 shown, the field's own array holds entries 0 to 2
                    // and a second, suffixed member holds 3 and 4.
                    const size_t shown = e.counted() ? e.shown() : e.used;
                    if (shown > e.used) {
                        key(out, first, field.name, kAfterSuffix);
                        entries(out, field, p, e.used, shown);
                    }
                } else if (field.kind == Kind::Record) {
                    key(out, first, field.name);
                    object(out, *field.record, p);
                } else {
                    key(out, first, field.name);
                    integer(out, field, p);
                }
                break;
        }
    }
    if (table.uuid) {
        key(out, first, kUuidKey);
        appendQuoted(&out, uuidText(table, record));
    }
    out += '}';
}

}  // namespace
}  // namespace tavrel::records

int main(int argc, char** argv) {
    using namespace tavrel::records;
    // A wrong argument count, an unknown type and a file that does not open all leave `in` null
    // and end in the one usage message; argv is read only once argc is known to be 3.
    const RecordType* type = argc == 3 ? findRecordType(argv[1]) : nullptr;
    std::FILE* in = type != nullptr ? std::fopen(argv[2], "rb") : nullptr;
    if (in == nullptr) {
        std::fprintf(stderr, "usage: records-direct-jsonl TYPE FILE\n");
        return 2;
    }
    const Table& table = *type->table;
    std::vector<uint8_t> record(table.size);
    std::string out;
    // One buffer serves every record, and a line is written only for a record read in full.
    while (std::fread(record.data(), 1, record.size(), in) == record.size()) {
        object(out, table, record.data());
        out += '\n';
        // Tested between records, so the buffer holds less than 64 KiB plus one line and a write
        // ends on a line break.
        if (out.size() >= 65536) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 2;
            out.clear();
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 2;
    // stdout is buffered, so a failed write may show only at the flush; its result therefore
    // counts towards the exit status.
    return std::fclose(in) == 0 && std::fflush(stdout) == 0 ? 0 : 2;
}
