/*
 * Keeps one record for each of the 256 virtual-key codes, either from platform polls (local mode)
 * or from payloads sent by a remote player (network mode). Update polls the platform, updates each
 * record through UpdateKeyRecord and lists the records that changed, which GetChanges copies out
 * and ApplyChanges writes back for replays. GetState and SetState move the records as 12-byte
 * KeyStateEntry runs. Queries take engine key codes and map them to records through ToVirtualKey
 * or KeyTable. After construction or Reset, polling is held off until every key is up or a wait
 * limit runs out.
 */
#include "Input_KeyboardImp.h"

#include "Input_KeyTable.h"
#include "PAL_InputState.h"

#include <algorithm>
#include <cstring>

namespace Input
{
namespace
{
// A plain pointer: CreateKeyboard sets it and the destructor clears it, so a second local keyboard
// replaces the first one here.
Keyboard* g_Keyboard = nullptr;

// GetState's buffer, shared by every keyboard: room for all 256 keys.
uint8_t g_StateBuffer[256 * KeyStateEntry::Size];

bool IsDownByte(uint8_t value)
{
    return (value & PAL::KeyDownBit) != 0;
}

bool HasAnyByte(const KeyRecord& record)
{
    // GetState sends a key only when one of its five bytes is non-zero, so all-zero records add
    // nothing to the payload.
    return record.held || record.triggered || record.latched || record.downEvent || record.released;
}

// Characters of the shifted digit row, digits 0 to 9.
const char ShiftedDigits[10] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};

// Punctuation keys, engine codes 155 to 165: without and with Shift.
const char Punctuation[11][2] = {
    {';', ':'}, {'=', '+'}, {',', '<'}, {'-', '_'}, {'.', '>'}, {'/', '?'},
    {'`', '~'}, {'[', '{'}, {'\\', '|'}, {']', '}'}, {'\'', '"'},
};
} // namespace

// Writes byte by byte, so the payload is little-endian on any host: virtualKey 65 gives bytes 8 to
// 11 of 65, 0, 0, 0, and -1 gives four 255s, which Read turns back into -1.
void KeyStateEntry::Write(uint8_t* bytes) const
{
    bytes[0] = record.held;
    bytes[1] = record.triggered;
    bytes[2] = record.latched;
    bytes[3] = record.downEvent;
    bytes[4] = record.released;
    bytes[5] = bytes[6] = bytes[7] = 0;
    uint32_t value = static_cast<uint32_t>(virtualKey);
    bytes[8] = static_cast<uint8_t>(value);
    bytes[9] = static_cast<uint8_t>(value >> 8);
    bytes[10] = static_cast<uint8_t>(value >> 16);
    bytes[11] = static_cast<uint8_t>(value >> 24);
}

KeyStateEntry KeyStateEntry::Read(const uint8_t* bytes)
{
    KeyStateEntry entry;
    entry.record.held = bytes[0];
    entry.record.triggered = bytes[1];
    entry.record.latched = bytes[2];
    entry.record.downEvent = bytes[3];
    entry.record.released = bytes[4];
    entry.virtualKey = static_cast<int32_t>(static_cast<uint32_t>(bytes[8]) | (static_cast<uint32_t>(bytes[9]) << 8) |
                                            (static_cast<uint32_t>(bytes[10]) << 16) |
                                            (static_cast<uint32_t>(bytes[11]) << 24));
    return entry;
}

// A new keyboard starts out waiting, so keys held at creation are ignored until they go up or the
// wait times out in Update; the skip key defaults to Escape.
KeyboardImp::KeyboardImp(int32_t mode)
    : m_Mode(mode), m_SkipKey(Key_Escape), m_WaitCounter(0), m_WaitForRelease(1)
{
    std::memset(m_Keys, 0, sizeof(m_Keys));
}

KeyboardImp::~KeyboardImp()
{
    // The global slot holds no reference; do not leave it dangling.
    if (g_Keyboard == this)
        g_Keyboard = nullptr;
}

void KeyboardImp::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "KeyboardImp");
}

void KeyboardImp::Update()
{
    if (m_Mode != LocalMode)
        return;

    uint8_t state[256];
    PAL::GetInputSource().GetKeyboardState(state);

    // Each update counts while waiting. While the count is at most WaitForReleaseLimit (120), any
    // key down ends the update with records and lists untouched. On update 121 the wait ends even
    // if keys are still down.
    if (m_WaitForRelease)
    {
        ++m_WaitCounter;
        if (m_WaitCounter <= WaitForReleaseLimit)
        {
            for (int k = 0; k < 255; ++k)
                if (IsDownByte(state[k]))
                    return;
        }
        m_WaitForRelease = 0;
        m_WaitCounter = 0;
    }

    // The lists describe this update alone: a key is listed, with its record after the update,
    // only when UpdateKeyRecord returns true for it.
    m_ChangedKeys.clear();
    m_ChangedRecords.clear();
    // Code 255 is never polled.
    for (int k = 0; k < 255; ++k)
    {
        if (UpdateKeyRecord(m_Keys[k], IsDownByte(state[k])))
        {
            m_ChangedKeys.push_back(static_cast<uint8_t>(k));
            m_ChangedRecords.push_back(m_Keys[k]);
        }
    }
}

const KeyRecord* KeyboardImp::FindRecord(int32_t key) const
{
    // A negative result from ToVirtualKey means the engine code has no key, and each query below
    // then reads false.
    int32_t virtualKey = ToVirtualKey(key);
    return virtualKey < 0 ? nullptr : &m_Keys[virtualKey];
}

bool KeyboardImp::IsPressed(int32_t key) const
{
    const KeyRecord* record = FindRecord(key);
    return record && record->held;
}

bool KeyboardImp::IsTriggered(int32_t key) const
{
    const KeyRecord* record = FindRecord(key);
    return record && record->triggered;
}

bool KeyboardImp::IsDown(int32_t key) const
{
    const KeyRecord* record = FindRecord(key);
    return record && record->downEvent;
}

bool KeyboardImp::IsUp(int32_t key) const
{
    const KeyRecord* record = FindRecord(key);
    return record && record->released;
}

bool KeyboardImp::AnyKey() const
{
    // Runs over virtual-key indexes, not engine codes: indexes 0 to 5 never count, and 255, which
    // Update skips, counts when SetState or ApplyChanges set it.
    for (int k = 6; k < 256; ++k)
        if (m_Keys[k].held)
            return true;
    return false;
}

bool KeyboardImp::FindFirstKey(uint8_t KeyRecord::*flag, int32_t& key) const
{
    // Engine codes 0 to 5 (mouse buttons and cancel) are not keys here.
    for (int32_t code = 6; code < KeyCodeCount; ++code)
    {
        // Order follows engine codes mapped through KeyTable, so the lowest engine code wins even
        // when another held key has a lower virtual-key code.
        if (m_Keys[KeyTable[code]].*flag)
        {
            key = code;
            return true;
        }
    }
    return false;
}

bool KeyboardImp::GetPressed(int32_t& key) const
{
    return FindFirstKey(&KeyRecord::held, key);
}

bool KeyboardImp::GetTriggered(int32_t& key) const
{
    return FindFirstKey(&KeyRecord::triggered, key);
}

char KeyboardImp::GetKeyAsChar(int32_t key) const
{
    // Shift comes from this keyboard's records, while Caps Lock and Num Lock are read from the
    // platform in either mode.
    const bool shift = IsPressed(Key_LeftShift) || IsPressed(Key_RightShift);
    PAL::InputSource& source = PAL::GetInputSource();

    if (key == Key_Tab)
        return '\t';
    if (key == Key_Enter)
        return '\n';
    if (key == Key_Space)
        return ' ';
    if (key >= Key_0 && key <= Key_9)
        return shift ? ShiftedDigits[key - Key_0] : static_cast<char>('0' + (key - Key_0));
    if (key >= Key_A && key <= Key_Z)
    {
        // Caps Lock and Shift cancel out: with Caps Lock on and Shift held, Key_A gives 'a'.
        const bool upper = source.IsCapsLockOn() != shift;
        return static_cast<char>((upper ? 'A' : 'a') + (key - Key_A));
    }
    if (key >= Key_Numpad0 && key <= Key_Numpad9)
        return source.IsNumLockOn() ? static_cast<char>('0' + (key - Key_Numpad0)) : 0;
    switch (key)
    {
    case Key_Multiply: return '*';
    case Key_Add: return '+';
    case Key_Subtract: return '-';
    case Key_Divide: return '/';
    case Key_Decimal: return source.IsNumLockOn() ? '.' : 0;
    default: break;
    }
    if (key >= 155 && key <= 165)
        return Punctuation[key - 155][shift ? 1 : 0];
    return 0;
}

void KeyboardImp::Reset()
{
    std::memset(m_Keys, 0, sizeof(m_Keys));
    // Updates list nothing while waiting, so the last lists must not outlive
    // the reset (a replay would record keys the device no longer holds).
    m_ChangedKeys.clear();
    m_ChangedRecords.clear();
    m_WaitForRelease = 1;
}

void KeyboardImp::ClearWaitForRelease()
{
    // Ends a wait at once, so the next Update takes its poll as it is.
    m_WaitForRelease = 0;
    m_WaitCounter = 0;
}

void KeyboardImp::SetState(const void* data, uint32_t size)
{
    if (m_Mode != NetworkMode)
        return;
    // Reset comes first, so keys absent from the payload read as cleared and a null or empty
    // payload leaves every key clear.
    Reset();
    if (!data || size == 0)
        return;
    // Whole entries only; codes outside the records come from a peer and are
    // skipped.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Trailing bytes short of a whole entry are dropped: 30 bytes give 2 entries. When two entries
    // name the same code, the later one wins.
    const uint32_t count = size / KeyStateEntry::Size;
    for (uint32_t i = 0; i < count; ++i)
    {
        KeyStateEntry entry = KeyStateEntry::Read(bytes + i * KeyStateEntry::Size);
        if (entry.virtualKey >= 0 && entry.virtualKey < 256)
            m_Keys[entry.virtualKey] = entry.record;
    }
}

void KeyboardImp::GetState(const void*& data, uint32_t& size) const
{
    data = nullptr;
    size = 0;
    if (m_Mode != LocalMode)
        return;
    uint32_t count = 0;
    // Entries come out in ascending virtual-key order, packed from the start of the buffer.
    for (int k = 0; k < 256; ++k)
    {
        if (!HasAnyByte(m_Keys[k]))
            continue;
        KeyStateEntry entry;
        entry.record = m_Keys[k];
        entry.virtualKey = k;
        entry.Write(g_StateBuffer + count * KeyStateEntry::Size);
        ++count;
    }
    if (count > 0)
    {
        data = g_StateBuffer;
        size = count * KeyStateEntry::Size;
    }
}

bool KeyboardImp::GetChanges(KeyCodeVector& keys, KeyRecordVector& records) const
{
    if (m_ChangedKeys.empty())
        return false;
    keys = m_ChangedKeys;
    records = m_ChangedRecords;
    return true;
}

void KeyboardImp::ApplyChanges(const KeyCodeVector& keys, const KeyRecordVector& records)
{
    std::memset(m_Keys, 0, sizeof(m_Keys));
    // Lists from a replay file may disagree in length: use the pairs both
    // hold.
    const std::size_t count = std::min(keys.size(), records.size());
    for (std::size_t i = 0; i < count; ++i)
        m_Keys[keys[i]] = records[i];
}

Core::SmartPointer<Keyboard> CreateKeyboard()
{
    KeyboardImp* keyboard = LUMORA_NEW KeyboardImp(KeyboardImp::LocalMode);
    g_Keyboard = keyboard;
    return Core::SmartPointer<Keyboard>(keyboard);
}

Core::SmartPointer<Keyboard> CreateNetworkKeyboard()
{
    return Core::SmartPointer<Keyboard>(LUMORA_NEW KeyboardImp(KeyboardImp::NetworkMode));
}

Keyboard* GetKeyboard()
{
    return g_Keyboard;
}
} // namespace Input
