// SPDX-License-Identifier: Apache-2.0
// The layout command: its JSON is whole (every table a field names is
// there, and each table's fields cover its record's bytes once), and its
// text is the table a reader sees. The Python reader (layout_reader.py)
// holds the JSON to decode's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// Checks the JSON against itself, with no expected layout written down: each record name is looked
// up in `tables`, and a tally per byte shows whether a table's fields leave holes or overlap.
TEST(Layout, JsonNamesEveryTableItNestsAndCoversEachRecord) {
    // The null pointer picks no type; the other two narrow the layout, which must still carry each
    // table that its remaining fields nest.
    for (const RecordType* only : {static_cast<const RecordType*>(nullptr), findRecordType("port"),
                                   findRecordType("config")}) {
        const Json layout = layoutJson(only);
        const Json& tables = layout["tables"];
        for (const auto& type : layout["types"].items())
            EXPECT_TRUE(tables.contains(type.value().get<std::string>())) << type.key();
        for (const auto& table : tables.items()) {
            const size_t size = table.value()["size"].get<size_t>();
            // One tally per byte of the record, raised by each field that covers it.
            std::vector<int> covered(size, 0);
            for (const Json& field : table.value()["fields"]) {
                const std::string at = table.key() + "." + field["name"].get<std::string>();
                const size_t offset = field["offset"].get<size_t>();
                // An array spans all its elements: 32 values of 4 bytes at offset 12 cover bytes
                // 12 to 139.
                const size_t bytes = field["width"].get<size_t>() * field["capacity"].get<size_t>();
                // Fatal, since the loop below would otherwise write past the end of `covered`.
                ASSERT_LE(offset + bytes, size) << at;
                for (size_t i = offset; i < offset + bytes; ++i) ++covered[i];
                if (field.contains("record")) {
                    const std::string nested = field["record"].get<std::string>();
                    ASSERT_TRUE(tables.contains(nested)) << at;
                    EXPECT_EQ(tables[nested]["size"], field["width"]) << at;
                }
                // Only some fields have arms; the empty default skips the loop for the rest.
                for (const Json& arm : field.value("arms", Json::array())) {
                    const std::string nested = arm["record"].get<std::string>();
                    ASSERT_TRUE(tables.contains(nested)) << at;
                    // Arms share the union's bytes, so one may be smaller than the union but not
                    // larger, whereas a nested record must match its field's width exactly.
                    EXPECT_LE(tables[nested]["size"].get<size_t>(), bytes) << at;
                    EXPECT_FALSE(arm["selected_by"].empty()) << at;
                }
                // A null count means that no other field gives the number of elements in use.
                if (!field["count"].is_null()) {
                    bool found = false;
                    for (const Json& other : table.value()["fields"])
                        found =
                            found || (other["name"] == field["count"] && other["kind"] == "count");
                    EXPECT_TRUE(found) << at << " is counted by a field of its own record";
                }
            }
            // A tally of 0 is a byte no field describes; 2 or more is a byte described twice.
            for (size_t i = 0; i < size; ++i)
                EXPECT_EQ(covered[i], 1) << table.key() << " byte " << i;
        }
    }
}

// Looks for whole lines, column spacing included, but not for their order. Offsets restart in each
// record, so `values` at 12 counts from the start of audio_gain_config. The union at 172 with 40
// bytes ends at 212, the record's size.
TEST(Layout, TextIsTheFieldTable) {
    const Result r = runTool({"layout", "--type", "port-config"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : {
             "type port-config: audio_port_config\n",
             "audio_port_config (212 bytes)\n",
             "     0      4  number   yes            1  id\n",
             "    28    144  record   no             1  gain, audio_gain_config\n",
             "    12      4  number   yes           32  values\n",
             "   172     40  union    no             1  ext, its arm selected by type:\n"
             "                                              type 1: device, audio_port_device_ext\n"
             "                                              type 2: mix, "
             "audio_port_config_mix_ext\n",
             "     8     32  chars    no             1  address\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
    // The trailing space matters: without it the search would match audio_port_config, which is
    // printed.
    EXPECT_EQ(r.out.find("audio_port "), std::string::npos) << "only the type asked for";
    const Result port = runTool({"layout", "--type", "port"});
    EXPECT_NE(
        port.out.find("   144      4  number   no            32  rates, counted by rate_count\n"),
        std::string::npos)
        << port.out;
}

// Each case must fail with status 2, print nothing to standard output and give exactly this error.
// jsonl and foo get different messages: one is a format that does not apply here, the other is no
// known format.
TEST(Layout, RefusesWhatItDoesNotPrint) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"layout", "file.bin"}, "layout: takes no file"},
        {{"layout", "--format", "jsonl"},
         "layout: format jsonl does not apply (text, json or ksy)"},
        {{"layout", "--format", "foo"}, "layout: unknown format 'foo' (text, json or ksy)"},
        {{"layout", "--hex"}, "layout: option --hex does not apply"},
    };
    for (const auto& c : cases) {
        const Result r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("tavrel-audio-records: ") + c.error +
                             "\nTry 'tavrel-audio-records --help'.\n");
    }
}

}  // namespace
}  // namespace tavrel::records::testing
