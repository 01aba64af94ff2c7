// SPDX-License-Identifier: Apache-2.0
// What the registry's benchmarks measure it against: the same job done with
// the standard containers, and with the fairest containers outside the
// standard (a sorted vector like the registry's own, and an open-addressing
// hash map), each under one std::mutex, ids issued under that mutex and
// removal by handle a scan from the lowest id, as a user would write it.
// Also a map of the registry's own that any benchmark may create.
#pragma once

#include <tavrel/audio/EffectMap.h>
#include <absl/container/flat_hash_map.h>
#include <boost/container/flat_map.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

namespace tavrel::bench {

using Handle = effect_interface_s**;

// A map of its own, so that a row starts from the size it names. Its ids
// come from the process-wide counter like the process-wide map's.
class LocalMap : public EffectMap {
  public:
    LocalMap() = default;
    ~LocalMap() = default;
};

template <typename Map>
class LockedMap {
  public:
    uint64_t add(Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        const uint64_t id = mNext++;
        mMap.emplace(id, handle);
        return id;
    }
    // Stores `handle` under an id issued elsewhere (mirroring a LocalMap).
    void insert(uint64_t id, Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        mMap.emplace(id, handle);
        mNext = std::max(mNext, id + 1);
    }
    Handle get(uint64_t id) {
        std::lock_guard<std::mutex> hold(mMutex);
        const auto it = mMap.find(id);
        return it == mMap.end() ? nullptr : it->second;
    }
    void remove(Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        for (auto it = mMap.begin(); it != mMap.end(); ++it) {
            if (it->second == handle) {
                mMap.erase(it);
                return;
            }
        }
    }

  private:
    std::mutex mMutex;
    Map mMap;
    uint64_t mNext = 1;
};

using Peer = LockedMap<std::map<uint64_t, Handle>>;
using HashPeer = LockedMap<std::unordered_map<uint64_t, Handle>>;
using FlatPeer = LockedMap<boost::container::flat_map<uint64_t, Handle>>;
using AbslPeer = LockedMap<absl::flat_hash_map<uint64_t, Handle>>;

}  // namespace tavrel::bench
