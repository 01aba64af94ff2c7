// SPDX-License-Identifier: Apache-2.0
#include "Commands.h"

#include <algorithm>
#include <memory>

#include "Escape.h"
#include "Input.h"
#include "JsonRecords.h"
#include "Layout.h"
#include "Progress.h"
#include "Records.h"

namespace tavrel::records {
namespace {

std::string inputName(const std::string& path) {
    return path == "-" ? "standard input" : named(path);
}

std::string inputPath(const Options& o, size_t i) {
    return i < o.files.size() ? o.files[i] : "-";
}

RecordReader reader(const Options& o, size_t i, std::istream& in) {
    return RecordReader(
        {o.type->table->size, o.type->table->name, o.hex, o.offset, o.count, o.meter},
        inputPath(o, i), in);
}

// ", dump 2, line 41" of a byte read from a hex dump, where it tells more
// than the offset; empty otherwise.
std::string originText(const Origin& origin) {
    if (!origin.known()) return {};
    return ", dump " + std::to_string(origin.dump) + ", line " + std::to_string(origin.line);
}

// Findings of check and diff as text lines, or as JSON objects: an array
// with one object a line, or JSON Lines.
class Findings {
  public:
    Findings(const Options& o, std::ostream& out) : mFormat(o.format), mOut(out) {}

    // One finding about bytes `offset`.. of `record`; `json` holds what is
    // particular to the command, after the common keys.
    // `origin` is that of the finding's first byte.
    void add(uint64_t record, const std::string& field, size_t offset, size_t size,
             const std::string& what, const Json& more = Json::object(),
             const Origin& origin = {}) {
        if (mFormat == Format::Text) {
            mOut << "record " << record << ", " << field << " (byte" << (size > 1 ? "s " : " ")
                 << offset;
            if (size > 1) mOut << ".." << offset + size - 1;
            mOut << originText(origin) << "): " << what << '\n';
            ++mCount;
            return;
        }
        Json json = {{"record", record}, {"field", field}, {"bytes", {offset, offset + size - 1}}};
        if (origin.known()) {
            json["dump"] = origin.dump;
            json["line"] = origin.line;
        }
        json["what"] = what;
        json.update(more);
        addJson(json);
    }
    // A finding about the inputs as a whole: a line of text as it stands, or
    // an object with no record and no bytes.
    void addWhole(const std::string& field, const std::string& what, const Json& more) {
        if (mFormat == Format::Text) {
            mOut << field << ": " << what << '\n';
            ++mCount;
            return;
        }
        Json json = {{"record", nullptr}, {"field", field}, {"bytes", nullptr}};
        json["what"] = what;
        json.update(more);
        addJson(json);
    }
    bool any() const { return mCount != 0; }
    // Closes a JSON array.
    void finish() {
        if (mFormat == Format::Json) mOut << (mCount == 0 ? "[]\n" : "\n]\n");
    }

  private:
    void addJson(const Json& json) {
        if (mFormat == Format::Json) mOut << (mCount == 0 ? "[\n  " : ",\n  ");
        mOut << json.dump(-1, ' ', true);
        if (mFormat == Format::JsonLines) mOut << '\n';
        ++mCount;
    }

    Format mFormat;
    std::ostream& mOut;
    uint64_t mCount = 0;
};

// What the hex reader passed over in one input, on standard error.
void note(const Options& o, const RecordReader& input) {
    const std::string text = input.note();
    if (o.report && !text.empty()) o.report(input.name() + ": " + text);
}

// A file that cannot be opened or read: reported now, and the next one
// read, as cat and jq do; the command's status is 2 at the end.
void skip(const Options& o, std::string* error, bool* skipped) {
    if (o.report) o.report(*error);
    error->clear();
    *skipped = true;
}

}  // namespace

int decode(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    const Table& table = *o.type->table;
    uint64_t numbered = 0;  // records of the files before this one
    bool skipped = false;
    std::string text;
    for (size_t f = 0; f < std::max<size_t>(o.files.size(), 1); ++f) {
        RecordReader input = reader(o, f, in);
        if (!input.open(error)) {
            skip(o, error, &skipped);
            continue;
        }
        // A named file is named in each header; standard input is the input.
        const std::string source = o.files.empty() || o.files[f] == "-" ? "input" : input.name();
        while (const uint8_t* record = input.next(error)) {
            const uint64_t i = numbered + input.index();
            if (o.format == Format::Text || o.format == Format::Hex) {
                const uint64_t first = input.start();
                if (i != 0) out << '\n';
                out << table.name << " " << i << " (" << source << " bytes " << first << ".."
                    << first + table.size - 1 << originText(input.origin()) << ")\n";
                if (o.format == Format::Hex)
                    out << decodeHex(table, record, o.colored);
                else if (o.interface)
                    o.type->withInterface(record, [&](const uint8_t* converted) {
                        out << decodeText(*o.type->interfaceTable, converted);
                    });
                else
                    out << decodeText(table, record);
            } else {
                // The record's JSON straight into one buffer, kept across
                // records: an array entry laid out as formatJson lays out
                // the whole array, or one line.
                text.clear();
                const bool lines = o.format == Format::JsonLines;
                if (!lines) text += i == 0 ? "[\n  " : ",\n  ";
                const JsonStyle style = lines ? JsonStyle::Line : JsonStyle::Indented;
                if (o.interface)
                    o.type->withInterface(record, [&](const uint8_t* converted) {
                        writeJson(*o.type->interfaceTable, converted, style, 1, &text);
                    });
                else
                    writeJson(table, record, style, 1, &text);
                if (lines) text += '\n';
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
            }
            if (!out) return 2;
        }
        numbered += input.records();
        note(o, input);
        if (!error->empty()) skip(o, error, &skipped);
    }
    if (o.format == Format::Json) out << (numbered == 0 ? "[]\n" : "\n]\n");
    return skipped ? 2 : 0;
}

int checkRecords(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    const Table& table = *o.type->table;
    Findings findings(o, out);
    uint64_t numbered = 0;  // records of the files before this one
    bool skipped = false;
    for (size_t f = 0; f < std::max<size_t>(o.files.size(), 1); ++f) {
        RecordReader input = reader(o, f, in);
        if (!input.open(error)) {
            skip(o, error, &skipped);
            continue;
        }
        while (const uint8_t* record = input.next(error)) {
            for (const Finding& finding : check(table, record))
                findings.add(numbered + input.index(), finding.field, finding.offset, finding.size,
                             finding.what, Json::object(), input.origin(finding.offset));
            if (!out) return 2;
        }
        numbered += input.records();
        note(o, input);
        if (!error->empty()) skip(o, error, &skipped);
    }
    findings.finish();
    return skipped ? 2 : findings.any() ? 1 : 0;
}

int diffRecords(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    const Table& table = *o.type->table;
    RecordReader left = reader(o, 0, in), right = reader(o, 1, in);
    if (!left.open(error) || !right.open(error)) return 2;
    Findings findings(o, out);
    for (;;) {
        const uint8_t* a = left.next(error);
        if (!error->empty()) return 2;
        const uint8_t* b = right.next(error);
        if (!error->empty()) return 2;
        if (a == nullptr || b == nullptr) {
            // The rest of the longer input is counted, not compared.
            if (a != nullptr || b != nullptr) {
                RecordReader& longer = a != nullptr ? left : right;
                while (longer.next(error) != nullptr) {
                }
                if (!error->empty()) return 2;
            }
            break;
        }
        for (const Difference& d : diff(table, a, b))
            findings.add(left.index(), d.field, d.offset, d.size, d.left + " -> " + d.right,
                         {{"left", d.left}, {"right", d.right}});
        if (!out) return 2;
    }
    if (left.records() != right.records()) {
        findings.addWhole("records",
                          std::to_string(left.records()) + " in " + left.name() + ", " +
                              std::to_string(right.records()) + " in " + right.name(),
                          {{"left", left.records()}, {"right", right.records()}});
    }
    findings.finish();
    return findings.any() ? 1 : 0;
}

// encode's input, read a piece at a time from the same sources as the
// other commands'.
int encodeFrom(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    const std::string path = inputPath(o, 0);
    std::unique_ptr<Source> source = openSource(path, in, error);
    if (source == nullptr) return 2;
    if (o.meter != nullptr) source = withProgress(std::move(source), inputName(path), o.meter);
    const ReadFn read = [&source](char* buffer, size_t size, std::string* what) -> std::ptrdiff_t {
        return source->read(reinterpret_cast<uint8_t*>(buffer), size, what);
    };
    const size_t size = o.type->table->size;
    const RecordFn emit = [&out, size](const uint8_t* record) {
        out.write(reinterpret_cast<const char*>(record), static_cast<std::streamsize>(size));
    };
    return encodeRecords(*o.type->table, read, inputName(path), emit, error) ? 0 : 2;
}

int layout(const Options& o, std::istream&, std::ostream& out, std::string*) {
    out << (o.format == Format::Text  ? layoutText(o.type)
            : o.format == Format::Ksy ? layoutKsy(o.type)
                                      : formatJson(layoutJson(o.type)));
    return 0;
}

}  // namespace tavrel::records
