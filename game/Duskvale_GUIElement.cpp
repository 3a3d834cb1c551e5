#include "Duskvale_GUIElement.h"

#include "Duskvale_ClassFunctions.h"

DUSKVALE_CLASS_FUNCTIONS(GUIElement)

GUIElement::GUIElement() : popScaleX(0.0f), popScaleY(0.0f), shownFrames(0) {}

GUIElement::GUIElement(const Lumora::SpriteAnimationList& animations)
    : Lumora::Sprite(animations), popScaleX(0.0f), popScaleY(0.0f), shownFrames(0)
{
}

GUIElement::GUIElement(const GUIElement& other)
    : Lumora::Sprite(other), popScaleX(other.popScaleX), popScaleY(other.popScaleY),
      shownFrames(other.shownFrames)
{
}

GUIElement::~GUIElement() = default;

Core::Object* GUIElement::Clone() const
{
    return LUMORA_NEW GUIElement(*this);
}

void GUIElement::OnStart()
{
    popScaleX = 0.0f;
    popScaleY = 0.0f;
    shownFrames = 0;
    Hide();
}

void GUIElement::Update(float /*dt*/)
{
    if (!GetVisible())
        return;
    Grow();
    FadeIn();
}

void GUIElement::Hide()
{
    SetOpacity(0.0f);
    SetVisible(false);
    popScaleX = 0.1f;
    popScaleY = 0.1f;
}

void GUIElement::Grow()
{
    // The height waits for the width, then catches up faster than it: the
    // element opens sideways first. Each product is rounded to float on its
    // own, as the pop-in's frame values expect.
    if (popScaleX > 0.3f && 1.0f - popScaleY >= 0.01f)
    {
        const float gap = (1.0f - popScaleY) * 0.7f;
        popScaleY += 0.7f * gap;
    }
    if (1.0f - popScaleX >= 0.01f)
    {
        const float gap = (1.0f - popScaleX) * 0.5f;
        popScaleX += 0.5f * gap;
    }
    SetScaleX(popScaleX);
    SetScaleY(popScaleY);
}

void GUIElement::FadeIn()
{
    const float opacity = GetOpacity();
    if (opacity < 0.9f)
        SetOpacity(opacity + 0.05f);
}
