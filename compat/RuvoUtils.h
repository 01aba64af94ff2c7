// SPDX-License-Identifier: Apache-2.0
// The 2.x name of <tavrel/audio/RuvoUtils.h>, which new code includes instead.
// Consumers search this folder after every other, so a header of their own
// with this name always wins over it.
#pragma once

#include <tavrel/audio/RuvoUtils.h>
