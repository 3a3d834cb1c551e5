// The small zones: the sound zone plays its sound on entry, the checkpoint
// zone writes the game-wide record.

#include <gtest/gtest.h>

#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_GameState.h"
#include "Duskvale_SoundTrigger.h"
// The game's header first: once Lumora::Sound is declared, its unqualified
// Sound:: names would find the class instead of the sound namespace.
#include "TriggerTestSupport.h"
#include "Lumora_Sound.h"

namespace
{

using Math::Vector2D;
using TriggerTest::GameFixture;

// Each trigger here uses the 168 by 168 one-frame sheet at scale 1, so its zone reaches 84 each
// way from its position; "man" waits at (5000, 5000), outside every zone these tests place,
// including the checkpoint at (1000, 200).
class Zones : public GameFixture
{
protected:
    Zones() { man = PlaceMan(Vector2D(5000.0f, 5000.0f)); }
    // The man at that place for one frame.
    void ManAt(const Vector2D& position)
    {
        // Moving before the frame lets that frame's trigger update see the new position, so one
        // call is one entry or one leave.
        man->SetPosition(position);
        Frame();
    }
    Lumora::Sprite* man = nullptr;
};

TEST_F(Zones, ASoundZonePlaysOnEveryEntryOrOnTheFirstOnlyWithOnce)
{
    // Five seconds is long enough that the tone is still playing over the few frames between entry
    // and the checks.
    const Core::String tone(TriggerTest::WriteTone("effect", 5.0));
    for (const bool once : {false, true})
    {
        SCOPED_TRACE(once ? "once" : "not once");
        auto* effect = Place(LUMORA_NEW Lumora::Sound(tone, 0, 1.0f, false, 0.0f, true), "effect",
                             Vector2D(0.0f, 0.0f));
        auto* zone = Place(LUMORA_NEW SoundTrigger(TriggerTest::OneFrameSheet()), "sound_trigger1",
                           Vector2D(0.0f, 0.0f));
        // This frame starts the sound and the zone before Setup looks up "effect" by name and
        // SetTarget names the man, the same order every fixture here keeps.
        Frame();
        zone->Setup("effect", once);
        zone->SetTarget("man");
        EXPECT_EQ(effect, zone->GetSound());

        ManAt(Vector2D(0.0f, 0.0f));
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_TRUE(zone->IsFired());
        // Staying in does not restart it; leaving, stopping it and coming
        // back plays it again unless the zone fires once.
        ManAt(Vector2D(0.0f, 0.0f));
        // Leaving re-arms a zone without once. The sound is stopped, and a frame confirms it, so
        // that the re-entry check below can only pass if the zone really played it again.
        ManAt(Vector2D(5000.0f, 5000.0f));
        effect->Stop();
        Frame();
        EXPECT_FALSE(effect->IsPlaying());
        ManAt(Vector2D(0.0f, 0.0f));
        // With once the zone stays fired after its first entry, so coming back plays nothing:
        // IsPlaying reads false.
        EXPECT_EQ(!once, effect->IsPlaying());

        // This pass reuses the names "effect" and "sound_trigger1", so both objects are destroyed
        // and a frame runs before the next pass places new ones.
        ManAt(Vector2D(5000.0f, 5000.0f));
        effect->Stop();
        zone->Destroy();
        effect->Destroy();
        Frame();
    }
}

// "man" names a sprite that is no sound, and "nothing" names no object. In both cases entering
// still marks the zone fired, with nothing to play.
TEST_F(Zones, ASoundZoneWhoseObjectIsNoSoundOrMissingPlaysNothing)
{
    for (const char* name : {"man", "nothing"})
    {
        SCOPED_TRACE(name);
        auto* zone = Place(LUMORA_NEW SoundTrigger(TriggerTest::OneFrameSheet()), "sound_trigger2",
                           Vector2D(0.0f, 0.0f));
        Frame();
        zone->Setup(name, false);
        zone->SetTarget("man");
        ManAt(Vector2D(0.0f, 0.0f));
        EXPECT_TRUE(zone->IsFired());
        ManAt(Vector2D(5000.0f, 5000.0f));
        zone->Destroy();
    }
}

class Checkpoints : public Zones
{
protected:
    Checkpoints()
    {
        // Checkpoint is game-wide and outlives a test, so each test starts from an invalid record
        // with facing and gravity 1.
        Checkpoint = CheckpointRecord{false, 1, 1, Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)};
        a = Place(LUMORA_NEW CheckPointTrigger(TriggerTest::OneFrameSheet()), "checkpt_trigger1",
                  Vector2D(0.0f, 0.0f));
        b = Place(LUMORA_NEW CheckPointTrigger(TriggerTest::OneFrameSheet()), "checkpt_trigger2",
                  Vector2D(1000.0f, 200.0f));
        Frame();
        for (CheckPointTrigger* zone : {a, b})
        {
            // A checkpoint acts on nothing and always fires once.
            zone->Setup("whatever", false);
            zone->SetTarget("man");
            // Setup was passed false, yet the checkpoint reports once: it always keeps its first
            // entry only.
            EXPECT_TRUE(zone->IsOnce());
        }
    }

    CheckPointTrigger* a = nullptr;
    CheckPointTrigger* b = nullptr;
};

TEST_F(Checkpoints, EachIsStoredOnItsFirstEntryOnlySoANewerOneIsKept)
{
    // Entering a stores the player at (0, 0) and the camera 350 behind him (x -350) for a player
    // facing right.
    ManAt(Vector2D(0.0f, 0.0f));
    EXPECT_TRUE(Checkpoint.valid);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.playerPosition.x);
    EXPECT_FLOAT_EQ(-350.0f, Checkpoint.cameraPosition.x);

    ManAt(Vector2D(5000.0f, 5000.0f));
    ManAt(Vector2D(1000.0f, 200.0f));
    ManAt(Vector2D(5000.0f, 5000.0f));
    // Re-entering a after b stores nothing, because a has already fired. The record keeps b's
    // (1000, 200), the newer checkpoint.
    ManAt(Vector2D(0.0f, 0.0f));
    ManAt(Vector2D(5000.0f, 5000.0f));
    EXPECT_TRUE(Checkpoint.valid);
    EXPECT_FLOAT_EQ(1000.0f, Checkpoint.playerPosition.x);
    EXPECT_FLOAT_EQ(200.0f, Checkpoint.playerPosition.y);
    EXPECT_EQ(1, Checkpoint.facing);
    EXPECT_EQ(1, Checkpoint.gravity);
}

TEST_F(Checkpoints, FacingAndGravityWrittenByTheLevelAfterStartReachTheRecord)
{
    EXPECT_EQ(1, b->facing);
    EXPECT_EQ(1, b->gravity);
    // These fields are written after the start frame and are read when the man enters, not when
    // the zone starts.
    b->facing = -1;
    b->gravity = -1;
    ManAt(Vector2D(1000.0f, 200.0f));
    EXPECT_TRUE(Checkpoint.valid);
    EXPECT_EQ(-1, Checkpoint.facing);
    EXPECT_EQ(-1, Checkpoint.gravity);
    EXPECT_FLOAT_EQ(1000.0f, Checkpoint.playerPosition.x);
    EXPECT_FLOAT_EQ(200.0f, Checkpoint.playerPosition.y);
    // 350 behind a player who faces left: to his right.
    EXPECT_FLOAT_EQ(1350.0f, Checkpoint.cameraPosition.x);
    EXPECT_FLOAT_EQ(200.0f, Checkpoint.cameraPosition.y);
}

class CameraZone : public Zones
{
protected:
    CameraZone()
    {
        // The camera starts at offset (100, 100) and the zone holds (100, -100), so an entry shows
        // up as a change of y only.
        camera = Place(LUMORA_NEW GameCamera(45.0f), "followcam", Vector2D(0.0f, 0.0f));
        zone = Place(LUMORA_NEW GameCameraTrigger(TriggerTest::OneFrameSheet()), "cam_trigger1", Vector2D(0.0f, 0.0f));
        Frame();
        camera->SetOffset(Vector2D(100.0f, 100.0f));
        zone->SetOffsetX(100.0f);
        zone->SetOffsetY(-100.0f);
    }
    void ExpectOffset(float x, float y)
    {
        EXPECT_FLOAT_EQ(x, camera->GetOffsetX());
        EXPECT_FLOAT_EQ(y, camera->GetOffsetY());
    }
    GameCamera* camera = nullptr;
    GameCameraTrigger* zone = nullptr;
};

TEST_F(CameraZone, EnteringSetsTheZonesOffsetAndLeavingGivesTheOldOneBackOnEveryVisit)
{
    EXPECT_TRUE(zone->restoreOnLeave);
    // Once is not kept: camera zones always re-arm.
    zone->Setup("followcam", true);
    zone->SetTarget("man");
    EXPECT_EQ(camera, zone->GetCamera());
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        ManAt(Vector2D(0.0f, 0.0f));
        ExpectOffset(100.0f, -100.0f);
        EXPECT_TRUE(zone->IsFired());
        ManAt(Vector2D(5000.0f, 5000.0f));
        ExpectOffset(100.0f, 100.0f);
        EXPECT_FALSE(zone->IsFired());
    }
}

TEST_F(CameraZone, WithoutRestoreTheOffsetStays)
{
    zone->Setup("followcam", false);
    zone->SetTarget("man");
    // With restoreOnLeave off, leaving keeps the zone's (100, -100) instead of giving the camera
    // its old (100, 100) back.
    zone->restoreOnLeave = false;
    ManAt(Vector2D(0.0f, 0.0f));
    ManAt(Vector2D(5000.0f, 5000.0f));
    ExpectOffset(100.0f, -100.0f);
}

TEST_F(CameraZone, WithoutAFollowCameraNothingHappensAndTheZoneStaysUnfired)
{
    // The level frame's own "camera0" is a plain camera.
    for (const char* name : {"camera0", "nothing"})
    {
        SCOPED_TRACE(name);
        zone->Setup(name, false);
        zone->SetTarget("man");
        // Neither name resolves to a follow camera, so GetCamera is null. Entries then change no
        // offset and never mark the zone fired.
        EXPECT_EQ(nullptr, zone->GetCamera());
        ManAt(Vector2D(0.0f, 0.0f));
        ManAt(Vector2D(0.0f, 0.0f));
        EXPECT_FALSE(zone->IsFired());
        ManAt(Vector2D(5000.0f, 5000.0f));
        ExpectOffset(100.0f, 100.0f);
    }
}

} // namespace
