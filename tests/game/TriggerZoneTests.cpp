// The trigger zone under the game's frame step: the zone from the sheet and
// the scale, the borders, entering and leaving with and without once, the
// delay count, and a trigger whose target is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duskvale_ITrigger.h"
#include "TriggerTestSupport.h"

namespace
{

using Math::Vector2D;
using TriggerTest::GameFixture;

// Records the frames of its OnEnter and OnLeave calls; its OnEnter sets
// fired, as every concrete trigger's does when it could act.
class ProbeTrigger : public ITrigger
{
public:
    explicit ProbeTrigger(const int& clock) : ITrigger(TriggerTest::OneFrameSheet()), m_Clock(clock) {}
    void OnEnter() override
    {
        enters.push_back(m_Clock);
        fired = true;
    }
    void OnLeave() override
    {
        leaves.push_back(m_Clock);
        ITrigger::OnLeave();
    }
    // Stores once, as a concrete Setup does.
    void Setup(const std::string& /*name*/, bool onceFlag) override { once = onceFlag; }
    std::vector<int> enters;
    std::vector<int> leaves;

private:
    const int& m_Clock;
};

class TriggerZone : public GameFixture
{
protected:
    // A trigger at the origin (168 by 168 at scale 1, so its zone is
    // -84..84 on both axes) and "man" far outside; one frame starts both.
    TriggerZone()
    {
        man = PlaceMan(Vector2D(1000.0f, 1000.0f));
        trigger = Place(LUMORA_NEW ProbeTrigger(clock), "zone", Vector2D(0.0f, 0.0f));
        Step();
    }
    void Step()
    {
        ++clock;
        Frame();
    }
    // One frame with the man inside the zone or far outside it.
    void StepWithMan(bool inside)
    {
        man->SetPosition(inside ? Vector2D(10.0f, 10.0f) : Vector2D(1000.0f, 1000.0f));
        Step();
    }

    int clock = 0;
    Lumora::Sprite* man = nullptr;
    ProbeTrigger* trigger = nullptr;
};

TEST_F(TriggerZone, StartHidesTheTriggerAndFixesTheZoneFromTheSheetAndTheScale)
{
    ProbeTrigger* scaled = Place(LUMORA_NEW ProbeTrigger(clock), "scaled", Vector2D(10.0f, -20.0f));
    scaled->SetScale(1.232f, 1.113f);
    EXPECT_FLOAT_EQ(0.0f, scaled->GetBoundsMax().x) << "no zone before the start";
    Step();
    EXPECT_FALSE(scaled->GetVisible());
    // 168 x 0.5 x 1.232 and 168 x 0.5 x 1.113.
    EXPECT_NEAR(10.0f - 103.488f, scaled->GetBoundsMin().x, 1e-4f);
    EXPECT_NEAR(10.0f + 103.488f, scaled->GetBoundsMax().x, 1e-4f);
    EXPECT_NEAR(-20.0f - 93.492f, scaled->GetBoundsMin().y, 1e-4f);
    EXPECT_NEAR(-20.0f + 93.492f, scaled->GetBoundsMax().y, 1e-4f);

    // Moved after its start, the trigger keeps its start zone.
    scaled->SetTarget("man");
    scaled->SetPosition(Vector2D(5000.0f, 0.0f));
    man->SetPosition(Vector2D(5000.0f, 0.0f));
    Step();
    EXPECT_TRUE(scaled->enters.empty());
    man->SetPosition(Vector2D(10.0f, -20.0f));
    Step();
    EXPECT_EQ(1u, scaled->enters.size());
    EXPECT_NEAR(10.0f + 103.488f, scaled->GetBoundsMax().x, 1e-4f);
}

TEST_F(TriggerZone, TheBordersBelongToTheZone)
{
    trigger->SetTarget("man");
    struct Case
    {
        Vector2D position;
        bool inside;
    };
    const Case cases[] = {
        {{84.0f, 0.0f}, true},    {{-84.0f, 0.0f}, true},   {{0.0f, 84.0f}, true},
        {{0.0f, -84.0f}, true},   {{84.0f, 84.0f}, true},   {{-84.0f, -84.0f}, true},
        {{84.01f, 0.0f}, false},  {{-84.01f, 0.0f}, false}, {{0.0f, 84.01f}, false},
        {{0.0f, -84.01f}, false}, {{85.0f, 85.0f}, false},
    };
    for (const Case& c : cases)
    {
        man->SetPosition(c.position);
        EXPECT_EQ(c.inside, trigger->IsTargetInside()) << c.position.x << ", " << c.position.y;
        Step();
        EXPECT_EQ(c.inside, trigger->IsInside()) << c.position.x << ", " << c.position.y;
    }
}

TEST_F(TriggerZone, OnceFiresOnTheFirstEntryOnlyOtherwiseOncePerEntry)
{
    for (const bool once : {false, true})
    {
        SCOPED_TRACE(once ? "once" : "not once");
        ProbeTrigger* zone = Place(LUMORA_NEW ProbeTrigger(clock), "zone2", Vector2D(0.0f, 0.0f));
        StepWithMan(false);
        zone->Setup("", once);
        zone->SetTarget("man");
        // Three visits of three frames each.
        std::vector<int> entryFrames;
        for (int visit = 0; visit < 3; ++visit)
        {
            entryFrames.push_back(clock + 1);
            for (int i = 0; i < 3; ++i)
                StepWithMan(true);
            StepWithMan(false);
        }
        EXPECT_EQ(3u, zone->leaves.size());
        if (once)
            EXPECT_EQ(std::vector<int>{entryFrames[0]}, zone->enters);
        else
            EXPECT_EQ(entryFrames, zone->enters);
        EXPECT_EQ(once, zone->IsFired());
        zone->Destroy();
    }
}

TEST_F(TriggerZone, AMissingTargetReactsOnlyToItsDelay)
{
    trigger->SetTarget("nobody");
    EXPECT_EQ(nullptr, trigger->GetTarget());
    StepWithMan(true);
    StepWithMan(true);
    EXPECT_TRUE(trigger->enters.empty());
    EXPECT_FALSE(trigger->IsInside());
    // A count never starts without a target inside...
    trigger->delayFrames = 3;
    for (int i = 0; i < 10; ++i)
        StepWithMan(true);
    EXPECT_TRUE(trigger->enters.empty());
    EXPECT_EQ(3, trigger->delayFrames);
    // ...but a count of 0 fires in every frame.
    trigger->delayFrames = 0;
    for (int i = 0; i < 4; ++i)
        StepWithMan(true);
    EXPECT_EQ(4u, trigger->enters.size());
}

TEST_F(TriggerZone, ADelayFiresItsCountAfterTheFirstFrameInsideWhereverTheTargetIs)
{
    trigger->SetTarget("man");
    trigger->delayFrames = 200;
    StepWithMan(true);
    const int firstInside = clock;
    while (clock < firstInside + 300 && trigger->enters.empty())
        StepWithMan(false);
    ASSERT_EQ(1u, trigger->enters.size());
    EXPECT_EQ(firstInside + 200, trigger->enters[0]);
    EXPECT_EQ(-1, trigger->delayFrames);
    EXPECT_TRUE(trigger->IsActive());

    // Still fired: the next entry does not fire; its leave re-arms.
    StepWithMan(true);
    StepWithMan(false);
    EXPECT_EQ(1u, trigger->enters.size());
    StepWithMan(true);
    ASSERT_EQ(2u, trigger->enters.size());
    EXPECT_EQ(clock, trigger->enters[1]);
}

TEST_F(TriggerZone, ADelayOfZeroFiresEveryFrameUntilTheTargetFirstEnters)
{
    trigger->SetTarget("man");
    trigger->delayFrames = 0;
    for (int i = 0; i < 5; ++i)
        StepWithMan(false);
    EXPECT_EQ(5u, trigger->enters.size());
    // The first frame inside still fires (the count reads 0), then the count
    // is spent and the trigger is an undelayed one, fired.
    StepWithMan(true);
    StepWithMan(true);
    EXPECT_EQ(6u, trigger->enters.size());
    EXPECT_EQ(-1, trigger->delayFrames);
    StepWithMan(false);
    StepWithMan(true);
    ASSERT_EQ(7u, trigger->enters.size());
    EXPECT_EQ(clock, trigger->enters.back());
}

TEST_F(TriggerZone, TheCopyHasTheSpritePartOnly)
{
    trigger->SetTarget("man");
    trigger->delayFrames = 12;
    StepWithMan(true);
    ASSERT_TRUE(trigger->IsActive());
    Core::SmartPointer<Core::Object> copy(trigger->ITrigger::Clone());
    auto* clone = dynamic_cast<ITrigger*>(copy.Get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("ITrigger", std::string(clone->GetClassName()));
    EXPECT_EQ("zone", clone->GetName());
    EXPECT_EQ(168, clone->GetFrameWidth(0));
    EXPECT_EQ(-1, clone->delayFrames);
    EXPECT_EQ(nullptr, clone->GetTarget());
    EXPECT_FALSE(clone->IsActive());
    EXPECT_FALSE(clone->IsInside());
    EXPECT_FLOAT_EQ(0.0f, clone->GetBoundsMax().x);
}

} // namespace
