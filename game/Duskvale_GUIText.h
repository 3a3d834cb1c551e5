#pragma once
// HUD texts of the game:
// - GUIText stays fully opaque until it may fade and its duration has
//   passed, then loses 0.01 of opacity per frame;
// - GUICaption types its caption one character every second update behind a
//   cursor "|" that blinks 25 frames off, 26 on.
// None of their fields is saved: Save and Load are the text's.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_String.h"
#include "Lumora_Text.h"

class GUIText : public Lumora::Text
{
    LUMORA_DECLARE_CLASS(GUIText)

public:
    // Empty text in the default font.
    GUIText();
    GUIText(const Core::String& text, const Core::String& fontPath);
    // The text part; the own fields start over.
    GUIText(const GUIText& other);
    GUIText& operator=(const GUIText&) = delete;
    ~GUIText() override;

    Core::Object* Clone() const override;
    // UpdateOpacity, then the clock.
    void Update(float dt) override;

    void SetFadeOut(bool fade) { fadeOut = fade; }
    void SetDuration(float seconds) { duration = seconds; }
    // Opacity 1 unless fading is allowed and the duration has passed; then
    // 0.01 less per call, down to 0.
    void UpdateOpacity();

    bool fadeOut;
    Core::String fullText; // what a caption types
    float elapsed;         // seconds since construction or the last caption
    float duration;        // seconds before the fade may start
};

class GUICaption : public GUIText
{
    LUMORA_DECLARE_CLASS(GUICaption)

public:
    GUICaption();
    // The text shows until the first Update replaces it with the typed one.
    GUICaption(const Core::String& text, const Core::String& fontPath);
    GUICaption(const GUICaption& other);
    GUICaption& operator=(const GUICaption&) = delete;
    ~GUICaption() override;

    Core::Object* Clone() const override;
    // TypeNextCharacter, UpdateCursor, UpdateOpacity, then the clock.
    void Update(float dt) override;

    // Starts typing `text` from nothing and the clock from 0; the counters
    // keep their values.
    void SetCaption(const Core::String& text);
    void TypeNextCharacter();
    void UpdateCursor();

    std::uint32_t blinkCounter; // cursor phase, 0 to 50
    Core::String shownText;     // the part of fullText typed so far
    std::uint32_t typeCounter;  // updates since the last character
};
