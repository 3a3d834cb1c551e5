#include "Engine_FrameMemory.h"

#include <malloc.h>

void Engine::KeepHeapAcrossFrames()
{
    // The top of the heap is handed back only once more than this is free
    // there, and each growth takes this much more than asked, so that a
    // frame's churn neither shrinks nor grows the heap.
    const int trimThreshold = 256 * 1024 * 1024;
    const int topPad = 16 * 1024 * 1024;
    // Blocks below this come from the heap (and stay there when freed)
    // instead of being mapped and unmapped on their own: decoded images and
    // the driver's copies of them included. Setting it also stops the C
    // library from moving both limits by itself.
    const int mapThreshold = 256 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
    mallopt(M_TOP_PAD, topPad);
    mallopt(M_MMAP_THRESHOLD, mapThreshold);
}
