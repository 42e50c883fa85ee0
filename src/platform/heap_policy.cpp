/*
 * Fixes two malloc thresholds under glibc, and does nothing elsewhere.
 */
#include "platform/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace crv {

void UseHeapPolicy() {
#if defined(__GLIBC__)
  // Setting either one also stops glibc adjusting them itself.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace crv
