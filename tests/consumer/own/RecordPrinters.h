// SPDX-License-Identifier: Apache-2.0
// The consumer's own header that shares a name with one of the library's 2.x
// include names (see EffectMap.h beside it).
#ifndef RECORDPRINTERS_H
#define RECORDPRINTERS_H

namespace app {
constexpr int recordPrintersOwn = 5;
}  // namespace app

#endif
