#pragma once
// A zone that makes the HUD caption type a text when the player enters it.
// The caption stays fully visible while the player is inside; once he has
// left and the duration has passed since the typing began, it fades.

#include <string>

#include "Duskvale_ITrigger.h"

class GUICaption;

class GUICaptionTrigger : public ITrigger
{
    LUMORA_DECLARE_CLASS(GUICaptionTrigger)

public:
    GUICaptionTrigger();
    explicit GUICaptionTrigger(const Lumora::SpriteAnimationList& animations);
    GUICaptionTrigger(const GUICaptionTrigger& other);

    Core::Object* Clone() const override;
    // The caption: the first typed caption of that name ("caption").
    void Setup(const std::string& name, bool once) override;
    // Types the text anew, kept visible; nothing (and not fired) without a
    // caption.
    void OnEnter() override;
    // Lets the caption fade; re-arms unless the zone fires once.
    void OnLeave() override;

    void SetText(const std::string& value) { text = value; }
    void SetDuration(float seconds) { duration = seconds; }
    GUICaption* GetCaption() const { return caption; }

private:
    float duration; // seconds fully visible before it may fade
    std::string text;
    GUICaption* caption; // not owned: an object of the same level
};
