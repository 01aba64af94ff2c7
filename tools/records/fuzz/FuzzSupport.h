// SPDX-License-Identifier: Apache-2.0
// Shared by the records tool's fuzz targets: the command line run on a
// string, the round trip every accepted input must survive, and the
// oracles check and diff are held against.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "RecordTypes.h"
#include "Walk.h"
#include "Records.h"
#include "RoundTrip.h"

namespace tavrel::records::fuzz {

struct Run {
    int status;
    std::string out;
    std::string err;
};

inline Run run(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = records::run(args, in, out, err);
    return {status, out.str(), err.str()};
}

inline void require(bool ok, const char* what, const std::string& detail) {
    if (ok) return;
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// What check and diff must hold on each record of `type` in `bytes`:
// diff of a record with itself is empty; with one byte changed, a
// difference covers that byte (four bytes chosen from the record's own
// contents); and every byte the library's round trip changes lies in a
// finding of check.
inline void expectOraclesHold(const RecordType& type, const std::string& bytes) {
    const Table& table = *type.table;
    for (size_t at = 0; at + table.size <= bytes.size(); at += table.size) {
        std::vector<uint8_t> record(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + table.size));
        require(diff(table, record.data(), record.data()).empty(), "diff(x, x) is not empty",
                type.option);
        uint64_t hash = 1469598103934665603u;  // FNV-1a
        for (const uint8_t b : record) hash = (hash ^ b) * 1099511628211u;
        for (unsigned i = 0; i < 4; ++i, hash = hash * 6364136223846793005u + 1442695040888963407u) {
            const size_t k = static_cast<size_t>(hash >> 33) % table.size;
            std::vector<uint8_t> changed = record;
            changed[k] ^= static_cast<uint8_t>(1 + (hash >> 8) % 255);
            bool covered = false;
            for (const Difference& d : diff(table, record.data(), changed.data()))
                covered = covered || (k >= d.offset && k - d.offset < d.size);
            require(covered, "diff(x, y) has no difference over the byte where y differs",
                    std::string(type.option) + ", byte " + std::to_string(k));
        }
        const std::string unexplained = oracle::unexplainedChanges(type, record.data());
        require(unexplained.empty(), "check misses bytes the library's round trip changes",
                std::string(type.option) + ": " + unexplained);
    }
}

// Raw records of `type`, read by the tool: each command ends in its own
// status with output or one line of error, and decode then encode gives the
// bytes back.
inline void expectRecordsSurvive(const RecordType& type, const std::string& bytes) {
    const Run json = run({"decode", "--type", type.option, "--format", "json"}, bytes);
    require(json.status == 0, "decode failed on whole records", json.err);
    const Run back = run({"encode", "--type", type.option}, json.out);
    require(back.status == 0, "encode rejected what decode wrote", back.err + json.out);
    require(back.out == bytes, "encode(decode(x)) differs from x", json.out);
    const Run text = run({"decode", "--type", type.option}, bytes);
    require(text.status == 0 && !text.out.empty(), "decode as text failed", text.err);
    for (const char* format : {"text", "json"}) {
        const Run interface =
            run({"decode", "--type", type.option, "--interface", "--format", format}, bytes);
        require(interface.status == 0 && !interface.out.empty(), "decode --interface failed",
                interface.err);
    }
    const Run check = run({"check", "--type", type.option}, bytes);
    require(check.status == 0 || check.status == 1, "check failed", check.err);
    require((check.status == 0) == check.out.empty(), "check's status disagrees with its findings",
            check.out);
    expectOraclesHold(type, bytes);
}

// A failure's error is one line on the error stream.
inline void expectOneLineError(const Run& r) {
    require(r.err.size() > 1 && r.err.find('\n') == r.err.size() - 1,
            "a failed run's error is not one line", r.err);
}

}  // namespace tavrel::records::fuzz
