// SPDX-License-Identifier: Apache-2.0
#include "utils/Mutex.h"

namespace tavrel {

Mutex::~Mutex() { pthread_mutex_destroy(&mMutex); }

}  // namespace tavrel
