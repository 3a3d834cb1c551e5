// The music zone frame by frame: a real sound object on a generated tone,
// its volume read back from the sound after every frame of 1/60 s.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Duskvale_BGMTrigger.h"
#include "Duskvale_PlayerBehavior.h"
// The game's header first: once Lumora::Sound is declared, its unqualified
// Sound:: names would find the class instead of the sound namespace.
#include "TriggerTestSupport.h"
#include "Lumora_Sound.h"

namespace
{

using Math::Vector2D;
using TriggerTest::GameFixture;

class MusicZone : public GameFixture
{
protected:
    // "man" is a plain sprite, or the player (without a body: he stays where
    // the test puts him).
    explicit MusicZone(bool player = false)
    {
        if (player)
            man = Place(LUMORA_NEW PlayerBehavior(TriggerTest::OneFrameSheet()), "man", Vector2D(1000.0f, 1000.0f));
        else
            man = PlaceMan(Vector2D(1000.0f, 1000.0f));
        music = Place(LUMORA_NEW Lumora::Sound(Core::String(TriggerTest::WriteTone("music", 1.0)), 0, 1.0f, false,
                                               0.0f, false),
                      "music", Vector2D(0.0f, 0.0f));
        zone = Place(LUMORA_NEW BGMTrigger(TriggerTest::OneFrameSheet()), "bgm_trigger1", Vector2D(0.0f, 0.0f));
        Frame();
        // As a level's start of play wires it.
        zone->Setup("music", false);
        zone->SetTarget("man");
    }

    // Frames with the man inside or outside as `inside` says for each frame
    // number from 0; returns the sound's volume after each.
    std::vector<float> Run(int frames, const std::function<bool(int)>& inside)
    {
        std::vector<float> volumes;
        for (int i = 0; i < frames; ++i)
        {
            man->SetPosition(inside(i) ? Vector2D(0.0f, 0.0f) : Vector2D(1000.0f, 1000.0f));
            Frame();
            volumes.push_back(music->GetVolume());
        }
        return volumes;
    }

    // The first frame from `from` on whose volume is exactly v; -1 when none.
    static int FirstAt(const std::vector<float>& volumes, float v, int from = 0)
    {
        for (int i = from; i < int(volumes.size()); ++i)
            if (volumes[i] == v)
                return i;
        return -1;
    }

    Lumora::Sprite* man = nullptr;
    Lumora::Sound* music = nullptr;
    BGMTrigger* zone = nullptr;
};

auto Always = [](int) { return true; };
auto FirstFrameOnly = [](int i) { return i == 0; };

TEST_F(MusicZone, EnteringAndStayingRisesToFullVolumeInTwoSecondsAndStays)
{
    EXPECT_FALSE(music->IsPlaying());
    const std::vector<float> v = Run(400, Always);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->GetLooping()) << "the zone loops its music";
    EXPECT_NEAR(1.0f / 120.0f, v[0], 1e-6f);
    const int full = FirstAt(v, 1.0f);
    EXPECT_GE(full, 118);
    EXPECT_LE(full, 120);
    for (int i = 1; i < full; ++i)
        EXPECT_NEAR(v[i - 1] + 1.0f / 120.0f, v[i], 1e-5f) << i;
    for (int i = full; i < 400; ++i)
        ASSERT_FLOAT_EQ(1.0f, v[i]) << i;
}

TEST_F(MusicZone, EnteringAndLeavingAtOnceRisesHoldsFromFullThenFadesOutAndStops)
{
    const std::vector<float> v = Run(700, FirstFrameOnly);
    const int full = FirstAt(v, 1.0f);
    ASSERT_GE(full, 118);
    ASSERT_LE(full, 120);
    // Held two seconds counted from full volume, not from the leave.
    int lastFull = full;
    while (lastFull + 1 < int(v.size()) && v[lastFull + 1] == 1.0f)
        ++lastFull;
    EXPECT_NEAR(120, lastFull - full, 1);
    // Then down at 0.3 per second, 0.005 a frame, to a stop at 0.
    EXPECT_NEAR(1.0f - 0.005f, v[lastFull + 1], 1e-5f);
    for (int i = lastFull + 2; i < int(v.size()) && v[i] > 0.0f; ++i)
        EXPECT_NEAR(v[i - 1] - 0.005f, v[i], 1e-5f) << i;
    const int silent = FirstAt(v, 0.0f, lastFull);
    EXPECT_NEAR(lastFull + 200, silent, 1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(zone->IsFadingOut());
}

TEST_F(MusicZone, ComingBackWithinTheHoldKeepsFullVolume)
{
    // In for the first frame, back in at 200 (a second into the hold), out
    // again at 210: full volume from about 120 until 210 + 2 s.
    const std::vector<float> v = Run(340, [](int i) { return i == 0 || (i >= 200 && i < 210); });
    const int full = FirstAt(v, 1.0f);
    for (int i = full; i < 328; ++i)
        ASSERT_FLOAT_EQ(1.0f, v[i]) << i;
    EXPECT_LT(v.back(), 1.0f) << "the second hold ran out";
}

TEST_F(MusicZone, ComingBackDuringTheFadeOutNeitherStopsItNorRestartsTheMusicLater)
{
    std::vector<float> v = Run(300, FirstFrameOnly);
    ASSERT_TRUE(zone->IsFadingOut());
    // Back in during the fade-out, then out and in again after the silence.
    std::vector<float> more = Run(600, [](int i) { return (i >= 10 && i < 20) || (i >= 400 && i < 420); });
    v.insert(v.end(), more.begin(), more.end());
    for (int i = 301; i < int(v.size()); ++i)
        ASSERT_LE(v[i], v[i - 1]) << i;
    EXPECT_FLOAT_EQ(0.0f, v.back());
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(MusicZone, FadeOutNowFallsFromWhereTheFadeInIsAtOnePerSecond)
{
    std::vector<float> v = Run(60, Always);
    const float reached = v.back();
    EXPECT_NEAR(0.5f, reached, 0.01f);
    zone->FadeOutNow();
    v = Run(60, Always);
    EXPECT_NEAR(reached - 1.0f / 60.0f, v[0], 1e-5f);
    const int silent = FirstAt(v, 0.0f);
    EXPECT_NEAR(29, silent, 1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(zone->IsFadingIn());
}

TEST_F(MusicZone, AFadeInTimeOfAQuarterSecondReachesFullVolumeInFifteenFrames)
{
    zone->SetFadeInTime(0.25f);
    zone->SetHoldTime(0.5f);
    zone->SetFadeOutTime(0.5f);
    const std::vector<float> v = Run(120, FirstFrameOnly);
    EXPECT_NEAR(14, FirstAt(v, 1.0f), 1); // the 15th frame
    // Hold half a second, then 2 per second: silent 30 + 30 frames later.
    EXPECT_NEAR(14 + 30 + 30, FirstAt(v, 0.0f, 15), 2);
}

TEST_F(MusicZone, SetupAndStartRestoreTheSettings)
{
    zone->SetFadeInTime(0.25f);
    zone->SetFadeOutTime(2.0f);
    zone->SetHoldTime(7.0f);
    zone->SetLoop(false);
    Run(10, Always);
    zone->Setup("music", true);
    EXPECT_EQ(music, zone->GetSound());
    EXPECT_FLOAT_EQ(0.5f, zone->GetFadeInRate());
    EXPECT_FLOAT_EQ(0.3f, zone->GetFadeOutRate());
    EXPECT_FLOAT_EQ(2.0f, zone->GetHoldTime());
    EXPECT_TRUE(zone->GetLoop());
    EXPECT_FALSE(zone->IsFadingIn());
    EXPECT_FLOAT_EQ(0.0f, zone->GetVolume());
    // Once has no effect: leaving re-arms, and the music comes back in.
    Run(1, [](int) { return false; });
    EXPECT_FALSE(zone->IsFired());
}

TEST_F(MusicZone, AnObjectThatIsNoSoundIsLeftAlone)
{
    zone->Setup("man", false);
    EXPECT_EQ(man, zone->GetSound());
    Run(200, FirstFrameOnly);
    EXPECT_TRUE(zone->IsHolding());
    EXPECT_FLOAT_EQ(1.0f, zone->GetVolume());
    zone->Setup("nothing", false);
    EXPECT_EQ(nullptr, zone->GetSound());
    Run(10, Always);
    EXPECT_FALSE(music->IsPlaying());
}

class MusicZoneWithPlayer : public MusicZone
{
protected:
    MusicZoneWithPlayer() : MusicZone(true), player(static_cast<PlayerBehavior*>(man)) {}
    PlayerBehavior* player;
};

TEST_F(MusicZoneWithPlayer, AnEntryWhileDyingStartsNothingAndOnlyALeaveReArmsTheZone)
{
    player->Die();
    Frame();
    ASSERT_EQ("DIE", player->playerSM->GetCurrentStateName());
    Run(30, Always);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(zone->IsFadingIn());
    EXPECT_TRUE(zone->IsFired());

    // Alive again but still inside: the zone stays fired, nothing starts.
    player->playerSM->SetState("IDLE");
    Run(30, Always);
    EXPECT_NE("DIE", player->playerSM->GetCurrentStateName());
    EXPECT_FALSE(zone->IsFadingIn());
    EXPECT_FALSE(music->IsPlaying());
    // Leaving re-arms it; the entry after a leave only calls off the hold
    // that leave began, so this zone's music stays silent in this level.
    Run(1, [](int) { return false; });
    EXPECT_FALSE(zone->IsFired());
    EXPECT_TRUE(zone->HasLeftZone());
    Run(1, Always);
    EXPECT_TRUE(zone->IsFired());
    EXPECT_FALSE(zone->HasLeftZone());
    EXPECT_FALSE(zone->IsFadingIn());
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(MusicZoneWithPlayer, AnEntryWhileDyingDoesNotCallOffAPendingFadeOut)
{
    std::vector<float> v = Run(150, FirstFrameOnly);
    ASSERT_TRUE(zone->IsHolding());
    player->Die();
    // Back in while dying, and staying: the hold still runs out.
    v = Run(250, Always);
    EXPECT_LT(v.back(), 1.0f);
    EXPECT_TRUE(zone->IsFadingOut());
}

} // namespace
