#pragma once
// The state of one key or mouse button, shared by the keyboard and the mouse,
// and the per-update edge logic both devices run on it.

#include "Core_Memory.h"

#include <cstdint>
#include <vector>

namespace Input
{
// Five bytes, each 0 or 1.
struct KeyRecord
{
    uint8_t held;      // the key is down now
    uint8_t triggered; // the key went down in the last update
    uint8_t latched;   // the key was down at the last update (edge detection)
    uint8_t downEvent; // set and cleared together with triggered
    uint8_t released;  // the key went up in the last update
};
static_assert(sizeof(KeyRecord) == 5, "a key record is five bytes");

// Change lists of one update: key codes (virtual-key codes for the keyboard,
// button numbers for the mouse) and the matching records.
typedef std::vector<uint8_t, Core::PoolAllocator<uint8_t>> KeyCodeVector;
typedef std::vector<KeyRecord, Core::PoolAllocator<KeyRecord>> KeyRecordVector;

// One update of a record from whether the key is down now. Returns whether
// the key belongs in the update's change lists (held, or released in this
// update).
inline bool UpdateKeyRecord(KeyRecord& record, bool down)
{
    record.held = down ? 1 : 0;
    if (down)
    {
        if (record.latched)
        {
            record.triggered = 0;
            record.downEvent = 0;
        }
        else
        {
            record.triggered = 1;
            record.latched = 1;
            record.downEvent = 1;
        }
        // The release, if any, belonged to an earlier update.
        record.released = 0;
    }
    else
    {
        record.released = record.latched;
        record.triggered = 0;
        record.latched = 0;
        record.downEvent = 0;
    }
    return record.held || record.released;
}
} // namespace Input
