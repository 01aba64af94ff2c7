// SPDX-License-Identifier: Apache-2.0
#include "include/tavrel/audio/EffectMap.h"

#include <atomic>

namespace tavrel {

// The one instance, its `sLock` and the entry vector's item operations live
// in this library, exported. `sLock` is constructed by this file's static
// initialisation at load and destroyed at exit; `sInstance` starts null in the
// library's data.
template <>
Mutex Singleton<EffectMap>::sLock{};
template <>
EffectMap* Singleton<EffectMap>::sInstance = nullptr;
template class Singleton<EffectMap>;
template class SortedVector<EffectEntry>;

const uint64_t EffectMap::INVALID_ID;

namespace {

// Part of the library's initialised data: constant-initialised, never reset.
// Lock-free on every target, so issuing an id never blocks.
std::atomic<uint64_t> sNextId{1};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "64-bit atomics must be lock-free");

}  // namespace

uint64_t EffectMap::makeUniqueId() {
    return sNextId.fetch_add(1, std::memory_order_seq_cst);
}

uint64_t EffectMap::add(effect_interface_s** handle) {
    const EffectEntry entry{makeUniqueId(), handle};
    ScopedLock<StdMutex> hold(mMutex);
    // A failed insertion (memory exhausted) is not reported: the id is still
    // the caller's, and get() of it gives null.
    mEntries.add(entry);
    return entry.key;
}

// Flattened: the whole search inlines here, where the entry type is known.
__attribute__((flatten)) effect_interface_s** EffectMap::get(const uint64_t& id) {
    ScopedLock<StdMutex> hold(mMutex);
    EffectEntry probe{};
    probe.key = id;
    const ptrdiff_t index = mEntries.indexOf(probe);
    return index >= 0 ? mEntries[static_cast<size_t>(index)].value : nullptr;
}

void EffectMap::remove(effect_interface_s** handle) {
    ScopedLock<StdMutex> hold(mMutex);
    const EffectEntry* const entries = mEntries.array();
    const size_t count = mEntries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].value == handle) {
            mEntries.removeItemsAt(i, 1);
            return;
        }
    }
}

}  // namespace tavrel
