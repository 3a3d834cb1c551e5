// The game's HUD texts: a caption typed one character every second update
// behind a blinking cursor, and the opacity rule every text of the game
// follows (opaque until it may fade and its time is up, then 100 frames to 0).

#include <gtest/gtest.h>

#include <string>

#include "Core_SmartPointer.h"
#include "Duskvale_GUIText.h"

namespace
{

using Core::SmartPointer;

const float Frame = 1.0f / 60.0f;

// The displayed text without the cursor.
std::string Typed(const GUICaption& caption)
{
    std::string shown = caption.GetText().ToStdString();
    if (!shown.empty() && shown.back() == '|')
        shown.pop_back();
    return shown;
}

TEST(GUICaption, TypesOneCharacterEverySecondUpdate)
{
    const std::string text = "<PRESS UP TO GO UP>";
    ASSERT_EQ(19u, text.size());
    SmartPointer<GUICaption> caption(LUMORA_NEW GUICaption("shown before the first update", ""));
    caption->SetCaption(text);
    // From a zero counter the first character comes at the third update,
    // then one every second update: complete at update 39, not before.
    for (int update = 1; update <= 38; ++update)
    {
        caption->Update(Frame);
        ASSERT_NE(text, Typed(*caption)) << update;
        const std::size_t expected = update >= 3 ? std::size_t((update - 1) / 2) : 0u;
        ASSERT_EQ(text.substr(0, expected), Typed(*caption)) << update;
    }
    caption->Update(Frame);
    EXPECT_EQ(text, Typed(*caption));
    EXPECT_EQ(text, caption->shownText.ToStdString());
    // Complete: the counter rests and nothing more is typed.
    for (int update = 0; update < 10; ++update)
        caption->Update(Frame);
    EXPECT_EQ(text, Typed(*caption));
    EXPECT_EQ(1u, caption->typeCounter);
}

TEST(GUICaption, ANewCaptionWhileTypingStartsOverAndRestartsTheClock)
{
    SmartPointer<GUICaption> caption(LUMORA_NEW GUICaption);
    caption->SetCaption("first caption");
    for (int update = 0; update < 10; ++update)
        caption->Update(Frame);
    ASSERT_EQ("firs", Typed(*caption));
    ASSERT_GT(caption->elapsed, 0.1f);

    caption->SetCaption("second");
    EXPECT_EQ(0.0f, caption->elapsed);
    EXPECT_EQ("", caption->shownText.ToStdString());
    // The counter kept its value (2: a character was due), so the first
    // character comes at once, the next two updates later.
    caption->Update(Frame);
    EXPECT_EQ("s", Typed(*caption));
    caption->Update(Frame);
    EXPECT_EQ("s", Typed(*caption));
    caption->Update(Frame);
    EXPECT_EQ("se", Typed(*caption));
    for (int update = 0; update < 10; ++update)
        caption->Update(Frame);
    EXPECT_EQ("second", Typed(*caption));
}

TEST(GUICaption, TheCursorIsOffTwentyFiveFramesAndOnTwentySix)
{
    const struct
    {
        const char* caption;
    } rows[] = {{""}, {"ab"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.caption);
        SmartPointer<GUICaption> caption(LUMORA_NEW GUICaption);
        caption->SetCaption(row.caption);
        std::string pattern;
        for (int update = 0; update < 102; ++update)
        {
            caption->Update(Frame);
            const std::string shown = caption->GetText().ToStdString();
            pattern += !shown.empty() && shown.back() == '|' ? '1' : '0';
        }
        const std::string period = std::string(25, '0') + std::string(26, '1');
        EXPECT_EQ(period + period, pattern);
        // An empty caption shows the cursor only.
        EXPECT_EQ(std::string(row.caption) + "|", caption->GetText().ToStdString());
    }
}

TEST(GUIText, OpaqueUntilItMayFadeAndItsTimeIsUpThenAHundredFramesToZero)
{
    SmartPointer<GUICaption> caption(LUMORA_NEW GUICaption);
    caption->SetFadeOut(true);
    caption->SetDuration(3.0f);
    caption->SetCaption("fades");
    // 3 s at 60 updates a second: opaque for 180 updates (one frame either
    // way for the float clock), then 0.01 less per update.
    int opaque = 0;
    while (caption->GetOpacity() == 1.0f && opaque < 400)
    {
        caption->Update(Frame);
        if (caption->GetOpacity() == 1.0f)
            ++opaque;
    }
    EXPECT_NEAR(180, opaque, 1);
    int fading = 1;
    while (caption->GetOpacity() > 0.0f && fading < 400)
    {
        caption->Update(Frame);
        ++fading;
    }
    EXPECT_NEAR(100, fading, 1);
    caption->Update(Frame);
    EXPECT_EQ(0.0f, caption->GetOpacity()) << "stays at 0, never below";
}

TEST(GUIText, AnOpacitySetElsewhereComesBackUnlessTheFadeMayRun)
{
    const struct
    {
        const char* what;
        bool fadeOut;
        float duration;
        float after;
    } rows[] = {
        {"fade off", false, 0.0f, 1.0f},
        {"fade on, time not up", true, 10.0f, 1.0f},
        {"fade on, time up", true, 0.0f, 0.49f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SmartPointer<GUIText> text(LUMORA_NEW GUIText("text", ""));
        text->SetFadeOut(row.fadeOut);
        text->SetDuration(row.duration);
        text->SetOpacity(0.5f);
        text->Update(Frame);
        EXPECT_FLOAT_EQ(row.after, text->GetOpacity());
    }
}

TEST(GUIText, ACopyTakesTheTextButStartsItsOwnFieldsOver)
{
    SmartPointer<GUICaption> caption(LUMORA_NEW GUICaption("caption text", ""));
    caption->SetFadeOut(true);
    caption->SetDuration(2.0f);
    caption->SetCaption("typed");
    caption->Update(Frame);
    SmartPointer<GUICaption> copy(static_cast<GUICaption*>(caption->Clone()));
    EXPECT_STREQ("GUICaption", copy->GetClassName());
    EXPECT_EQ(caption->GetText(), copy->GetText());
    EXPECT_FALSE(copy->fadeOut);
    EXPECT_EQ(0.0f, copy->duration);
    EXPECT_EQ(0.0f, copy->elapsed);
    EXPECT_TRUE(copy->fullText.empty());
    EXPECT_EQ(0u, copy->blinkCounter);
    EXPECT_EQ(0u, copy->typeCounter);
}

} // namespace
