#pragma once

namespace quolmir {

// Tunes the C allocator for a batch of pictures: each picture allocates and frees buffers of tens of
// megabytes. By default glibc hands those back to the system and maps them afresh for the next picture
// (every page faulted in and zeroed again) and spreads the worker threads over many arenas. Keeping freed
// memory for reuse in one arena makes a batch faster and lowers its peak memory: what one worker frees, the
// other reuses (with an arena each, two large pictures at once left both arenas holding room for two). The
// buffers are few and large, so the workers hardly ever wait for each other's allocations. Call once, first
// thing in main.
void TuneAllocatorForBatches();

} // namespace quolmir
