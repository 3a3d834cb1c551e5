// The player's life beyond moving: its machines saved, loaded and cloned
// with it, the locks that take control away, death and its sound, and the
// re-application of gravity only when a flip changes the direction.

#include <gtest/gtest.h>

#include <string>

#include "Core_MemoryFile.h"
#include "Duskvale_Blocks.h"
#include "Duskvale_GameState.h"
#include "Lumora_Sound.h"
#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;
using Math::Vector2D;

// One second of silence as 16-bit mono PCM.
std::string SilentWav()
{
    // At 22050 samples per second of 2 bytes each, one second of data is 44100 bytes.
    const std::uint32_t rate = 22050;
    const std::uint32_t bytes = rate * 2;
    std::string wav = "RIFF";
    // This writes `value` in little-endian order into `size` bytes.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            wav.push_back(char((value >> (8 * i)) & 0xFF));
    };
    // The RIFF chunk size is the 36 header bytes that follow this field, plus the data.
    put(36 + bytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    // The byte rate is rate * 2, the block align is 2 and the sample size is 16 bits, all matching
    // one channel of 16-bit samples.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(bytes, 4);
    // Zero-valued samples are silence.
    wav.append(bytes, '\0');
    return wav;
}

class PlayerLife : public Room
{
};

TEST_F(PlayerLife, SaveLoadAndCloneCarryBothMachines)
{
    Start();
    Core::SmartPointer<PlayerBehavior> player(LUMORA_NEW PlayerBehavior(Lumora::SpriteAnimationList()));
    // Before their first step a requested state becomes current at once.
    ASSERT_TRUE(player->playerSM->SetState("RUN"));
    ASSERT_TRUE(player->gravitySM->SetState("UP"));
    EXPECT_STREQ("PlayerSM", player->playerSM->name.c_str());
    EXPECT_STREQ("PlayerGravitySM", player->gravitySM->name.c_str());

    Core::MemoryFile file;
    // The player is written to memory and read back, and both machines must keep their state
    // names.
    file.WriteObject(player.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    PlayerBehavior* read = nullptr;
    Core::ReadObject(reader, read);
    Core::SmartPointer<PlayerBehavior> loaded(read);
    ASSERT_FALSE(reader.HasError());
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_STREQ("PlayerBehavior", loaded->GetClassName());
    EXPECT_EQ("RUN", loaded->playerSM->GetCurrentStateName().ToStdString());
    EXPECT_EQ("UP", loaded->gravitySM->GetCurrentStateName().ToStdString());
    // The loaded machine points back to the loaded player, not to the original.
    EXPECT_EQ(loaded.Get(), loaded->playerSM->GetOwner());

    Core::SmartPointer<PlayerBehavior> copy(static_cast<PlayerBehavior*>(player->Clone()));
    // The clone gets its own machines instead of sharing the original's.
    ASSERT_NE(player->playerSM.Get(), copy->playerSM.Get());
    ASSERT_NE(player->gravitySM.Get(), copy->gravitySM.Get());
    EXPECT_EQ(copy.Get(), copy->playerSM->GetOwner());
    EXPECT_EQ(copy.Get(), copy->gravitySM->GetOwner());
    EXPECT_EQ("RUN", copy->playerSM->GetCurrentStateName().ToStdString());
    EXPECT_EQ("UP", copy->gravitySM->GetCurrentStateName().ToStdString());
    // The copy's machine calls the copy: entering UP turns the copy over.
    copy->gravitySM->Run(FrameTime);
    EXPECT_EQ(-1, copy->GetGravitySign());
    EXPECT_EQ(1, player->GetGravitySign());
}

TEST_F(PlayerLife, LocksTakeTheKeysOrTheFlipsAway)
{
    const struct
    {
        const char* what;
        bool frozen;
        bool flipLocked;
        bool flips;
        bool moves;
    } rows[] = {
        {"free", false, false, true, true},
        {"frozen", true, false, false, false},
        {"flips locked", false, true, false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row starts a fresh game.
        Start();
        ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);
        man->SetFrozen(row.frozen);
        if (row.flipLocked)
            man->SetGravityFlipLocked(true);
        man->speed = 20.0f;
        // With speed 20 and right held, a free player jogs. A frozen player stays in IDLE, which
        // resets its speed to 8.
        Frame({VkRight});
        EXPECT_EQ(row.moves ? "JOG" : "IDLE", State());
        if (!row.moves)
        {
            EXPECT_FLOAT_EQ(8.0f, man->speed) << "IDLE resets the speed of a frozen player";
        }
        Frame();
        Frame({VkSpace});
        EXPECT_EQ(row.moves, State() == "JUMP");
        ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);
        // Up flips gravity to UP only when the player is neither frozen nor flip-locked.
        Frame({VkUp});
        EXPECT_EQ(row.flips ? "UP" : "DOWN", GravityState());
        game->Shutdown();
        game = nullptr;
        // The game is shut down and GravityDirection is reset, so that the next Start begins from
        // the same gravity.
        GravityDirection = Vector2D(0.0f, 0.0f);
    }
}

TEST_F(PlayerLife, AFrozenPlayerNextToABoxStillGetsTheMessage)
{
    Lumora::GameObject* box = nullptr;
    Start([&](Lumora::Layer& room) {
        box = LUMORA_NEW Lumora::GameObject;
        box->SetName("heavyblock_interact");
        room.AddGameObject(box);
    });
    ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);
    man->SetFrozen(true);
    // The box is placed at (-64, 99) from the player, which counts as near.
    box->SetPosition(man->GetPosition() + Vector2D(-64.0f, 99.0f));
    // Up is pressed while frozen. The player is still marked near the box and the caption is
    // shown, but gravity stays DOWN.
    Frame({VkUp});
    EXPECT_TRUE(man->nearBox);
    EXPECT_TRUE(man->boxCaptionShown);
    EXPECT_EQ("Not when I'm this close to the box...", caption->fullText.ToStdString());
    EXPECT_EQ("DOWN", GravityState());
}

TEST_F(PlayerLife, GravityIsReappliedOnlyWhenAFlipChangesIt)
{
    ShiftingSpikes* spikes = nullptr;
    Start([&](Lumora::Layer& room) {
        spikes = LUMORA_NEW ShiftingSpikes;
        spikes->SetPosition(Vector2D(500.0f, 0.0f));
        room.AddGameObject(spikes);
    });
    // The level start's (0, 0) differed: the first DOWN moved them down.
    EXPECT_FLOAT_EQ(-50.0f, spikes->GetPositionY());
    ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);

    // DOWN again (a restored gravity) changes nothing: no re-application.
    man->gravitySM->SetState("DOWN");
    Frame();
    // Re-entering DOWN puts the player into FALL, but the spikes stay at -50.
    EXPECT_EQ("FALL", State());
    EXPECT_FLOAT_EQ(-50.0f, spikes->GetPositionY());
    // UP changes it.
    man->gravitySM->SetState("UP");
    Frame();
    // The flip to UP moves the spikes back up by 50.
    EXPECT_FLOAT_EQ(0.0f, spikes->GetPositionY());
}

TEST_F(PlayerLife, DieRequestsDeathOnceAndStartsTheDeathSound)
{
    const std::string wav = folder.Write("death.wav", SilentWav());
    Lumora::Sound* sound = nullptr;
    Start([&](Lumora::Layer& room) {
        sound = LUMORA_NEW Lumora::Sound(wav.c_str(), 0, 1.0f, false, 0.0f, true);
        sound->SetName("death");
        room.AddGameObject(sound);
    });
    ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120);
    ASSERT_FALSE(sound->IsPlaying());
    // The first Die starts the sound named "death".
    man->Die();
    EXPECT_TRUE(sound->IsPlaying());
    man->Die();
    // The second Die leaves a single pending request at index 2.
    EXPECT_EQ(2, man->playerSM->GetPendingIndex());
    Frame();
    EXPECT_EQ("DIE", State());
    EXPECT_TRUE(man->isDead);
    // Dead, it plays its death only: no flip, no check, no velocity of its own.
    const Vector2D position = man->GetPosition();
    // Up and Right are held while dead. Gravity stays DOWN and x is unchanged, while y rises.
    Frame({VkUp, VkRight});
    EXPECT_EQ("DOWN", GravityState());
    EXPECT_EQ("DIE", State());
    EXPECT_FLOAT_EQ(position.x, man->GetPositionX());
    EXPECT_GT(man->GetPositionY(), position.y) << "drifting against gravity";
}

} // namespace
