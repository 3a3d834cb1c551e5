// The caption zone types its text on entry and lets it fade on leaving; the
// falling-spike trigger releases the spike its name pairs it with when the
// player touches it.

#include <gtest/gtest.h>

#include <string>

#include "Duskvale_Blocks.h"
#include "Duskvale_FallingSpikeTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GUIText.h"
#include "PlayerRoom.h"
#include "TriggerTestSupport.h"

namespace
{

using Math::Vector2D;
using TriggerTest::GameFixture;

class CaptionZone : public GameFixture
{
protected:
    // The man starts at (5000, 5000), far outside the zone at the origin; the caption named
    // "caption" starts with empty text.
    CaptionZone()
    {
        man = PlaceMan(Vector2D(5000.0f, 5000.0f));
        caption = Place(LUMORA_NEW GUICaption(Core::String(""), Core::String(TriggerTest::TemporaryFolder() + "\\Font")),
                        "caption", Vector2D(0.0f, 0.0f));
        zone = Place(LUMORA_NEW GUICaptionTrigger(TriggerTest::OneFrameSheet()), "gui_trigger1",
                     Vector2D(0.0f, 0.0f));
        Frame();
    }
    // The expectation at the end confirms that Setup found the caption by its object name.
    void Wire(bool once)
    {
        zone->Setup("caption", once);
        zone->SetTarget("man");
        zone->SetText(kText);
        zone->SetDuration(3.0f);
        EXPECT_EQ(caption, zone->GetCaption());
    }
    // Frames with the man inside, then one outside.
    void Visit(int framesInside)
    {
        man->SetPosition(Vector2D(0.0f, 0.0f));
        Frames(framesInside);
        man->SetPosition(Vector2D(5000.0f, 5000.0f));
        Frame();
    }

    const std::string kText = "Wh... where am i ...?";
    Lumora::Sprite* man = nullptr;
    GUICaption* caption = nullptr;
    GUICaptionTrigger* zone = nullptr;
};

TEST_F(CaptionZone, EveryEntryTypesTheTextAnewAndLeavingLetsItFade)
{
    Wire(false);
    man->SetPosition(Vector2D(0.0f, 0.0f));
    Frame();
    // On entry the zone copies its text into the caption, and typing has only just begun.
    EXPECT_EQ(kText, caption->fullText.ToStdString());
    EXPECT_LE(caption->shownText.size(), 1u);
    EXPECT_FALSE(caption->fadeOut) << "kept visible while the player is inside";
    EXPECT_FLOAT_EQ(3.0f, caption->duration);
    // After 20 more frames at least 9 characters are shown, always as a prefix of the full text.
    Frames(20);
    const std::size_t typed = caption->shownText.size();
    EXPECT_GE(typed, 9u);
    EXPECT_EQ(kText.substr(0, typed), caption->shownText.ToStdString());

    man->SetPosition(Vector2D(5000.0f, 5000.0f));
    Frame();
    EXPECT_TRUE(caption->fadeOut);
    // A zone that is not set to fire once stays unfired after a visit.
    EXPECT_FALSE(zone->IsFired());

    // The next entry starts again from the first character.
    man->SetPosition(Vector2D(0.0f, 0.0f));
    Frame();
    // Re-entry resets the shown text to at most one character.
    EXPECT_LE(caption->shownText.size(), 1u);
    EXPECT_FALSE(caption->fadeOut);
}

TEST_F(CaptionZone, WithOnceOnlyTheFirstEntryTypes)
{
    Wire(true);
    Visit(30);
    const std::size_t typed = caption->shownText.size();
    EXPECT_TRUE(caption->fadeOut);
    Visit(1);
    // The second visit does not reset the typing, so the shown length does not drop.
    EXPECT_GE(caption->shownText.size(), typed) << "not typed again";
    EXPECT_TRUE(caption->fadeOut) << "leaving still lets it fade";
    EXPECT_TRUE(zone->IsFired());
}

TEST_F(CaptionZone, WithoutACaptionNothingHappensAndTheZoneStaysArmed)
{
    // "nothing" names no object and "man" names a sprite rather than a caption; in both cases
    // GetCaption is null and the zone neither types nor fires.
    for (const char* name : {"nothing", "man"})
    {
        SCOPED_TRACE(name);
        zone->Setup(name, false);
        zone->SetTarget("man");
        EXPECT_EQ(nullptr, zone->GetCaption());
        man->SetPosition(Vector2D(0.0f, 0.0f));
        Frame();
        EXPECT_FALSE(zone->IsFired());
        EXPECT_TRUE(caption->fullText.empty());
        man->SetPosition(Vector2D(5000.0f, 5000.0f));
        Frame();
    }
}

class SpikeTrigger : public GameFixture
{
protected:
    SpikeTrigger()
    {
        // The man and every trigger share this box collision actor, so a man at (10, 10) overlaps
        // a trigger placed at the origin.
        box = PlayerTest::MakeBoxActor(20.0f, 20.0f, 1);
        game->AddCollisionAssets(box);
        man = PlaceBody(LUMORA_NEW Lumora::Sprite(TriggerTest::OneFrameSheet()), "man", Vector2D(0.0f, 500.0f), box,
                        0.0f, false);
        for (const char* name : {"falling_spikes1", "falling_spikes4"})
            spikes.push_back(Place(LUMORA_NEW FallingSpike(TriggerTest::OneFrameSheet()), name, Vector2D(0.0f, 0.0f)));
    }
    FallingSpikeTrigger* PlaceTrigger(const char* name)
    {
        return PlaceBody(LUMORA_NEW FallingSpikeTrigger(TriggerTest::OneFrameSheet()), name, Vector2D(0.0f, 0.0f),
                         box, 0.0f, false, 0);
    }

    Collision2D::CollisionActor* box = nullptr;
    Lumora::Sprite* man = nullptr;
    std::vector<FallingSpike*> spikes;
};

TEST_F(SpikeTrigger, TouchingItReleasesOnlyTheSpikeItsNameGives)
{
    struct Case
    {
        const char* trigger;
        bool releases1;
        bool releases4;
    };
    const Case cases[] = {
        {"fallingspikeTrigger_4", false, true},
        {"fallingspikeTrigger_1", true, false},
        {"fallingspikeTrigger_7", false, false}, // no such spike
        {"fallingspikeTrigger4", false, false},  // nothing after '_'
        {"fallingspikeTrigger_", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        FallingSpikeTrigger* trigger = PlaceTrigger(c.trigger);
        man->SetPosition(Vector2D(0.0f, 500.0f));
        // Two frames with the man away let any contact from the previous case clear before the
        // check.
        Frames(2);
        EXPECT_FALSE(trigger->GetVisible());
        EXPECT_FALSE(spikes[0]->falling || spikes[1]->falling) << "not touched yet";
        man->SetPosition(Vector2D(10.0f, 10.0f));
        // Two frames are needed because the contact found in one frame's collision update is read
        // in the next.
        Frames(2);
        EXPECT_EQ(c.releases1, spikes[0]->falling);
        EXPECT_EQ(c.releases4, spikes[1]->falling);
        // Hanging again for the next case.
        for (FallingSpike* spike : spikes)
            spike->falling = false;
        // The trigger is destroyed and a frame run before the next case places its own trigger.
        trigger->Destroy();
        man->SetPosition(Vector2D(0.0f, 500.0f));
        Frame();
    }
}

TEST_F(SpikeTrigger, AFallingOrRestingSpikeIsLeftAlone)
{
    PlaceTrigger("fallingspikeTrigger_4");
    FallingSpike* spike = spikes[1];
    Frame();
    // The contact found in one frame's collision update is read in the next.
    man->SetPosition(Vector2D(10.0f, 10.0f));
    Frames(2);
    ASSERT_TRUE(spike->falling);
    // A release would turn the fall downwards again; standing on the
    // trigger for 100 frames leaves the spike as it goes.
    spike->fallDirection = Vector2D(0.0f, 1.0f);
    Frames(100);
    EXPECT_FLOAT_EQ(1.0f, spike->fallDirection.y);
    EXPECT_TRUE(spike->falling);

    // A spike set to resting, with falling cleared, stays that way while the man still stands on
    // the trigger.
    spike->falling = false;
    spike->resting = true;
    Frames(10);
    EXPECT_TRUE(spike->resting);
    EXPECT_FALSE(spike->falling);
}

} // namespace
