#pragma once
// The math library's process-wide scratch storage (a pair of boxes used by
// BoundingBox::Merge). The program's main routine creates it at start-up and
// frees it at exit.

namespace Math
{
    class BoundingBox;

    void InitializeScratch();
    void ShutdownScratch();

    namespace Detail
    {
        // The two scratch boxes, or null outside InitializeScratch .. ShutdownScratch.
        BoundingBox* ScratchBoxes();
    }
}
