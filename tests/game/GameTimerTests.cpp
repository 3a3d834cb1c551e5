// The level countdown and the flicker overlay it drives.

#include <gtest/gtest.h>

#include "Core_SmartPointer.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameTimer.h"
#include "LevelTestSupport.h"
#include "Lumora_Sprite.h"

namespace
{

// GetFraction is what remains over the total. Here 60 − 30 − 45 leaves −15 seconds, and −15 / 60
// gives −0.25, so neither value stops at zero once the time has run out.
TEST(GameTimer, CountsDownAndReportsTheFractionLeft)
{
    GameTimer timer;
    // Never started: nothing has elapsed of a countdown that has no length.
    EXPECT_DOUBLE_EQ(1.0, timer.GetFraction());

    timer.Start(60);
    EXPECT_DOUBLE_EQ(1.0, timer.GetFraction());
    timer.Elapse(30.0);
    EXPECT_DOUBLE_EQ(0.5, timer.GetFraction());
    timer.Elapse(45.0);
    EXPECT_DOUBLE_EQ(-15.0, timer.GetRemaining());
    EXPECT_DOUBLE_EQ(-0.25, timer.GetFraction());

    // A new start replaces both times.
    timer.Start(120);
    EXPECT_DOUBLE_EQ(120.0, timer.GetTotal());
    EXPECT_DOUBLE_EQ(1.0, timer.GetFraction());
}

TEST(GameTimer, CloneStartsAfreshAndTheRegistryNameIsItsOwn)
{
    GameTimer timer;
    timer.Start(60);
    timer.Elapse(10.0);
    // The source has 50 of its 60 seconds left, yet the clone reports 0 for both the total and the
    // remaining time.
    Core::SmartPointer<Core::Object> copy(timer.Clone());
    GameTimer* clone = dynamic_cast<GameTimer*>(copy.Get());
    ASSERT_NE(nullptr, clone);
    EXPECT_DOUBLE_EQ(0.0, clone->GetRemaining());
    EXPECT_DOUBLE_EQ(0.0, clone->GetTotal());
    EXPECT_STREQ("GameTimer", clone->GetClassName());
    // GetSize reports the size of the clone's own type.
    EXPECT_EQ(sizeof(GameTimer), clone->GetSize());
}

class FlickerTest : public LevelTest::GameFixture
{
};

TEST_F(FlickerTest, OpacityRisesAsTheTimeRunsOutAndStaysBounded)
{
    // Every level the factory builds is a plain BaseLevel with a frame added, so flickerTimer and
    // flicker are tested without any level-specific code.
    factory->Build = [](std::uint32_t index) -> Lumora::Level* {
        BaseLevel* level = LUMORA_NEW BaseLevel;
        LevelTest::AddFrame(level, index);
        return level;
    };
    StartGame(2);
    BaseLevel* level = Current<BaseLevel>();
    ASSERT_NE(nullptr, level);

    // Without a flicker sprite nothing happens.
    level->flickerTimer.Start(60);
    level->UpdateFlicker();

    Core::SmartPointer<Lumora::Sprite> flicker(LevelTest::MakeSprite("flicker", 0.0f, 0.0f, 0.9f));
    level->flicker = flicker.Get();
    struct Case
    {
        double elapsed; // seconds of the 60 handed to the timer
        float opacity;
    };
    // Fractions 1, 0.5, 0 and -0.5.
    const Case cases[] = {{0.0, 0.2f}, {30.0, 0.35f}, {60.0, 0.5f}, {90.0, 0.5f}};
    for (const Case& c : cases)
    {
        // Restarting before each case makes the elapsed seconds count from a full 60 rather than
        // add up across cases.
        level->flickerTimer.Start(60);
        level->flickerTimer.Elapse(c.elapsed);
        level->UpdateFlicker();
        EXPECT_FLOAT_EQ(c.opacity, flicker->GetOpacity()) << "elapsed " << c.elapsed;
    }
    // The level holds only a raw pointer to the test's sprite. It is cleared so the level does not
    // point at the sprite after the test's pointer lets it go.
    level->flicker = nullptr;
}

} // namespace
