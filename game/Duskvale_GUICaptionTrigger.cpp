/*
 * Drives a shared GUICaption from a trigger zone: Setup looks the caption up by name, OnEnter
 * gives it this zone's duration and text, and OnLeave lets it fade and re-arms the zone unless it
 * fires once.
 */
#include "Duskvale_GUICaptionTrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"

DUSKVALE_CLASS_FUNCTIONS(GUICaptionTrigger)

GUICaptionTrigger::GUICaptionTrigger() : duration(0.0f), caption(nullptr)
{
}

GUICaptionTrigger::GUICaptionTrigger(const Lumora::SpriteAnimationList& animations)
    : ITrigger(animations), duration(0.0f), caption(nullptr)
{
}

GUICaptionTrigger::GUICaptionTrigger(const GUICaptionTrigger& other)
    : ITrigger(other), duration(0.0f), caption(nullptr)
{
}

Core::Object* GUICaptionTrigger::Clone() const
{
    return LUMORA_NEW GUICaptionTrigger(*this);
}

void GUICaptionTrigger::Setup(const std::string& name, bool onceFlag)
{
    caption = FindObject<GUICaption>(name);
    once = onceFlag;
}

void GUICaptionTrigger::OnEnter()
{
    if (caption == nullptr)
        return;
    // Fade-out is cleared first, so a caption still fading from an earlier zone is held for this
    // text.
    caption->SetFadeOut(false);
    caption->SetDuration(duration);
    caption->SetCaption(Core::String(text));
    fired = true;
}

void GUICaptionTrigger::OnLeave()
{
    if (caption != nullptr)
        caption->SetFadeOut(true);
    if (!once)
        fired = false;
}
