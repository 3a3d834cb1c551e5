// The menus' sprite on its own: the pop-in frame by frame, where it comes to
// rest, and what a start, a hide and a clone leave.

#include <gtest/gtest.h>

#include "Core_SmartPointer.h"
#include "Duskvale_GUIElement.h"

namespace
{

constexpr float kDt = 1.0f / 60.0f;

TEST(GUIElement, PopsInWidthFirstThenComesToRest)
{
    Core::SmartPointer<GUIElement> element(LUMORA_NEW GUIElement);
    element->OnStart();
    EXPECT_FALSE(element->GetVisible());
    EXPECT_FLOAT_EQ(0.0f, element->GetOpacity());
    EXPECT_FLOAT_EQ(0.1f, element->GetPopScaleX());
    EXPECT_FLOAT_EQ(0.1f, element->GetPopScaleY());

    // Hidden, it stays as it is.
    element->Update(kDt);
    EXPECT_FLOAT_EQ(0.1f, element->GetPopScaleX());
    EXPECT_FLOAT_EQ(0.0f, element->GetOpacity());

    element->SetVisible(true);
    // The height starts in the frame after the width has passed 0.3, and
    // then grows faster than the width.
    const struct
    {
        float x, y, opacity;
    } frames[] = {{0.325f, 0.1f, 0.05f}, {0.49375f, 0.541f, 0.1f}, {0.6203125f, 0.76591f, 0.15f}};
    for (const auto& expected : frames)
    {
        element->Update(kDt);
        EXPECT_NEAR(expected.x, element->GetPopScaleX(), 1e-5f);
        EXPECT_NEAR(expected.y, element->GetPopScaleY(), 1e-5f);
        EXPECT_FLOAT_EQ(element->GetPopScaleX(), element->GetScaleX());
        EXPECT_FLOAT_EQ(element->GetPopScaleY(), element->GetScaleY());
        EXPECT_NEAR(expected.opacity, element->GetOpacity(), 1e-5f);
    }

    for (int i = 0; i < 60; ++i)
        element->Update(kDt);
    const float restX = element->GetPopScaleX();
    const float restY = element->GetPopScaleY();
    const float restOpacity = element->GetOpacity();
    // Each scale stops within 0.01 of 1, the opacity in [0.9, 0.95).
    EXPECT_LE(1.0f - restX, 0.01f);
    EXPECT_LT(restX, 1.0f);
    EXPECT_LE(1.0f - restY, 0.01f);
    EXPECT_LT(restY, 1.0f);
    EXPECT_GE(restOpacity, 0.9f);
    EXPECT_LT(restOpacity, 0.95f);
    element->Update(kDt);
    EXPECT_EQ(restX, element->GetPopScaleX());
    EXPECT_EQ(restY, element->GetPopScaleY());
    EXPECT_EQ(restOpacity, element->GetOpacity());

    // A hide resets it for the next pop-in.
    element->Hide();
    EXPECT_FALSE(element->GetVisible());
    EXPECT_FLOAT_EQ(0.0f, element->GetOpacity());
    EXPECT_FLOAT_EQ(0.1f, element->GetPopScaleX());
    EXPECT_FLOAT_EQ(0.1f, element->GetPopScaleY());
    element->SetVisible(true);
    element->Update(kDt);
    EXPECT_NEAR(0.325f, element->GetPopScaleX(), 1e-5f);
}

TEST(GUIElement, AnElementNeverHiddenKeepsItsFullOpacity)
{
    Core::SmartPointer<GUIElement> element(LUMORA_NEW GUIElement);
    element->SetVisible(true);
    element->SetOpacity(1.0f);
    for (int i = 0; i < 3; ++i)
        element->Update(kDt);
    EXPECT_FLOAT_EQ(1.0f, element->GetOpacity());
}

TEST(GUIElement, CloneCarriesThePopIn)
{
    Core::SmartPointer<GUIElement> element(LUMORA_NEW GUIElement);
    element->OnStart();
    element->SetVisible(true);
    element->Update(kDt);
    element->Update(kDt);
    Core::SmartPointer<GUIElement> copy(static_cast<GUIElement*>(element->Clone()));
    EXPECT_STREQ("GUIElement", copy->GetClassName());
    EXPECT_EQ(element->GetPopScaleX(), copy->GetPopScaleX());
    EXPECT_EQ(element->GetPopScaleY(), copy->GetPopScaleY());
    copy->Update(kDt);
    EXPECT_NEAR(0.6203125f, copy->GetPopScaleX(), 1e-5f);
}

} // namespace
