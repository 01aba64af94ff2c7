// SPDX-License-Identifier: Apache-2.0
// check: each kind of finding in a record built to have exactly it (a clean
// record with one change), nothing in the clean sample and golden records,
// and what the sample file's reused-memory record holds. Offsets are those
// of the records' documented layouts, written out here.
#include <gtest/gtest.h>

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RoundTrip.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// Runs the tool's check command on raw records and compares exit status and full output with
// expected text. checkBytes hands bytes held in memory to the command; expectOneFinding builds on
// it, first showing that a golden record is clean and then changing it, so that whatever is
// reported comes from the change. The two FindsEachKind tests go through that helper, the
// round-trip test asks an oracle instead of matching text, and the sample-file tests pass a path.
// Status 0 goes with empty output, status 1 with findings.
Result checkBytes(const char* type, const std::string& bytes) {
    return runTool({"check", "--type", type}, bytes);
}

// Record `index` of the golden inputs of `type`, changed by `change`, has
// exactly `finding`; unchanged, it has none.
template <typename Record>
void expectOneFinding(const char* type, size_t index, const std::function<void(Record&)>& change,
                      const std::string& finding) {
    SCOPED_TRACE(finding);
    // The encoded records lie back to back, so record `index` starts at index * sizeof(Record).
    const std::string all = encode(type, readFile(testsPath("records/") + type + ".json"));
    // Keeps the memcpy below inside the encoded bytes. A failed ASSERT returns from this helper
    // alone, so the caller's remaining cases still run.
    ASSERT_GE(all.size(), (index + 1) * sizeof(Record));
    Record r;
    std::memcpy(&r, all.data() + index * sizeof(r), sizeof(r));
    // A finding already present in the base record would be mistaken for an effect of `change`.
    ASSERT_EQ(checkBytes(type, bytesOf(r)).status, 0) << "the base record is not clean";
    change(r);
    const Result result = checkBytes(type, bytesOf(r));
    EXPECT_EQ(result.status, 1);
    // One record is passed in, so it is numbered 0 whatever `index` was. The whole output is
    // compared, so a second finding set off by the same change fails the case.
    EXPECT_EQ(result.out, "record 0, " + finding + "\n");
}

struct PortCase {
    size_t index;  // 0: device port, 4 rates, 1 mask, 1 format, 2 gains; 1: session port
    std::function<void(audio_port&)> change;
    // The text after "record 0, " and without the final newline; expectOneFinding adds both.
    const char* finding;
};

// A count above capacity, or a name with no zero byte, must give that finding alone, with none
// about entries or trailing bytes. Turning the session port's config.type into mix also stays a
// single finding: the bytes after its session arm are zero, so the mix purpose reads as 0.
TEST(Check, FindsEachKindInAPortBuiltToHaveIt) {
    // List ranges cover whole entries, from the first non-zero one to the last. Rates start at
    // byte 144 with four bytes each, so rates[5] and rates[9] give 164..183, although the count is
    // 4; one changed field in gains[2] reports all 32 bytes of that entry. Name ranges go by
    // single bytes: the name starts at 12, so name[20] and name[30] give 32..42. Extension ranges
    // run from the end of the arm to the end of the extension, whichever byte is set.
    const PortCase cases[] = {
        {0, [](audio_port& p) { p.rate_count = 33; },
         "rate_count (bytes 140..143): 33 is above the capacity 32"},
        {0, [](audio_port& p) { p.mask_count = 40; },
         "mask_count (bytes 272..275): 40 is above the capacity 32"},
        {0, [](audio_port& p) { p.gain_count = 17; },
         "gain_count (bytes 536..539): 17 is above the capacity 16"},
        {0, [](audio_port& p) { std::memset(p.name, 'x', sizeof(p.name)); },
         "name (bytes 12..139): has no terminating zero byte"},
        {0, [](audio_port& p) { p.role = static_cast<audio_port_role_t>(3); },
         "role (bytes 4..7): unknown role 3"},
        {0, [](audio_port& p) { p.config.role = static_cast<audio_port_role_t>(0x80000000); },
         "config.role (bytes 1056..1059): unknown role 2147483648"},
        {0, [](audio_port& p) { p.rates[31] = 1; },
         "rates[31] (bytes 268..271): entries beyond rate_count 4 are not zero"},
        {0, [](audio_port& p) { p.formats[1] = 6; },
         "formats[1] (bytes 412..415): entries beyond format_count 1 are not zero"},
        {0, [](audio_port& p) { p.gains[2].ramp_max = 1; },
         "gains[2] (bytes 604..635): entries beyond gain_count 2 are not zero"},
        {1, [](audio_port& p) { p.config.type = TAVREL_PORT_TYPE_MIX; },
         "config.type (bytes 1060..1063): configuration type 2 differs from port type 3"},
        {1, [](audio_port& p) { p.ext.device.address[31] = 1; },
         "ext (bytes 1268..1303): bytes after the session arm are not zero"},
        {1, [](audio_port& p) { p.config.ext.device.type = 1; },
         "config.ext (bytes 1228..1263): bytes after the session arm are not zero"},
        {0, [](audio_port& p) { p.name[100] = 'x'; },
         "name (byte 112): bytes after its terminating zero are not zero"},
        {0, [](audio_port& p) { p.name[20] = 'a', p.name[30] = 'b'; },
         "name (bytes 32..42): bytes after its terminating zero are not zero"},
        {0, [](audio_port& p) { p.rates[5] = 1, p.rates[9] = 2; },
         "rates[5] (bytes 164..183): entries beyond rate_count 4 are not zero"},
    };
    for (const PortCase& c : cases)
        expectOneFinding<audio_port>("port", c.index, c.change, c.finding);
}

TEST(Check, FindsEachKindInTheSmallerRecords) {
    // Record 3 has type 0 and an all-zero extension, so the unknown type is the one thing to
    // report.
    expectOneFinding<audio_port_config>(
        "port-config", 3, [](audio_port_config& c) { c.type = static_cast<audio_port_type_t>(9); },
        "type (bytes 8..11): unknown type 9");
    expectOneFinding<audio_port_config>(
        "port-config", 3, [](audio_port_config& c) { c.ext.session.session = 5; },
        "ext (bytes 172..211): type 0 selects no arm, and the bytes are not zero");
    // The mix arm takes 12 bytes of an extension that starts at 172, hence a range from 184 to the
    // extension's end.
    expectOneFinding<audio_port_config>(
        "port-config", 1, [](audio_port_config& c) { c.ext.device.address[12] = 'x'; },
        "ext (bytes 184..211): bytes after the mix arm are not zero");
    // Role 0 counts as known, so the purpose is reported without a role finding.
    expectOneFinding<audio_port_config>(
        "port-config", 1,
        [](audio_port_config& c) { c.role = static_cast<audio_port_role_t>(0); },
        "ext.mix.purpose (bytes 180..183): purpose 1 under role 0, which does not carry it");
    // An unknown role brings two findings. The helper supplies just the first prefix and the last
    // newline, so the second line's "record 0, " is spelled out here.
    expectOneFinding<audio_port_config>(
        "port-config", 1,
        [](audio_port_config& c) { c.role = static_cast<audio_port_role_t>(7); },
        "role (bytes 4..7): unknown role 7\n"
        "record 0, ext.mix.purpose (bytes 180..183): purpose 1 under role 7, which does not "
        "carry it");
    expectOneFinding<audio_offload_info_t>(
        "offload", 0, [](audio_offload_info_t& o) { o.version = 2; },
        "version (bytes 0..1): offload header version 2, not 1");
    expectOneFinding<audio_offload_info_t>(
        "offload", 0, [](audio_offload_info_t& o) { o.size = 40; },
        "size (bytes 2..3): offload header size 40, not 48");
    // Changing one padding byte reports the whole padding field.
    expectOneFinding<audio_offload_info_t>(
        "offload", 1, [](audio_offload_info_t& o) { o.pad0_[1] = 1; },
        "pad0_ (bytes 34..35): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 0, [](audio_config& c) { c.offload.version = 0; },
        "offload.version (bytes 16..17): offload header version 0, not 1");
    // The offload header starts at byte 16 of the config, so its padding at 34..35 appears here as
    // 50..51.
    expectOneFinding<audio_config>(
        "config", 0, [](audio_config& c) { c.offload.pad0_[0] = 0xEE; },
        "offload.pad0_ (bytes 50..51): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 1, [](audio_config& c) { c.pad0_ = 1; }, "pad0_ (bytes 12..15): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 1, [](audio_config& c) { c.pad1_ = 0xEEEEEEEE; },
        "pad1_ (bytes 68..71): padding is not zero");
}

// Every byte that the library's round trip (legacy -> interface -> legacy)
// changes lies in a finding: checked on each golden record with each of its
// bytes changed in turn, and on the sample file.
TEST(Check, AFindingCoversEveryByteTheRoundTripChanges) {
    for (const RecordType& type : kRecordTypes) {
        SCOPED_TRACE(type.option);
        const std::string all =
            encode(type.option, readFile(testsPath("records/") + type.option + ".json"));
        const size_t size = type.table->size;
        for (size_t at = 0; at + size <= all.size(); at += size) {
            std::vector<uint8_t> record(all.begin() + static_cast<std::ptrdiff_t>(at),
                                        all.begin() + static_cast<std::ptrdiff_t>(at + size));
            for (size_t k = 0; k < size; ++k) {
                // Two values, so that at least one differs from what the byte already holds.
                for (const uint8_t value : {uint8_t{0x01}, uint8_t{0xA5}}) {
                    const uint8_t was = record[k];
                    record[k] = value;
                    EXPECT_EQ(oracle::unexplainedChanges(type, record.data()), "")
                        << "record at " << at << ", byte " << k << " set to " << int{value};
                    // Put back so that each trial differs from the golden record in one byte at
                    // most.
                    record[k] = was;
                }
            }
        }
    }
    // This pass takes in the sample's record 2, where many fields are dirty at once.
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const RecordType& port = *findRecordType("port");
    for (size_t at = 0; at + port.table->size <= sample.size(); at += port.table->size)
        EXPECT_EQ(oracle::unexplainedChanges(
                      port, reinterpret_cast<const uint8_t*>(sample.data() + at)),
                  "");
}

TEST(Check, FindsNothingInCleanRecords) {
    for (const RecordType& type : kRecordTypes) {
        const Result r = checkBytes(
            type.option,
            encode(type.option, readFile(testsPath("records/") + type.option + ".json")));
        EXPECT_EQ(r.status, 0) << type.option << ":\n" << r.out;
        EXPECT_EQ(r.out, "");
    }
    // The count stops before record 2, which does have findings.
    const Result sample = runTool(
        {"check", "--type", "port", "--count", "2", projectPath("examples/sample-ports.bin")});
    EXPECT_EQ(sample.status, 0) << sample.out;
    EXPECT_EQ(sample.out, "");
}

TEST(Check, ReportsWhatTheReusedMemoryRecordHolds) {
    const Result r = runTool({"check", "--type", "port", projectPath("examples/sample-ports.bin")});
    EXPECT_EQ(r.status, 1);
    // Records 0 and 1 add no lines. Findings follow record order, so config.ext comes before ext.
    // The gain count is 0, so the range starts at gains[0] and spans the full array, 540..1051.
    // Purpose 4008636142 is 0xEEEEEEEE read as an unsigned number.
    EXPECT_EQ(r.out,
              "record 2, name (bytes 24..139): bytes after its terminating zero are not zero\n"
              "record 2, rates[2] (bytes 152..271): entries beyond rate_count 2 are not zero\n"
              "record 2, masks[1] (bytes 280..403): entries beyond mask_count 1 are not zero\n"
              "record 2, formats[1] (bytes 412..535): entries beyond format_count 1 are not zero\n"
              "record 2, gains[0] (bytes 540..1051): entries beyond gain_count 0 are not zero\n"
              "record 2, config.ext.mix.purpose (bytes 1232..1235): purpose 4008636142 under role "
              "0, which does not carry it\n"
              "record 2, config.ext (bytes 1236..1263): bytes after the mix arm are not zero\n"
              "record 2, ext (bytes 1276..1303): bytes after the mix arm are not zero\n");
}

}  // namespace
}  // namespace tavrel::records::testing
