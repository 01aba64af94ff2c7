// SPDX-License-Identifier: Apache-2.0
// The process-wide registry that names effect handles by 64-bit ids.
//
// A caller registers a handle with
// `Singleton<EffectMap>::getInstance().add(handle)` and receives an id that is
// unique within the process and never reused; `get(id)` turns the id back into
// the handle, and `remove(handle)` forgets it. Handles are stored and compared
// by pointer value but never followed, released or validated; a null handle
// is stored like any other. Nothing is reported: an unknown id gives null, an
// unknown handle is ignored.
//
// Every operation may run on any thread. Ids come from one lock-free atomic
// counter per loaded library, before any lock is taken; the map's own mutex
// is held only around the one container operation of each call.
#pragma once

#include <cstdint>

#include "../../../utils/Export.h"
#include "../../../utils/Layout.h"
#include "../../../utils/Mutex.h"
#include "../../../utils/Singleton.h"
#include "../../../utils/SortedVector.h"
#include "../../../utils/ThreadAnnotations.h"

// An effect's interface, opaque here: the registry only keeps pointers to
// pointers to it. Visible, like the entry pair, so that the instantiations
// over them can be exported.
struct TAVREL_EXPORT effect_interface_s;

namespace tavrel {

// One registered handle under its id; the entries sort by id.
using EffectEntry = key_value_pair_t<uint64_t, effect_interface_s**>;
TAVREL_LAYOUT_SIZE (EffectEntry, 16, 8);
TAVREL_LAYOUT_FIELD(EffectEntry,  0,             8, key);
TAVREL_LAYOUT_FIELD(EffectEntry,  8, sizeof(void*), value);

// Built into the library once, for every user of this header.
extern template class SortedVector<EffectEntry>;

class TAVREL_EXPORT EffectMap : public Singleton<EffectMap> {
  public:
    // Never issued, so get(INVALID_ID) is always null. Nothing tests for it.
    static const uint64_t INVALID_ID = 0;

    // Issues the next id and stores `handle` under it. The id is returned
    // even if the entry could not be stored for lack of memory; get() of it
    // then gives null.
    uint64_t add(effect_interface_s** handle) TAVREL_EXCLUDES(mMutex);
    // The handle stored under `id`, or null if there is none (never issued,
    // removed, or `INVALID_ID`). `id` is read once the lock is held.
    effect_interface_s** get(const uint64_t& id) TAVREL_EXCLUDES(mMutex);
    // Drops the lowest-id entry holding `handle` (compared by pointer value);
    // without one, nothing changes. A scan from the lowest id.
    void remove(effect_interface_s** handle) TAVREL_EXCLUDES(mMutex);
    // Issues the next id without storing anything, leaving a gap in the ids
    // that add() returns. Ids start at 1 and increase by one per call (of
    // this or add) in the whole process, across all maps.
    static uint64_t makeUniqueId();

  protected:
    // The process-wide map is created by Singleton<EffectMap> alone and never
    // destroyed. A subclass may create maps of its own (benchmarks do); they
    // share the process-wide id counter, so ids stay unique across maps.
    EffectMap() = default;
    ~EffectMap() = default;

  private:
    friend class Singleton<EffectMap>;
    friend struct detail::debugger_layout;

    StdMutex mMutex;
    SortedVector<EffectEntry> mEntries TAVREL_GUARDED_BY(mMutex);
};

// Defined once, in the library.
template <>
Mutex Singleton<EffectMap>::sLock;
template <>
EffectMap* Singleton<EffectMap>::sInstance;
extern template class Singleton<EffectMap>;

}  // namespace tavrel
