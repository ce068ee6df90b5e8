/*
 * Keeps freed memory for reuse: one arena, with no mapping or trimming of blocks under 256 MB.
 */
#include "program/allocator.h"

#include <malloc.h>

namespace quolmir {

void TuneAllocatorForBatches() {
    constexpr int kBigBlock = 256 * 1024 * 1024;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kBigBlock);
    mallopt(M_TRIM_THRESHOLD, kBigBlock);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

} // namespace quolmir
