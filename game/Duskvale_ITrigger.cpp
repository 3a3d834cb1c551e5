#include "Duskvale_ITrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"

DUSKVALE_CLASS_FUNCTIONS(ITrigger)

ITrigger::ITrigger()
{
    InitTriggerFields();
}

ITrigger::ITrigger(const Lumora::SpriteAnimationList& animations) : Lumora::Sprite(animations)
{
    InitTriggerFields();
}

ITrigger::ITrigger(const ITrigger& other) : Lumora::Sprite(other)
{
    InitTriggerFields();
}

void ITrigger::InitTriggerFields()
{
    delayFrames = -1;
    target = nullptr;
    fired = false;
    once = false;
    inside = false;
    wasInside = false;
    active = false;
    boundsMin = Math::Vector2D(0.0f, 0.0f);
    boundsMax = Math::Vector2D(0.0f, 0.0f);
}

Core::Object* ITrigger::Clone() const
{
    return LUMORA_NEW ITrigger(*this);
}

void ITrigger::OnStart()
{
    SetVisible(false);
    ComputeBounds();
}

void ITrigger::Setup(const std::string& /*name*/, bool /*once*/)
{
}

void ITrigger::OnEnter()
{
}

void ITrigger::OnLeave()
{
    if (!once)
        fired = false;
}

void ITrigger::SetTarget(const std::string& name)
{
    target = FindObject<Lumora::Sprite>(name);
}

bool ITrigger::IsTargetInside() const
{
    if (target == nullptr)
        return false;
    const Math::Vector2D& p = target->GetPosition();
    return boundsMin.x <= p.x && p.x <= boundsMax.x && boundsMin.y <= p.y && p.y <= boundsMax.y;
}

void ITrigger::ComputeBounds()
{
    // The frame size is a whole number of pixels; the half extents are formed
    // in double and kept as floats.
    const float halfWidth = float(double(GetFrameWidth(0)) * 0.5 * double(GetScaleX()));
    const float halfHeight = float(double(GetFrameHeight(0)) * 0.5 * double(GetScaleY()));
    const Math::Vector2D& p = GetPosition();
    boundsMin = Math::Vector2D(p.x - halfWidth, p.y - halfHeight);
    boundsMax = Math::Vector2D(p.x + halfWidth, p.y + halfHeight);
}

void ITrigger::Update(float /*dt*/)
{
    if (target != nullptr)
    {
        inside = IsTargetInside();
        if (!inside && wasInside)
        {
            if (once)
                fired = true;
            OnLeave();
        }
        wasInside = inside;
        if (inside && !fired && delayFrames == -1)
            OnEnter();
        else if (delayFrames == 0)
            OnEnter();
    }
    else if (delayFrames == 0)
    {
        OnEnter();
    }
    // The count starts with the first frame inside and runs on whether or not
    // the object stays; at 0 it fires, then rests at -1.
    active = inside || active;
    if (active)
        --delayFrames;
    if (delayFrames < 0)
        delayFrames = -1;
}
