/*
 * HUD text that fades after a set time, and a caption that types itself behind a blinking cursor.
 * Each Update runs its per-frame steps first and advances the clock last, so the fade test sees
 * the time from before the current frame. SetCaption restarts both the typing and the fade's wait.
 */
#include "Duskvale_GUIText.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"

DUSKVALE_CLASS_FUNCTIONS(GUIText)
DUSKVALE_CLASS_FUNCTIONS(GUICaption)

namespace
{
// Opacity lost per frame once the text may fade: a full fade takes 100 frames.
const float FadeStep = 0.01f;
// The cursor is hidden while the blink counter is below this, shown up to
// BlinkPeriodEnd, then the counter starts over.
const std::uint32_t CursorShownFrom = 25;
const std::uint32_t BlinkPeriodEnd = 50;
} // namespace

// --- GUIText ---------------------------------------------------------------------

GUIText::GUIText() : fadeOut(false), elapsed(0.0f), duration(0.0f) {}

GUIText::GUIText(const Core::String& text, const Core::String& fontPath)
    : Lumora::Text(text, fontPath), fadeOut(false), elapsed(0.0f), duration(0.0f)
{
}

GUIText::GUIText(const GUIText& other) : Lumora::Text(other), fadeOut(false), elapsed(0.0f), duration(0.0f) {}

GUIText::~GUIText() = default;

Core::Object* GUIText::Clone() const
{
    return LUMORA_NEW GUIText(*this);
}

void GUIText::Update(float dt)
{
    UpdateOpacity();
    elapsed += dt;
}

void GUIText::UpdateOpacity()
{
    // Outside the fade, the opacity is forced back to 1 every frame, so an opacity set from
    // elsewhere does not last.
    if (!fadeOut || elapsed < duration)
    {
        SetOpacity(1.0f);
        return;
    }
    const float faded = GetOpacity() - FadeStep;
    // Starting from 1, about the hundredth faded call reaches 0, and later calls stay clamped
    // there.
    SetOpacity(faded < 0.0f ? 0.0f : faded);
}

// --- GUICaption -------------------------------------------------------------------

GUICaption::GUICaption() : blinkCounter(0), typeCounter(0) {}

GUICaption::GUICaption(const Core::String& text, const Core::String& fontPath)
    : GUIText(text, fontPath), blinkCounter(0), typeCounter(0)
{
}

GUICaption::GUICaption(const GUICaption& other) : GUIText(other), blinkCounter(0), typeCounter(0) {}

GUICaption::~GUICaption() = default;

Core::Object* GUICaption::Clone() const
{
    return LUMORA_NEW GUICaption(*this);
}

void GUICaption::Update(float dt)
{
    TypeNextCharacter();
    UpdateCursor();
    UpdateOpacity();
    elapsed += dt;
}

void GUICaption::SetCaption(const Core::String& text)
{
    shownText.clear();
    fullText = text;
    // Resetting the clock makes a fading caption wait its full duration again before it fades.
    elapsed = 0.0f;
}

void GUICaption::TypeNextCharacter()
{
    // The counter rests while the caption is complete.
    if (shownText == fullText)
        return;
    // With the counter starting at 0, the first character comes on the third update and each later
    // one two updates after. The counter must exceed 1 before a push resets it to 0, and the
    // increment then makes it 1.
    if (typeCounter > 1 && shownText.size() < fullText.size())
    {
        shownText.push_back(fullText[shownText.size()]);
        typeCounter = 0;
    }
    ++typeCounter;
}

void GUICaption::UpdateCursor()
{
    // The text is rewritten every frame, so a text set from elsewhere is replaced by the typed
    // part at the next update.
    if (blinkCounter < CursorShownFrom)
        SetText(shownText);
    else
        SetText(shownText + "|");
    ++blinkCounter;
    if (blinkCounter > BlinkPeriodEnd)
        blinkCounter = 0;
}
