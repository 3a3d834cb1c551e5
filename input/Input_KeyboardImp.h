#pragma once
// The keyboard device's implementation: one record per virtual-key code.

#include "Input_Keyboard.h"

namespace Input
{
class KeyboardImp : public Keyboard
{
public:
    enum Mode : int32_t
    {
        LocalMode = 0,   // polls the platform
        NetworkMode = 1, // fed through SetState
    };

    static const int32_t WaitForReleaseLimit = 120; // updates

    explicit KeyboardImp(int32_t mode);
    ~KeyboardImp() override;

    void PushToScript(lua_State* state) override; // metatable "KeyboardImp"

    void Update() override;
    bool IsPressed(int32_t key) const override;
    bool IsTriggered(int32_t key) const override;
    bool IsDown(int32_t key) const override;
    bool IsUp(int32_t key) const override;
    bool AnyKey() const override;
    bool GetPressed(int32_t& key) const override;
    bool GetTriggered(int32_t& key) const override;
    char GetKeyAsChar(int32_t key) const override;
    void Reset() override;
    void ClearWaitForRelease() override;
    void SetState(const void* data, uint32_t size) override;
    void GetState(const void*& data, uint32_t& size) const override;
    bool GetChanges(KeyCodeVector& keys, KeyRecordVector& records) const override;
    void ApplyChanges(const KeyCodeVector& keys, const KeyRecordVector& records) override;
    void SetSkipKey(int32_t key) override { m_SkipKey = key; }
    int32_t GetSkipKey() const override { return m_SkipKey; }

    // The record of a virtual-key code (0..255).
    const KeyRecord& GetRecord(uint8_t virtualKey) const { return m_Keys[virtualKey]; }
    bool IsWaitingForRelease() const { return m_WaitForRelease != 0; }

private:
    // The record of an engine key code, or null outside 0..195.
    const KeyRecord* FindRecord(int32_t key) const;
    // The lowest engine code from 6 up whose record has the flag set.
    bool FindFirstKey(uint8_t KeyRecord::*flag, int32_t& key) const;

    KeyRecord m_Keys[256];
    int32_t m_Mode;
    KeyCodeVector m_ChangedKeys;
    KeyRecordVector m_ChangedRecords;
    int32_t m_SkipKey;
    int32_t m_WaitCounter;
    uint8_t m_WaitForRelease;
};
} // namespace Input
