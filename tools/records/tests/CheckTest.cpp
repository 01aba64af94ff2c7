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

#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

Result checkBytes(const char* type, const std::string& bytes) {
    return runTool({"check", "--type", type}, bytes);
}

// Record `index` of the golden inputs of `type`, changed by `change`, has
// exactly `finding`; unchanged, it has none.
template <typename Record>
void expectOneFinding(const char* type, size_t index, const std::function<void(Record&)>& change,
                      const std::string& finding) {
    SCOPED_TRACE(finding);
    const std::string all = encode(type, readFile(testsPath("records/") + type + ".json"));
    ASSERT_GE(all.size(), (index + 1) * sizeof(Record));
    Record r;
    std::memcpy(&r, all.data() + index * sizeof(r), sizeof(r));
    ASSERT_EQ(checkBytes(type, bytesOf(r)).status, 0) << "the base record is not clean";
    change(r);
    const Result result = checkBytes(type, bytesOf(r));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "record 0, " + finding + "\n");
}

struct PortCase {
    size_t index;  // 0: device port, 4 rates, 1 mask, 1 format, 2 gains; 1: session port
    std::function<void(audio_port&)> change;
    const char* finding;
};

TEST(Check, FindsEachKindInAPortBuiltToHaveIt) {
    const PortCase cases[] = {
        {0, [](audio_port& p) { p.rate_count = 33; },
         "rate_count (byte 140): 33 is above the capacity 32"},
        {0, [](audio_port& p) { p.mask_count = 40; },
         "mask_count (byte 272): 40 is above the capacity 32"},
        {0, [](audio_port& p) { p.gain_count = 17; },
         "gain_count (byte 536): 17 is above the capacity 16"},
        {0, [](audio_port& p) { std::memset(p.name, 'x', sizeof(p.name)); },
         "name (byte 12): has no terminating zero byte"},
        {0, [](audio_port& p) { p.role = static_cast<audio_port_role_t>(3); },
         "role (byte 4): unknown role 3"},
        {0, [](audio_port& p) { p.config.role = static_cast<audio_port_role_t>(0x80000000); },
         "config.role (byte 1056): unknown role 2147483648"},
        {0, [](audio_port& p) { p.rates[31] = 1; },
         "rates[31] (byte 268): entries beyond rate_count 4 are not zero"},
        {0, [](audio_port& p) { p.formats[1] = 6; },
         "formats[1] (byte 412): entries beyond format_count 1 are not zero"},
        {0, [](audio_port& p) { p.gains[2].ramp_max = 1; },
         "gains[2] (byte 604): entries beyond gain_count 2 are not zero"},
        {1, [](audio_port& p) { p.config.type = TAVREL_PORT_TYPE_MIX; },
         "config.type (byte 1060): configuration type 2 differs from port type 3"},
        {1, [](audio_port& p) { p.ext.device.address[31] = 1; },
         "ext (byte 1268): bytes after the session arm are not zero"},
        {1, [](audio_port& p) { p.config.ext.device.type = 1; },
         "config.ext (byte 1228): bytes after the session arm are not zero"},
    };
    for (const PortCase& c : cases)
        expectOneFinding<audio_port>("port", c.index, c.change, c.finding);
}

TEST(Check, FindsEachKindInTheSmallerRecords) {
    expectOneFinding<audio_port_config>(
        "port-config", 3, [](audio_port_config& c) { c.type = static_cast<audio_port_type_t>(9); },
        "type (byte 8): unknown type 9");
    expectOneFinding<audio_port_config>(
        "port-config", 3, [](audio_port_config& c) { c.ext.session.session = 5; },
        "ext (byte 172): type 0 selects no arm, and the bytes are not zero");
    expectOneFinding<audio_port_config>(
        "port-config", 1, [](audio_port_config& c) { c.ext.device.address[12] = 'x'; },
        "ext (byte 184): bytes after the mix arm are not zero");
    expectOneFinding<audio_offload_info_t>(
        "offload", 0, [](audio_offload_info_t& o) { o.version = 2; },
        "version (byte 0): offload header version 2, not 1");
    expectOneFinding<audio_offload_info_t>(
        "offload", 0, [](audio_offload_info_t& o) { o.size = 40; },
        "size (byte 2): offload header size 40, not 48");
    expectOneFinding<audio_offload_info_t>(
        "offload", 1, [](audio_offload_info_t& o) { o.pad0_[1] = 1; },
        "pad0_ (byte 34): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 0, [](audio_config& c) { c.offload.version = 0; },
        "offload.version (byte 16): offload header version 0, not 1");
    expectOneFinding<audio_config>(
        "config", 0, [](audio_config& c) { c.offload.pad0_[0] = 0xEE; },
        "offload.pad0_ (byte 50): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 1, [](audio_config& c) { c.pad0_ = 1; }, "pad0_ (byte 12): padding is not zero");
    expectOneFinding<audio_config>(
        "config", 1, [](audio_config& c) { c.pad1_ = 0xEEEEEEEE; },
        "pad1_ (byte 68): padding is not zero");
}

TEST(Check, FindsNothingInCleanRecords) {
    for (const RecordType& type : kRecordTypes) {
        const Result r = checkBytes(
            type.option,
            encode(type.option, readFile(testsPath("records/") + type.option + ".json")));
        EXPECT_EQ(r.status, 0) << type.option << ":\n" << r.out;
        EXPECT_EQ(r.out, "");
    }
    const Result sample = runTool(
        {"check", "--type", "port", "--count", "2", projectPath("examples/sample-ports.bin")});
    EXPECT_EQ(sample.status, 0) << sample.out;
    EXPECT_EQ(sample.out, "");
}

TEST(Check, ReportsWhatTheReusedMemoryRecordHolds) {
    const Result r = runTool({"check", "--type", "port", projectPath("examples/sample-ports.bin")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "record 2, rates[2] (byte 152): entries beyond rate_count 2 are not zero\n"
              "record 2, masks[1] (byte 280): entries beyond mask_count 1 are not zero\n"
              "record 2, formats[1] (byte 412): entries beyond format_count 1 are not zero\n"
              "record 2, gains[0] (byte 540): entries beyond gain_count 0 are not zero\n"
              "record 2, config.ext (byte 1236): bytes after the mix arm are not zero\n"
              "record 2, ext (byte 1276): bytes after the mix arm are not zero\n");
}

}  // namespace
}  // namespace tavrel::records::testing
