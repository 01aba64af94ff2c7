/*
 * Ties the pthread mutex's lifetime to its wrapper object.
 */
#include "utils/Mutex.h"

namespace tavrel {

// No thread may still hold it: destroying a locked mutex is undefined.
Mutex::~Mutex() { pthread_mutex_destroy(&mMutex); }

}  // namespace tavrel
