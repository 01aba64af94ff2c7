// SPDX-License-Identifier: Apache-2.0
// The consumer's own header that shares a name with one of the library's 2.x
// include names. main.cpp includes it as <EffectMap.h> and uses what it
// declares, so the build fails if that name reaches the library instead.
#ifndef EFFECTMAP_H
#define EFFECTMAP_H

namespace app {
// The consumer's own effect table: unrelated to the library's registry.
struct EffectMap {
    int effects = 2;
};
}  // namespace app

#endif
