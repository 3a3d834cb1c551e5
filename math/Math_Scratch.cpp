/*
 * Owns the two boxes that Detail::ScratchBoxes returns. They are created once and stay reachable
 * until ShutdownScratch; the pointer is null before and after.
 */
#include "Math_Scratch.h"

#include "Core_Memory.h"
#include "Math_BoundingBox.h"

namespace Math
{

namespace
{
    BoundingBox* g_ScratchBoxes = nullptr;
}

void InitializeScratch()
{
    // A second call keeps the existing pair rather than allocating another.
    if (!g_ScratchBoxes)
        g_ScratchBoxes = LUMORA_NEW BoundingBox[2];
}

void ShutdownScratch()
{
    delete[] g_ScratchBoxes;
    g_ScratchBoxes = nullptr;
}

BoundingBox* Detail::ScratchBoxes()
{
    return g_ScratchBoxes;
}

} // namespace Math
