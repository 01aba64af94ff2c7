// SPDX-License-Identifier: Apache-2.0
// The stated layout of every record, checked on the target the suite runs on.
//
// This translation unit is compiled with TAVREL_LAYOUT_RUNTIME_CHECK, so the
// layout tables of all headers (included through the generated
// AllHeaders.h) register their statements instead of asserting them. The
// suite then reports every size, alignment and offset that differs, naming
// file, record and field: on a toolchain that breaks several records at once,
// one run shows all of them.
#include "AllHeaders.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef TAVREL_LAYOUT_RUNTIME_CHECK
#error "the layout test must be compiled with TAVREL_LAYOUT_RUNTIME_CHECK"
#endif

namespace tavrel::test {
namespace {

using layout::Check;

// One line per statement that does not hold, e.g.
// "legacy/audio_config.h:63: audio_config.frames: offset is 68, stated 64".
std::vector<std::string> mismatches(const std::vector<Check>& checks) {
    std::vector<std::string> lines;
    for (const Check& c : checks) {
        if (c.stated == c.actual) continue;
        std::ostringstream line;
        line << c.file << ":" << c.line << ": " << c.record;
        if (*c.field != '\0') line << "." << c.field;
        line << ": " << c.property << " is " << c.actual << ", stated " << c.stated;
        lines.push_back(line.str());
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += "\n  " + l;
    return all;
}

TEST(RecordLayout, EveryStatedSizeAlignmentAndOffsetHoldsOnThisTarget) {
    const std::vector<Check>& checks = layout::registeredChecks();
    ASSERT_FALSE(checks.empty()) << "no layout statement was compiled into this test";
    const std::vector<std::string> wrong = mismatches(checks);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " layout statements differ on this target:"
                               << joined(wrong);
}

// A table with offsets but no size would let a record grow unnoticed: the
// bytes after its last stated field, and its alignment, would be unchecked.
TEST(RecordLayout, EveryRecordWithOffsetsStatesItsSize) {
    std::set<std::string> withOffsets, withSize;
    for (const Check& c : layout::registeredChecks()) {
        const std::string property = c.property;
        if (property == "offset") withOffsets.insert(c.record);
        if (property == "size") withSize.insert(c.record);
    }
    std::vector<std::string> incomplete;
    for (const std::string& record : withOffsets)
        if (!withSize.count(record)) incomplete.push_back(record);
    EXPECT_TRUE(incomplete.empty()) << "records without TAVREL_LAYOUT_SIZE:" << joined(incomplete);
}

// The report is what a user on an untried toolchain sees: it must name the
// place, the record, the field and both values, and leave out what holds.
TEST(RecordLayout, ReportNamesFileRecordFieldAndBothValues) {
    const std::vector<Check> checks = {
        {"legacy/a.h", 10, "rec", "", "size", 72, 72},
        {"legacy/a.h", 10, "rec", "", "alignment", 8, 4},
        {"legacy/a.h", 11, "rec", "head", "offset", 0, 0},
        {"legacy/a.h", 12, "rec", "ext.mix.purpose", "offset", 64, 68},
    };
    const std::vector<std::string> want = {
        "legacy/a.h:10: rec: alignment is 4, stated 8",
        "legacy/a.h:12: rec.ext.mix.purpose: offset is 68, stated 64",
    };
    EXPECT_EQ(mismatches(checks), want);
}

}  // namespace
}  // namespace tavrel::test
