#pragma once
// The sprite the menus are made of: every menu backdrop and every menu item is
// one. It has no input of its own (the menu that owns the items reads the
// keyboard); what it adds to the sprite is a pop-in: shown, it grows from a
// tenth of its size to full size, width first, and fades in to an opacity of
// 0.9; hidden, it is reset for the next pop-in.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Lumora_Sprite.h"

class GUIElement : public Lumora::Sprite
{
    LUMORA_DECLARE_CLASS(GUIElement)

public:
    GUIElement();
    explicit GUIElement(const Lumora::SpriteAnimationList& animations);
    // The sprite part and the pop-in fields.
    GUIElement(const GUIElement& other);
    GUIElement& operator=(const GUIElement&) = delete;
    ~GUIElement() override;

    Core::Object* Clone() const override;

    // Both pop scales and the shown-frame count back to 0, then Hide. The
    // menus replace it with their own, which does not hide.
    void OnStart() override;
    // While visible: Grow, then FadeIn.
    void Update(float dt) override;

    // Opacity 0, invisible, both pop scales 0.1: the next time the element is
    // shown it pops in from a tenth of its size. The menus also put away their
    // caption and fade box.
    virtual void Hide();

    float GetPopScaleX() const { return popScaleX; }
    float GetPopScaleY() const { return popScaleY; }
    std::int32_t GetShownFrames() const { return shownFrames; }

protected:
    // One frame of the pop-in: the width closes a quarter of its gap to 1;
    // once it has passed 0.3 the height closes 0.49 of its own; each stops
    // within 0.01 of 1. The scales go to the sprite.
    void Grow();
    // Below 0.9 the opacity rises by 0.05, so it ends in [0.9, 0.95); an
    // opacity already at 0.9 or more is left alone.
    void FadeIn();

    float popScaleX;
    float popScaleY;
    // Kept by the menus: frames since a menu opened, held at 20.
    std::int32_t shownFrames;
};
