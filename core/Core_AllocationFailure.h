#pragma once

// A test seam for allocation failures: the engine object allocation
// (LUMORA_NEW of a Core::Base) that comes after the next `count` ones throws
// Core::BadAllocation, once, as a heap that refuses the request would make
// it. A negative count turns it off.

namespace Core
{
void FailObjectAllocationAfter(int count);
// Throws when the seam says so; called by every engine object allocation.
void ThrowInjectedObjectAllocationFailure();
} // namespace Core
