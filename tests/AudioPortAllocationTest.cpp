// SPDX-License-Identifier: Apache-2.0
// Allocation failure in the port and port-configuration conversions.
//
// audioPortFromHal allocates one buffer for each of its four lists, in the
// order rates, masks, formats, gains. Failing each of those allocations in
// turn shows where the conversion stops and that nothing is lost. The arrays
// conversions' failures are in AllocationSizeTest.cpp.
#include <tavrel/audio/RuvoUtils.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/CountingAllocator.h"
#include "support/RecordImage.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioPort;
using hardware::audio::common::V2_0::AudioPortConfig;

constexpr size_t kLists = 4;

// A vector's observable state: buffer, count and bytes.
struct Snapshot {
    const void* data;
    uint32_t size;
    bool owned;
    Bytes bytes;

    template <typename T>
    static Snapshot of(const ruvo_vec<T>& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(v.data());
        return {v.data(), v.size(), v.ownsBuffer(), Bytes(p, p + v.size() * sizeof(T))};
    }
    bool operator==(const Snapshot& o) const {
        return data == o.data && size == o.size && owned == o.owned && bytes == o.bytes;
    }
};

std::array<Snapshot, kLists> snapshots(const AudioPort& port) {
    return {Snapshot::of(port.rates), Snapshot::of(port.masks), Snapshot::of(port.formats),
            Snapshot::of(port.gains)};
}

audio_port legacyPort() {
    audio_port port{};
    std::strcpy(port.name, "headset");
    port.rate_count = 2;
    port.rates[0] = 16000;
    port.rates[1] = 48000;
    port.mask_count = 1;
    port.masks[0] = 0x3;
    port.format_count = 3;
    for (uint32_t i = 0; i < 3; ++i) port.formats[i] = i + 1;
    port.gain_count = 2;
    port.gains[0].mode = 1;
    port.gains[1].mode = 2;
    port.type = TAVREL_PORT_TYPE_DEVICE;
    port.ext.device.module = 9;
    return port;
}

// Each vector starts with an owned buffer of its own contents.
void prefill(AudioPort* port) {
    uint32_t seed = 1;
    for (ruvo_vec<uint32_t>* list : {&port->rates, &port->masks, &port->formats}) {
        list->resize(4);
        for (uint32_t& v : *list) v = seed++;
    }
    port->gains.resize(1);
    std::memset(port->gains.data(), 0x66, sizeof(AudioGain));
    std::memset(&port->config, kUnwritten, sizeof(port->config));
    std::memset(&port->ext, kUnwritten, sizeof(port->ext));
}

class AudioPortAllocationFailure : public ::testing::TestWithParam<size_t> {};

TEST_P(AudioPortAllocationFailure, StopsAtTheFailedListAndLosesNothing) {
    const size_t failing = GetParam();  // 0-based list whose allocation fails
    const audio_port from = legacyPort();
    const size_t liveBefore = arrayAllocations().live;
    {
        AudioPort to;
        prefill(&to);
        const auto before = snapshots(to);

        // What a successful conversion yields, for the lists converted before.
        AudioPort reference;
        RuvoUtils::audioPortFromHal(from, &reference);
        const auto converted = snapshots(reference);

        failArrayAllocation(failing + 1);
        EXPECT_THROW(RuvoUtils::audioPortFromHal(from, &to), std::bad_alloc);
        failArrayAllocation(0);

        const auto after = snapshots(to);
        for (size_t i = 0; i < kLists; ++i) {
            if (i < failing) {
                EXPECT_EQ(after[i].bytes, converted[i].bytes) << "list " << i << " not converted";
                EXPECT_TRUE(isLiveArray(after[i].data));
            } else {
                EXPECT_TRUE(after[i] == before[i]) << "list " << i << " changed";
            }
        }
        EXPECT_EQ(to.name.c_str(), from.name);  // converted before any list
        EXPECT_TRUE(sameRecord(to.config, Bytes(sizeof(to.config), kUnwritten)));
        EXPECT_TRUE(sameBytes(bytesOf(to.ext), Bytes(sizeof(to.ext), kUnwritten)));
    }
    EXPECT_EQ(arrayAllocations().live, liveBefore) << "a buffer leaked";
    EXPECT_EQ(arrayAllocations().foreignDeletes, 0u);
}

constexpr const char* kListNames[kLists] = {"Rates", "Masks", "Formats", "Gains"};
INSTANTIATE_TEST_SUITE_P(EachList, AudioPortAllocationFailure, ::testing::Range<size_t>(0, kLists),
                         [](const auto& info) { return std::string(kListNames[info.param]); });

}  // namespace
}  // namespace tavrel::test
