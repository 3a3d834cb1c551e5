#pragma once
// The HUD layer of the later play levels: one base roster and, per level,
// the few values in which its HUD differs from it.

#include "Duskvale_ContentAnimations.h"

namespace Duskvale
{

// What a level changes in the base roster.
struct PlayHudDifferences
{
    // A level without a caption line drops the "caption" row.
    bool caption;
    float pauseZOrder;
    // The pause menu gets a collision object like "quit" and "mute".
    bool pauseCollision;
    // The hidden debug text and where it stands.
    const char* debugText = "DEBUG";
    ContentPoint debugAt = ContentPoint{0, 250};
    // The menu group (the pause and options menus, their items and the fade
    // box) stands this far right of the base's x.
    float menuShiftX = 0;
    // The two captions stand elsewhere than the base's.
    bool captionsMoved = false;
    ContentPoint captionAt{0, 0};
    ContentPoint menuCaptionAt{0, 0};
    // The options box's "resume2" item is created last, after "mute".
    bool resume2Last = false;
};

constexpr std::size_t PlayHudBaseCount = 14;

struct PlayHudRows
{
    ContentRow rows[PlayHudBaseCount];
    std::size_t count;
};

// The base roster in creation order, with a level's differences applied.
constexpr PlayHudRows PlayLevelHud(const PlayHudDifferences& differences)
{
    SpriteRow pause = HudPause.ZOrder(differences.pauseZOrder);
    if (differences.pauseCollision)
        pause = pause.Collision(0, false);
    const float dx = differences.menuShiftX;
    const auto shifted = [dx](SpriteRow row) { return row.At(row.position.x + dx, row.position.y); };
    TextRow caption = HudCaption;
    TextRow menuCaption = HudMenuCaption;
    if (differences.captionsMoved)
    {
        caption = caption.At(differences.captionAt.x, differences.captionAt.y);
        menuCaption = menuCaption.At(differences.menuCaptionAt.x, differences.menuCaptionAt.y);
    }
    const SpriteRow resume2 = shifted(HudResume2);
    const SpriteRow fullScreen = shifted(HudFullScreen);
    const SpriteRow mute = shifted(HudMute);
    TextRow debug = HudDebug.At(differences.debugAt.x, differences.debugAt.y);
    debug.text = differences.debugText;
    PlayHudRows hud{{debug, caption, menuCaption, HudFlicker, shifted(pause), shifted(HudResume),
                     shifted(HudQuit), shifted(HudRestart), shifted(HudOptions), shifted(HudOptionsBox),
                     shifted(HudFadeBox), resume2, fullScreen, mute},
                    PlayHudBaseCount};
    if (differences.resume2Last)
    {
        hud.rows[11] = fullScreen;
        hud.rows[12] = mute;
        hud.rows[13] = resume2;
    }
    if (!differences.caption)
    {
        for (std::size_t i = 1; i + 1 < PlayHudBaseCount; ++i)
            hud.rows[i] = hud.rows[i + 1];
        hud.count = PlayHudBaseCount - 1;
    }
    return hud;
}

// A HUD roster as a layer's rows, built by the later levels' recipe form
// unless the level names another.
constexpr LayerRows RowsOf(const PlayHudRows& hud, const char* unit, RecipeForm form = RecipeForm::RecenteredBody)
{
    return LayerRows{hud.rows, hud.count, form, unit};
}

} // namespace Duskvale
