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
    TextRow debug = HudDebug.At(differences.debugAt.x, differences.debugAt.y);
    debug.text = differences.debugText;
    PlayHudRows hud{{debug, HudCaption, HudMenuCaption, HudFlicker, pause, HudResume, HudQuit,
                     HudRestart, HudOptions, HudOptionsBox, HudFadeBox, HudResume2, HudFullScreen, HudMute},
                    PlayHudBaseCount};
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
inline LayerRows RowsOf(const PlayHudRows& hud, const char* unit, RecipeForm form = RecipeForm::RecenteredBody)
{
    return LayerRows{hud.rows, hud.count, form, unit};
}

} // namespace Duskvale
