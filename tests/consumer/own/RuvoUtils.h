// SPDX-License-Identifier: Apache-2.0
// The consumer's own header that shares a name with one of the library's 2.x
// include names (see EffectMap.h beside it).
#ifndef RUVOUTILS_H
#define RUVOUTILS_H

namespace app {
constexpr int ruvoUtilsOwn = 3;
}  // namespace app

#endif
