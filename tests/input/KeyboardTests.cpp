/*
 * Checks KeyboardImp against FakeInputSource, whose key, lock and cursor fields each test sets
 * directly through the ScopedFakeSource its fixture holds. A local keyboard polls the fake on each
 * Update. It reports nothing until an update finds no key down, and after that its five-byte
 * records can be read through GetRecord, the engine-code queries and GetChanges. A network
 * keyboard never polls and takes its records only from SetState bytes or ApplyChanges lists.
 * Records are compared as five-character strings from RecordBytes. The last two tests pin the
 * table that maps engine codes to virtual keys.
 */
#include "FakeInputSource.h"
#include "Input_KeyTable.h"
#include "Input_KeyboardImp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Input::KeyboardImp;
using Input::KeyRecord;
using InputTest::ScopedFakeSource;
using InputTest::RecordBytes;

// Each test gets its own fake source and at most one heap keyboard from Local, which TearDown
// deletes; when Local was never called the pointer stays nullptr and the delete does nothing.
class KeyboardTest : public ::testing::Test
{
protected:
    // A local keyboard past its initial wait (no key down at the first
    // update).
    KeyboardImp& Local()
    {
        m_Keyboard = LUMORA_NEW KeyboardImp(KeyboardImp::LocalMode);
        m_Keyboard->Update();
        return *m_Keyboard;
    }
    void TearDown() override { delete m_Keyboard; }

    ScopedFakeSource m_Fake;
    // m_Source binds into m_Fake, so it must stay declared after m_Fake: members are initialized
    // in declaration order.
    InputTest::FakeInputSource& m_Source = m_Fake.source;
    KeyboardImp* m_Keyboard = nullptr;
};

// One update of a key (A, virtual key 0x41): the injected state and what the
// record and the change lists show after it.
struct Step
{
    // The level SetKey gives virtual key 0x41 just before this step's single update.
    bool down;
    const char* record; // held, triggered, latched, downEvent, released
    // Whether GetChanges returns true for the step; when it does, the lists must hold exactly A
    // with the same record as GetRecord.
    bool listed;
};

struct EdgeCase
{
    // Used as the gtest parameter name, so it must be a valid identifier and unique within the
    // suite.
    const char* name;
    std::vector<Step> steps;
};

class KeyboardEdgeTest : public KeyboardTest, public ::testing::WithParamInterface<EdgeCase>
{
};

// Each step sets A, runs one update, then checks the record by virtual key, the change lists and
// the four engine-code queries, so all three views of a key must agree after every update.
TEST_P(KeyboardEdgeTest, UpdatesFollowTheKey)
{
    KeyboardImp& keyboard = Local();
    int n = 0;
    for (const Step& step : GetParam().steps)
    {
        ++n;
        m_Source.SetKey(0x41, step.down);
        keyboard.Update();
        // String positions follow the field order given in Step: held, triggered, latched,
        // downEvent, released.
        EXPECT_EQ(step.record, RecordBytes(keyboard.GetRecord(0x41))) << "update " << n;
        Input::KeyCodeVector keys;
        Input::KeyRecordVector records;
        bool changed = keyboard.GetChanges(keys, records);
        EXPECT_EQ(step.listed, changed) << "update " << n;
        if (step.listed)
        {
            ASSERT_EQ(1u, keys.size()) << "update " << n;
            EXPECT_EQ(0x41, keys[0]);
            EXPECT_EQ(step.record, RecordBytes(records[0])) << "update " << n;
        }
        // The engine-code view of the same record (A is 53).
        EXPECT_EQ(step.record[0] == '1', keyboard.IsPressed(Input::Key_A));
        // Position 2 (latched) has no engine-code query; positions 0, 1, 3 and 4 map to IsPressed,
        // IsTriggered, IsDown and IsUp.
        EXPECT_EQ(step.record[1] == '1', keyboard.IsTriggered(Input::Key_A));
        EXPECT_EQ(step.record[3] == '1', keyboard.IsDown(Input::Key_A));
        EXPECT_EQ(step.record[4] == '1', keyboard.IsUp(Input::Key_A));
    }
}

// HeldThreeUpdates traced: the first down update gives "11110"; later held updates keep only held
// and latched, "10100", but are still listed; the release gives "00001"; the next idle update
// empties the record and GetChanges returns false.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyboardEdgeTest,
    ::testing::Values(EdgeCase{"HeldThreeUpdates",
                               {{true, "11110", true},
                                {true, "10100", true},
                                {true, "10100", true},
                                {false, "00001", true},
                                {false, "00000", false}}},
                      // Released in one update, down again in the next: the
                      // release is not reported a second time.
                      EdgeCase{"PressedAgainRightAfterRelease",
                               {{true, "11110", true}, {false, "00001", true}, {true, "11110", true}}},
                      EdgeCase{"NeverDown", {{false, "00000", false}, {false, "00000", false}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// Both SetKey calls come before the single poll, so Update sees only the final up level and a tap
// shorter than one update leaves no record at all.
TEST_F(KeyboardTest, PressAndReleaseBetweenUpdatesIsNeverSeen)
{
    KeyboardImp& keyboard = Local();
    m_Source.SetKey(0x41, true);
    m_Source.SetKey(0x41, false);
    keyboard.Update();
    EXPECT_EQ("00000", RecordBytes(keyboard.GetRecord(0x41)));
    Input::KeyCodeVector keys;
    Input::KeyRecordVector records;
    EXPECT_FALSE(keyboard.GetChanges(keys, records));
}

// With A down from construction, no update is ever idle; the wait gives up after 120 updates, and
// the 121st reports A as a fresh press, both pressed and triggered, and clears the wait.
TEST_F(KeyboardTest, KeyHeldSinceConstructionWaits120Updates)
{
    m_Source.SetKey(0x41, true);
    KeyboardImp keyboard(KeyboardImp::LocalMode);
    for (int i = 1; i <= 120; ++i)
    {
        keyboard.Update();
        ASSERT_FALSE(keyboard.IsPressed(Input::Key_A)) << "update " << i;
        Input::KeyCodeVector keys;
        Input::KeyRecordVector records;
        ASSERT_FALSE(keyboard.GetChanges(keys, records)) << "update " << i;
    }
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsPressed(Input::Key_A));
    EXPECT_TRUE(keyboard.IsTriggered(Input::Key_A));
    EXPECT_FALSE(keyboard.IsWaitingForRelease());
}

TEST_F(KeyboardTest, WaitEndsAtTheFirstUpdateWithNoKeyDownAndResetStartsItAgain)
{
    KeyboardImp& keyboard = Local();
    m_Source.SetKey(0x41, true);
    keyboard.Update();
    ASSERT_TRUE(keyboard.IsPressed(Input::Key_A));

    // Reset empties the records and change lists and restarts the wait, so A, still physically
    // down, stays ignored until an update sees no key down.
    keyboard.Reset();
    EXPECT_TRUE(keyboard.IsWaitingForRelease());
    EXPECT_FALSE(keyboard.IsPressed(Input::Key_A));
    keyboard.Update(); // A still down: nothing
    EXPECT_FALSE(keyboard.IsPressed(Input::Key_A));
    Input::KeyCodeVector keys;
    Input::KeyRecordVector records;
    EXPECT_FALSE(keyboard.GetChanges(keys, records)) << "the lists from before the reset are gone";
    m_Source.SetKey(0x41, false);
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsWaitingForRelease());
    // With the wait over, pressing A again counts as a new press.
    m_Source.SetKey(0x41, true);
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::Key_A));

    // ClearWaitForRelease ends the wait at once; since Reset emptied A's record, the still-held A
    // is triggered again on the very next update.
    keyboard.Reset();
    keyboard.ClearWaitForRelease();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::Key_A));
}

// Virtual key 0xFF is outside the poll, so holding it neither blocks the wait nor gets a record.
TEST_F(KeyboardTest, KeyCode255IsNeverPolled)
{
    m_Source.SetKey(0xFF, true);
    KeyboardImp& keyboard = Local(); // a down 255 does not hold up the wait
    EXPECT_FALSE(keyboard.IsWaitingForRelease());
    EXPECT_EQ("00000", RecordBytes(keyboard.GetRecord(0xFF)));
}

// GetPressed and GetTriggered return the lowest matching engine code from 6 up: with Shift (0x10),
// left Shift (0xA0) and A down, code 10, mapped to 0x10, wins. AnyKey instead checks virtual-key
// records from 6, so 0x06 counts there and 0x01 does not, while GetPressed, whose codes 0 to 5 map
// to 0x01 to 0x06, reaches neither.
TEST_F(KeyboardTest, GetPressedScansEngineCodesFrom6AndAnyKeyRecordsFrom6)
{
    KeyboardImp& keyboard = Local();
    int32_t key = -1;

    m_Source.SetKey(0x10, true); // Shift, as the platform reports it
    m_Source.SetKey(0xA0, true); // left Shift
    m_Source.SetKey(0x41, true); // A
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetPressed(key));
    EXPECT_EQ(10, key);
    ASSERT_TRUE(keyboard.GetTriggered(key));
    EXPECT_EQ(10, key);
    EXPECT_TRUE(keyboard.AnyKey());

    m_Source.ReleaseAll();
    m_Source.SetKey(0x01, true); // left mouse button only
    keyboard.Update();
    key = -1;
    EXPECT_FALSE(keyboard.GetPressed(key));
    // GetPressed leaves its out parameter untouched when nothing matches.
    EXPECT_EQ(-1, key);
    EXPECT_FALSE(keyboard.GetTriggered(key));
    EXPECT_FALSE(keyboard.AnyKey());

    m_Source.ReleaseAll();
    m_Source.SetKey(0x06, true); // X2 mouse button only
    keyboard.Update();
    EXPECT_TRUE(keyboard.AnyKey());
    EXPECT_FALSE(keyboard.GetPressed(key));
}

TEST_F(KeyboardTest, IdleUpdateListsNothingAndHasNoState)
{
    KeyboardImp& keyboard = Local();
    keyboard.Update();
    // The list starts with one element to show that GetChanges leaves its outs as they were when
    // it returns false.
    Input::KeyCodeVector keys(1, 7);
    Input::KeyRecordVector records;
    EXPECT_FALSE(keyboard.GetChanges(keys, records));
    EXPECT_EQ(1u, keys.size()); // outs untouched
    const void* data = &keys;
    uint32_t size = 99;
    // With no record set, GetState overwrites the caller's values with nullptr and 0 instead of
    // keeping them.
    keyboard.GetState(data, size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);
}

// An engine code, the Shift, Caps Lock and Num Lock levels fed to the fake, and the expected
// character code, 0 where the key gives no character.
struct CharCase
{
    int32_t key;
    bool shift;
    bool caps;
    bool num;
    int expected;
};

class KeyAsCharTest : public KeyboardTest, public ::testing::WithParamInterface<CharCase>
{
};

TEST_P(KeyAsCharTest, TypesTheUSLayoutCharacter)
{
    const CharCase& c = GetParam();
    KeyboardImp& keyboard = Local();
    // Only right Shift is ever set, so these cases also show that right Shift alone counts as
    // shifted.
    m_Source.SetKey(0xA1, c.shift); // right Shift
    m_Source.capsLock = c.caps;
    m_Source.numLock = c.num;
    keyboard.Update();
    EXPECT_EQ(c.expected, keyboard.GetKeyAsChar(c.key))
        << "key " << c.key << " shift " << c.shift << " caps " << c.caps << " num " << c.num;
}

// For engine code 53 (A) the codes are ASCII: 97 'a' plain, 65 'A' with Shift or Caps Lock, and 97
// again with both, so Caps Lock inverts Shift for letters. Code 84 gives 0 without Num Lock and 49
// with it, and codes outside the table (-1, 500) give 0.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyAsCharTest,
    ::testing::Values(CharCase{53, false, false, false, 97}, CharCase{53, true, false, false, 65},
                      CharCase{53, false, true, false, 65}, CharCase{53, true, true, false, 97},
                      CharCase{78, false, false, false, 122}, CharCase{84, false, false, false, 0},
                      CharCase{84, false, false, true, 49}, CharCase{83, true, false, true, 48},
                      CharCase{43, false, false, false, 48}, CharCase{43, true, false, false, 41},
                      CharCase{44, true, false, false, 33}, CharCase{45, true, false, false, 64},
                      CharCase{49, true, false, false, 94}, CharCase{52, true, false, false, 40},
                      CharCase{155, false, false, false, 59}, CharCase{155, true, false, false, 58},
                      CharCase{165, false, false, false, 39}, CharCase{165, true, false, false, 34},
                      CharCase{161, true, false, false, 126}, CharCase{163, false, false, false, 92},
                      CharCase{95, false, false, true, 0}, CharCase{97, false, false, true, 46},
                      CharCase{97, false, false, false, 0}, CharCase{93, false, false, false, 42},
                      CharCase{98, true, false, false, 47}, CharCase{7, true, false, false, 9},
                      CharCase{9, false, false, false, 10}, CharCase{27, false, false, false, 32},
                      CharCase{22, false, false, false, 0}, CharCase{-1, false, false, false, 0},
                      CharCase{500, false, false, false, 0}));

TEST_F(KeyboardTest, LocalStateTravelsToANetworkKeyboard)
{
    KeyboardImp& keyboard = Local();
    m_Source.SetKey(0x41, true);
    m_Source.SetKey(0x20, true);
    keyboard.Update();
    m_Source.SetKey(0x20, false);
    // Space now holds only the released flag and A is held and latched, so both have non-empty
    // records and GetState writes two 12-byte entries, 24 bytes.
    keyboard.Update(); // A held, Space just released

    const void* data = nullptr;
    uint32_t size = 0;
    keyboard.GetState(data, size);
    ASSERT_EQ(24u, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Ascending virtual-key order: Space (0x20) first, then A (0x41).
    const uint8_t space[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0x20, 0, 0, 0};
    const uint8_t a[12] = {1, 0, 1, 0, 0, 0, 0, 0, 0x41, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes, space, 12));
    EXPECT_EQ(0, std::memcmp(bytes + 12, a, 12));

    // The network keyboard takes the bytes as they are, with no update: A comes back pressed and
    // Space as just released.
    KeyboardImp remote(KeyboardImp::NetworkMode);
    remote.SetState(data, size);
    EXPECT_TRUE(remote.IsPressed(Input::Key_A));
    EXPECT_TRUE(remote.IsUp(Input::Key_Space));
    EXPECT_FALSE(remote.IsPressed(Input::Key_Space));

    // A network keyboard has no state to send and ignores updates.
    remote.GetState(data, size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);
    m_Source.SetKey(0x42, true);
    remote.Update();
    // 0x42 is down on the fake, yet the network keyboard never polls, so B stays up.
    EXPECT_FALSE(remote.IsPressed(Input::Key_A + 1));

    // An empty payload clears every record.
    remote.SetState(nullptr, 0);
    EXPECT_FALSE(remote.IsPressed(Input::Key_A));
}

TEST_F(KeyboardTest, SetStateSkipsOutOfRangeCodesAndTrailingBytes)
{
    KeyboardImp remote(KeyboardImp::NetworkMode);
    uint8_t payload[30] = {};
    Input::KeyStateEntry entry;
    entry.record = {1, 1, 1, 1, 0};
    entry.virtualKey = 300;
    // Write puts one 12-byte entry at the given address; the 30-byte payload holds two whole
    // entries and six trailing bytes that SetState ignores.
    entry.Write(payload);
    entry.virtualKey = -1;
    entry.Write(payload + 12);
    std::memset(payload + 24, 0xFF, 6); // part of a third entry
    remote.SetState(payload, sizeof(payload));
    // Virtual keys 300 and -1 fall outside the 256 records and are skipped, so every record stays
    // empty.
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ("00000", RecordBytes(remote.GetRecord(uint8_t(k)))) << k;

    // Once the second entry names 0x41, the same payload sets A, so an out-of-range first entry
    // does not stop the parse.
    entry.virtualKey = 0x41;
    entry.Write(payload + 12);
    remote.SetState(payload, sizeof(payload));
    EXPECT_TRUE(remote.IsPressed(Input::Key_A));
}

// SetState on a local keyboard returns without clearing records or restarting the wait.
TEST_F(KeyboardTest, SetStateOnALocalKeyboardChangesNothing)
{
    KeyboardImp& keyboard = Local();
    m_Source.SetKey(0x41, true);
    keyboard.Update();
    keyboard.SetState(nullptr, 0);
    EXPECT_TRUE(keyboard.IsPressed(Input::Key_A));
    EXPECT_FALSE(keyboard.IsWaitingForRelease());
}

TEST_F(KeyboardTest, QueriesOutsideTheKeyTableAreFalse)
{
    KeyboardImp& keyboard = Local();
    // Virtual keys 0 to 254 are all down, so each false below comes from the engine code lying
    // outside 0..195, not from key state.
    for (int k = 0; k < 255; ++k)
        m_Source.SetKey(k, true);
    keyboard.Update();
    for (int32_t key : {196, -1, 500, 1 << 30})
    {
        EXPECT_FALSE(keyboard.IsPressed(key)) << key;
        EXPECT_FALSE(keyboard.IsTriggered(key)) << key;
        EXPECT_FALSE(keyboard.IsDown(key)) << key;
        EXPECT_FALSE(keyboard.IsUp(key)) << key;
    }
    // 195, the last engine code, maps to 0xFE and is still inside the table.
    EXPECT_TRUE(keyboard.IsPressed(195));
}

TEST_F(KeyboardTest, ApplyChangesReplacesTheStateWithTheRecordedPairs)
{
    KeyboardImp& keyboard = Local();
    m_Source.SetKey(0x42, true);
    keyboard.Update();

    // Three keys but only two records: ApplyChanges pairs them only up to the shorter list, so
    // 0x25 gets nothing.
    Input::KeyCodeVector keys = {0x41, 0x20, 0x25};
    Input::KeyRecordVector records = {{1, 1, 1, 1, 0}, {0, 0, 0, 0, 1}}; // one record short
    // ApplyChanges empties every record before writing the pairs, so B, set by the earlier poll,
    // is gone.
    keyboard.ApplyChanges(keys, records);
    EXPECT_FALSE(keyboard.IsPressed(Input::Key_A + 1)); // cleared first
    EXPECT_TRUE(keyboard.IsTriggered(Input::Key_A));
    EXPECT_TRUE(keyboard.IsUp(Input::Key_Space));
    EXPECT_EQ("00000", RecordBytes(keyboard.GetRecord(0x25)));

    // One key and three records: only A is written, and Space's earlier record is cleared along
    // with the rest.
    keys.resize(1);
    records.push_back({1, 0, 1, 0, 0});
    keyboard.ApplyChanges(keys, records);
    EXPECT_TRUE(keyboard.IsPressed(Input::Key_A));
    EXPECT_FALSE(keyboard.IsUp(Input::Key_Space));
}

// Each update's change lists, applied to a second keyboard that never updates itself, rebuild all
// 256 records exactly; with Shift held throughout, every update has something to list, so
// GetChanges returns true all three times.
TEST_F(KeyboardTest, RecordedChangesReplayIntoAnotherKeyboard)
{
    KeyboardImp& keyboard = Local();
    KeyboardImp replay(KeyboardImp::LocalMode);
    m_Source.SetKey(0x41, true);
    m_Source.SetKey(0x10, true);
    for (int i = 0; i < 3; ++i)
    {
        if (i == 2)
            m_Source.SetKey(0x41, false);
        keyboard.Update();
        Input::KeyCodeVector keys;
        Input::KeyRecordVector records;
        ASSERT_TRUE(keyboard.GetChanges(keys, records));
        replay.ApplyChanges(keys, records);
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(RecordBytes(keyboard.GetRecord(uint8_t(k))), RecordBytes(replay.GetRecord(uint8_t(k)))) << i << " " << k;
    }
}

TEST_F(KeyboardTest, SkipKeyStartsAtEscape)
{
    KeyboardImp& keyboard = Local();
    // 22 is the engine code the key table maps to 0x1B.
    EXPECT_EQ(22, keyboard.GetSkipKey());
    keyboard.SetSkipKey(27);
    EXPECT_EQ(27, keyboard.GetSkipKey());
}

// CreateKeyboard makes the new local keyboard the one GetKeyboard returns without adding a
// reference (the count stays 1); a network keyboard leaves that global alone, and once the last
// pointer goes the global reads nullptr.
TEST_F(KeyboardTest, CreateFunctionsAndTheGlobalKeyboard)
{
    {
        Core::SmartPointer<Input::Keyboard> local = Input::CreateKeyboard();
        EXPECT_EQ(local.Get(), Input::GetKeyboard());
        EXPECT_EQ(1, local->GetReferenceCount());
        Core::SmartPointer<Input::Keyboard> remote = Input::CreateNetworkKeyboard();
        EXPECT_EQ(local.Get(), Input::GetKeyboard());
        EXPECT_NE(remote.Get(), local.Get());

        m_Source.SetKey(0x41, true);
        remote->Update(); // network-fed: no polling
        EXPECT_FALSE(remote->IsPressed(Input::Key_A));
    }
    EXPECT_EQ(nullptr, Input::GetKeyboard());
}

TEST(KeyTableTest, FollowsTheVirtualKeyNumbering)
{
    const struct
    {
        int32_t key;
        int expected;
    } cases[] = {{0, 0x01},  {5, 0x06},   {6, 0x08},   {9, 0x0D},   {10, 0x10},  {15, 0x15},  {17, 0x15},
                 {18, 0x17}, {20, 0x19},  {21, 0x19},  {22, 0x1B},  {27, 0x20},  {32, 0x25},  {35, 0x28},
                 {43, 0x30}, {52, 0x39},  {53, 0x41},  {78, 0x5A},  {82, 0x5F},  {83, 0x60},  {99, 0x70},
                 {109, 0x7A}, {110, 0x7B}, {122, 0x87}, {123, 0x90}, {125, 0x92}, {126, 0x92}, {131, 0xA0},
                 {132, 0xA1}, {155, 0xBA}, {161, 0xC0}, {162, 0xDB}, {166, 0xDF}, {167, 0xE1}, {174, 0xE9},
                 {195, 0xFE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Input::ToVirtualKey(c.key)) << c.key;
    // Codes past the table and negative codes both give -1.
    EXPECT_EQ(-1, Input::ToVirtualKey(196));
    EXPECT_EQ(-1, Input::ToVirtualKey(-1));
    // Ascending, repeating only for the alias names.
    int repeats = 0;
    // Equal neighbours are counted: the alias runs 15–17, 20–21 and 125–126 give 2 + 1 + 1 = 4.
    for (int i = 1; i < Input::KeyCodeCount; ++i)
    {
        ASSERT_LE(Input::KeyTable[i - 1], Input::KeyTable[i]) << i;
        repeats += Input::KeyTable[i - 1] == Input::KeyTable[i];
    }
    EXPECT_EQ(4, repeats);
}

// The whole table as runs of engine codes over runs of virtual-key codes,
// the way the named constants group: every engine code lies in exactly one
// run, and the runs skip the undefined and reserved values.
TEST(KeyTableTest, EveryRunOfNamedKeys)
{
    const struct
    {
        int32_t firstKey;
        int32_t lastKey;
        int firstVirtualKey; // runs of one repeated code (alias names) give it with a step of 0
        int step;
    } runs[] = {{0, 5, 0x01, 1},     {6, 7, 0x08, 1},     {8, 9, 0x0C, 1},     {10, 14, 0x10, 1},
                {15, 17, 0x15, 0},   {18, 19, 0x17, 1},   {20, 21, 0x19, 0},   {22, 22, 0x1B, 1},
                {23, 26, 0x1C, 1},   {27, 27, 0x20, 1},   {28, 31, 0x21, 1},   {32, 35, 0x25, 1},
                {36, 42, 0x29, 1},   {43, 52, 0x30, 1},   {53, 78, 0x41, 1},   {79, 81, 0x5B, 1},
                {82, 82, 0x5F, 1},   {83, 92, 0x60, 1},   {93, 98, 0x6A, 1},   {99, 122, 0x70, 1},
                {123, 124, 0x90, 1}, {125, 126, 0x92, 0}, {127, 130, 0x93, 1}, {131, 136, 0xA0, 1},
                {137, 143, 0xA6, 1}, {144, 146, 0xAD, 1}, {147, 150, 0xB0, 1}, {151, 154, 0xB4, 1},
                {155, 161, 0xBA, 1}, {162, 166, 0xDB, 1}, {167, 173, 0xE1, 1}, {174, 195, 0xE9, 1}};
    // Each run must start where the previous one ended; the last run ends at 195, so KeyCodeCount
    // must be 196.
    int32_t expectedFirst = 0;
    for (const auto& run : runs)
    {
        ASSERT_EQ(expectedFirst, run.firstKey) << "runs must cover every engine code once";
        for (int32_t key = run.firstKey; key <= run.lastKey; ++key)
            EXPECT_EQ(run.firstVirtualKey + run.step * (key - run.firstKey), Input::ToVirtualKey(key))
                << "engine code " << key;
        expectedFirst = run.lastKey + 1;
    }
    EXPECT_EQ(Input::KeyCodeCount, expectedFirst);
}
} // namespace
