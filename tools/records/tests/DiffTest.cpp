// SPDX-License-Identifier: Apache-2.0
// diff: each differing field or list entry with its byte range and both
// values; arms of different types compared whole; inputs of different
// lengths; equal inputs.
#include <gtest/gtest.h>

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <string>

#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

class Diff : public ::testing::Test {
  protected:
    void SetUp() override {
        mPorts = encode("port", readFile(testsPath("records/port.json")));
        ASSERT_EQ(mPorts.size(), 2 * sizeof(audio_port));
        std::memcpy(&mPort, mPorts.data(), sizeof(mPort));
        // CTest runs the tests of this suite at the same time: files of
        // their own.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mLeft = ::testing::TempDir() + "records-diff-" + test + "-left.bin";
        mRight = ::testing::TempDir() + "records-diff-" + test + "-right.bin";
    }

    // diff of the two golden ports (as the left file) against `right`.
    Result against(const std::string& right) {
        writeFile(mLeft, mPorts);
        writeFile(mRight, right);
        return runTool({"diff", "--type", "port", mLeft, mRight});
    }

    std::string mPorts;
    audio_port mPort;
    std::string mLeft;
    std::string mRight;
};

TEST_F(Diff, EqualInputsAreEqual) {
    const Result r = against(mPorts);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(Diff, NamesEachDifferingFieldWithItsBytes) {
    audio_port changed = mPort;
    changed.rates[1] = 22050;
    changed.rates[4] = 96000;  // beyond the count: still a difference in the bytes
    std::strcpy(changed.name, "mic");
    changed.gains[1].low = -1;
    changed.config.ext.device.address[31] = 'z';
    const Result r = against(bytesOf(changed) + mPorts.substr(sizeof(audio_port)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "record 0, name (bytes 12..139): \"built-in mic\" -> \"mic\\u0000t-in mic\"\n"
              "record 0, rates[1] (bytes 148..151): 16000 -> 22050\n"
              "record 0, rates[4] (bytes 160..163): 0 -> 96000\n"
              "record 0, gains[1].low (bytes 580..583): -1000 -> -1\n"
              "record 0, config.ext.device.address (bytes 1232..1263): \"bottom\" -> "
              "\"bottom\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u000"
              "0\\u0000"
              "\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000"
              "\\u0000z\"\n");
}

TEST_F(Diff, ComparesArmsOfDifferentTypesWhole) {
    audio_port changed = mPort;
    changed.type = TAVREL_PORT_TYPE_SESSION;
    const Result r = against(bytesOf(changed) + mPorts.substr(sizeof(audio_port)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        "record 0, type (bytes 8..11): 1 (device) -> 3 (session)\n"
        "record 0, ext (bytes 1264..1303): device {\"device\":{\"module\":1,\"type\":2147483652,"
        "\"address\":\"bottom\"}} -> session {\"session\":{\"session\":1},\"unused\":"
        "\"04000080626f74746f6d0000000000000000000000000000000000000000000000000000\"}\n");
    // The other way round, with bytes after the session arm that differ
    // from the device arm's: they are part of the whole extension, and no
    // line of their own.
    changed.ext.device.address[31] = 'z';
    writeFile(mLeft, bytesOf(changed));
    writeFile(mRight, bytesOf(mPort));
    const Result back = runTool({"diff", "--type", "port", mLeft, mRight});
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.out,
              "record 0, type (bytes 8..11): 3 (session) -> 1 (device)\n"
              "record 0, ext (bytes 1264..1303): session {\"session\":{\"session\":1},"
              "\"unused\":\"04000080626f74746f6d" +
                  std::string(50, '0') +
                  "7a\"} -> device {\"device\":{\"module\":1,\"type\":2147483652,"
                  "\"address\":\"bottom\"}}\n");
}

// Arms of the same type: the arm field by field, then the bytes after it,
// which a difference covers as well.
TEST_F(Diff, ComparesTheBytesAfterAMatchingArm) {
    audio_port session;
    std::memcpy(&session, mPorts.data() + sizeof(audio_port), sizeof(session));
    ASSERT_EQ(session.type, TAVREL_PORT_TYPE_SESSION);
    audio_port changed = session;
    changed.ext.device.address[31] = 'z';
    changed.config.ext.device.type = 7;
    const Result r = against(mPorts.substr(0, sizeof(audio_port)) + bytesOf(changed));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "record 1, config.ext after the session arm (bytes 1228..1263): " +
                         std::string(72, '0') + " -> 07" + std::string(70, '0') +
                         "\n"
                         "record 1, ext after the session arm (bytes 1268..1303): " +
                         std::string(72, '0') + " -> " + std::string(70, '0') + "7a\n");
}

TEST_F(Diff, InputsOfDifferentLengthDiffer) {
    const Result r = against(mPorts.substr(0, sizeof(audio_port)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "records: 2 in '" + mLeft + "', 1 in '" + mRight + "'\n");
}

}  // namespace
}  // namespace tavrel::records::testing
