#pragma once

namespace Engine
{
// Keeps the memory a frame works in across frames. Every frame the
// graphics driver frees its working memory and takes it again; with the
// C library's defaults the freed top of the heap goes back to the system
// at once (and large blocks are mapped and unmapped one by one), so the
// next frame faults the same pages in again, one by one. The program
// entry calls this before anything else allocates: freed memory then
// stays in the process, where the next frame finds it.
void KeepHeapAcrossFrames();
} // namespace Engine
