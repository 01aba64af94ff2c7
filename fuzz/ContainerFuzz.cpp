// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the interface containers: a fuzzed sequence of resize,
// copy, move, setToExternal and assignment between owned and borrowed on a
// few ruvo_vec and ruvo_string slots, checked after every step against a
// model of each slot (its contents, whether it owns them, and where they
// must be). Borrowed memory comes from outside buffers that must never be
// written or released; every buffer a slot gives up while owning it must be
// released at that step (AddressSanitizer's quarantine shows it), and
// LeakSanitizer reports any that is lost.
//
// External strings may be given sizes past 32 bits (on 64-bit targets),
// which are never read, only measured and moved: a size cut to fewer bits
// shows as a wrong size().
#include <fuzzer/FuzzedDataProvider.h>
#include <interface/ruvo_string.h>
#include <interface/ruvo_vec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace tavrel::fuzz {
namespace {

using hardware::ruvo_string;
using hardware::ruvo_vec;

constexpr size_t kSlots = 3;
constexpr size_t kMaxSteps = 256;
constexpr size_t kOutsideEntries = 64;
constexpr size_t kOutsideText = 96;
constexpr uint32_t kMaxCount = 40;

struct VecModel {
    std::vector<uint32_t> values;
    bool owned = false;
    const uint32_t* data = nullptr;  // where the elements must be
};

struct StringModel {
    std::string text;    // the contents, when `readable`
    size_t size = 0;
    bool owned = false;
    bool readable = true;  // false for external sizes past the outside text
    const char* data = nullptr;  // where the text must be; null: any owned copy
};

struct State {
    ruvo_vec<uint32_t> vecs[kSlots];
    VecModel vecModels[kSlots];
    ruvo_string strings[kSlots];
    StringModel stringModels[kSlots];
    uint32_t outside[kOutsideEntries];
    uint32_t outsideBefore[kOutsideEntries];
    char outsideText[kOutsideText];
    char outsideTextBefore[kOutsideText];
};

void checkVec(const ruvo_vec<uint32_t>& v, const VecModel& m) {
    FUZZ_CHECK(v.size() == m.values.size());
    FUZZ_CHECK(v.ownsBuffer() == m.owned);
    if (m.data != nullptr || !m.owned) FUZZ_CHECK(v.data() == m.data);
    FUZZ_CHECK(m.values.empty() ||
               std::memcmp(v.data(), m.values.data(), m.values.size() * sizeof(uint32_t)) == 0);
}

void checkString(const ruvo_string& s, const StringModel& m) {
    FUZZ_CHECK(s.size() == m.size);
    FUZZ_CHECK(s.ownsBuffer() == m.owned);
    FUZZ_CHECK(s.c_str() != nullptr);
    if (m.data != nullptr) FUZZ_CHECK(s.c_str() == m.data);
    if (m.readable) FUZZ_CHECK(m.size == 0 || std::memcmp(s.c_str(), m.text.data(), m.size) == 0);
    if (m.owned) FUZZ_CHECK(s.c_str()[m.size] == '\0');
}

// What a slot that owns non-empty contents gives up must be released.
const void* ownedBuffer(const ruvo_vec<uint32_t>& v) {
    return v.ownsBuffer() && v.size() != 0 ? v.data() : nullptr;
}
const void* ownedBuffer(const ruvo_string& s) { return s.ownsBuffer() ? s.c_str() : nullptr; }

void expectReleased(const void* old) { FUZZ_CHECK(old == nullptr || released(old)); }

// A fresh owned copy of `from`'s contents, wherever the allocator put it.
template <typename Model>
Model ownedCopy(const Model& from) {
    Model copy = from;
    copy.owned = true;
    copy.data = nullptr;
    return copy;
}

void vecStep(State& st, FuzzedDataProvider& input, int op, size_t i, size_t j) {
    ruvo_vec<uint32_t>& v = st.vecs[i];
    VecModel& m = st.vecModels[i];
    const void* old = ownedBuffer(v);
    switch (op) {
        case 0: {  // resize, then fill what it added
            const uint32_t n = input.ConsumeIntegralInRange<uint32_t>(0, kMaxCount);
            const uint32_t* before = v.data();
            v.resize(n);
            FUZZ_CHECK(v.data() != nullptr && (n == 0 || v.data() != before));
            const size_t kept = std::min<size_t>(m.values.size(), n);
            m.values.resize(n);
            for (size_t k = kept; k < n; ++k) v[k] = m.values[k] = input.ConsumeIntegral<uint32_t>();
            m.owned = true;
            m.data = v.data();
            expectReleased(old);
            break;
        }
        case 1: {  // borrow part of the outside buffer
            const size_t at = input.ConsumeIntegralInRange<size_t>(0, kOutsideEntries);
            const uint32_t n = input.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(kOutsideEntries - at));
            v.setToExternal(st.outside + at, n);
            m.values.assign(st.outside + at, st.outside + at + n);
            m.owned = false;
            m.data = st.outside + at;
            expectReleased(old);
            break;
        }
        case 2: {  // copy assignment, self-assignment included
            v = st.vecs[j];
            if (i != j) {
                FUZZ_CHECK(v.data() != st.vecs[j].data());
                m = ownedCopy(st.vecModels[j]);
                m.data = v.data();
                expectReleased(old);
            }
            break;
        }
        case 3: {  // copy construction
            const ruvo_vec<uint32_t> copy(st.vecs[j]);
            FUZZ_CHECK(copy.data() != st.vecs[j].data());
            checkVec(copy, ownedCopy(st.vecModels[j]));
            break;
        }
        case 4: {  // move assignment, self-move included
            v = std::move(st.vecs[j]);
            if (i != j) {
                m = st.vecModels[j];
                st.vecModels[j] = VecModel{};
                expectReleased(old);
            }
            break;
        }
        case 5: {  // move construction and back
            ruvo_vec<uint32_t> taken(std::move(v));
            checkVec(v, VecModel{});  // NOLINT(bugprone-use-after-move): moved-from state is defined
            checkVec(taken, m);
            v = std::move(taken);
            break;
        }
        default: {  // write an owned element
            if (!m.owned || m.values.empty()) break;
            const size_t k = input.ConsumeIntegralInRange<size_t>(0, m.values.size() - 1);
            v[k] = m.values[k] = input.ConsumeIntegral<uint32_t>();
            break;
        }
    }
}

void stringStep(State& st, FuzzedDataProvider& input, int op, size_t i, size_t j) {
    ruvo_string& s = st.strings[i];
    StringModel& m = st.stringModels[i];
    const void* old = ownedBuffer(s);
    switch (op) {
        case 0: {  // an owned copy of bytes, zero bytes included
            const std::string text = input.ConsumeRandomLengthString(80);
            s = ruvo_string(text.data(), text.size());
            m = StringModel{text, text.size(), true, true, nullptr};
            expectReleased(old);
            break;
        }
        case 1: {  // an owned copy of a zero-terminated text
            const std::string text = input.ConsumeRandomLengthString(80);
            s = text.c_str();
            const std::string measured(text.c_str());
            m = StringModel{measured, measured.size(), true, true, nullptr};
            expectReleased(old);
            break;
        }
        case 2: {  // external: part of the outside text, or a size past 32 bits
            const size_t at = input.ConsumeIntegralInRange<size_t>(0, kOutsideText);
            size_t n = input.ConsumeIntegralInRange<size_t>(0, kOutsideText - at);
            const bool huge = sizeof(size_t) > 4 && input.ConsumeBool();
            if (huge) n = static_cast<size_t>(input.ConsumeIntegralInRange<uint64_t>(uint64_t{1} << 32, ruvo_string::kMaxSize));
            s.setToExternal(st.outsideText + at, n);
            m = StringModel{huge ? std::string() : std::string(st.outsideText + at, n), n, false, !huge,
                            st.outsideText + at};
            expectReleased(old);
            break;
        }
        case 3: {  // copy assignment (of what can be copied), self-assignment included
            if (!st.stringModels[j].readable) break;
            s = st.strings[j];
            if (i != j) {
                FUZZ_CHECK(s.c_str() != st.strings[j].c_str());
                m = ownedCopy(st.stringModels[j]);
                expectReleased(old);
            }
            break;
        }
        case 4: {  // move assignment, self-move included
            const char* text = st.strings[j].c_str();
            s = std::move(st.strings[j]);
            if (i != j) {
                m = st.stringModels[j];
                m.data = text;
                st.stringModels[j] = StringModel{};
                expectReleased(old);
            }
            break;
        }
        default: {  // move construction and back
            const char* text = s.c_str();
            ruvo_string taken(std::move(s));
            checkString(s, StringModel{});  // NOLINT(bugprone-use-after-move): moved-from state is defined
            StringModel moved = m;
            moved.data = text;
            checkString(taken, moved);
            s = std::move(taken);
            break;
        }
    }
}

void run(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    State st;
    for (uint32_t& e : st.outside) e = input.ConsumeIntegral<uint32_t>();
    for (char& c : st.outsideText) c = input.ConsumeIntegral<char>();
    std::memcpy(st.outsideBefore, st.outside, sizeof(st.outside));
    std::memcpy(st.outsideTextBefore, st.outsideText, sizeof(st.outsideText));

    for (size_t step = 0; step < kMaxSteps && input.remaining_bytes() != 0; ++step) {
        const int op = input.ConsumeIntegralInRange<int>(0, 12);
        const size_t i = input.ConsumeIntegralInRange<size_t>(0, kSlots - 1);
        const size_t j = input.ConsumeIntegralInRange<size_t>(0, kSlots - 1);
        if (op < 7) {
            vecStep(st, input, op, i, j);
        } else {
            stringStep(st, input, op - 7, i, j);
        }
        for (size_t k = 0; k < kSlots; ++k) {
            checkVec(st.vecs[k], st.vecModels[k]);
            checkString(st.strings[k], st.stringModels[k]);
        }
        FUZZ_CHECK(std::memcmp(st.outside, st.outsideBefore, sizeof(st.outside)) == 0);
        FUZZ_CHECK(std::memcmp(st.outsideText, st.outsideTextBefore, sizeof(st.outsideText)) == 0);
    }
}

}  // namespace

namespace targets {
void containers(const uint8_t* data, size_t size) { run(data, size); }
}  // namespace targets

}  // namespace tavrel::fuzz
