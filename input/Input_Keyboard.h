#pragma once
// The keyboard device: polled once per frame, queried by engine key code
// (Input_KeyTable.h) for keys held, newly pressed and released. The local
// keyboard reads the platform; network-fed keyboards take the state a remote
// player sends.

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Input_KeyRecord.h"

#include <cstdint>

namespace Input
{
// One entry of the keyboard state a remote keyboard sends (network message
// 14): the payload is a run of these, 12 bytes each, little-endian.
struct KeyStateEntry
{
    static const uint32_t Size = 12;

    KeyRecord record;    // bytes 0 to 4; bytes 5 to 7 are zero
    int32_t virtualKey;  // bytes 8 to 11

    void Write(uint8_t* bytes) const;
    static KeyStateEntry Read(const uint8_t* bytes);
};

class Keyboard : public Core::Object
{
public:
    // Polls the platform (local keyboard only).
    virtual void Update() = 0;
    // Held, triggered, downEvent and released byte of an engine key code;
    // false for codes outside 0..195.
    virtual bool IsPressed(int32_t key) const = 0;
    virtual bool IsTriggered(int32_t key) const = 0;
    virtual bool IsDown(int32_t key) const = 0;
    virtual bool IsUp(int32_t key) const = 0;
    // Any key held, mouse buttons left, right, cancel and middle aside.
    virtual bool AnyKey() const = 0;
    // The lowest held (triggered) engine code from 6 up; false, out
    // untouched, when none.
    virtual bool GetPressed(int32_t& key) const = 0;
    virtual bool GetTriggered(int32_t& key) const = 0;
    // The character the key types on a US layout, 0 for none.
    virtual char GetKeyAsChar(int32_t key) const = 0;
    // Clears every key and ignores input until all keys are up.
    virtual void Reset() = 0;
    virtual void ClearWaitForRelease() = 0;
    // Network-fed keyboard: replaces the state with a run of KeyStateEntry.
    virtual void SetState(const void* data, uint32_t size) = 0;
    // Local keyboard: the entries of every key with any byte set, in a buffer
    // shared by all keyboards and valid until the next GetState. Null and 0
    // when there is none, and always for a network-fed keyboard.
    virtual void GetState(const void*& data, uint32_t& size) const = 0;
    // The virtual-key codes and records the last update listed; false (outs
    // untouched) when it listed none.
    virtual bool GetChanges(KeyCodeVector& keys, KeyRecordVector& records) const = 0;
    // Clears every key, then writes each record to its virtual-key code.
    virtual void ApplyChanges(const KeyCodeVector& keys, const KeyRecordVector& records) = 0;
    // The engine key code that ends a replay's playback.
    virtual void SetSkipKey(int32_t key) = 0;
    virtual int32_t GetSkipKey() const = 0;
};

// Makes the local keyboard and publishes it for GetKeyboard (which holds no
// reference of its own).
Core::SmartPointer<Keyboard> CreateKeyboard();
// Makes a keyboard fed by the network; nothing global changes.
Core::SmartPointer<Keyboard> CreateNetworkKeyboard();
// The local keyboard, or null.
Keyboard* GetKeyboard();
} // namespace Input
