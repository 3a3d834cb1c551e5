#pragma once
// The pictures around play: the fade and flicker boxes, the hall's light, the three splash
// logos, the title picture, the ending, the credits, the rights plate and the
// menus. Each function gives the painter of one sheet's frames; painters draw
// in actor coordinates (origin at the frame's centre, y up).
#include "ContentGen_ArtKit.h"
#include "ContentGen_Palette.h"
#include "ContentGen_SheetRegistry.h"

#include <string>

namespace ContentGen
{
    // The whole frame in one opaque colour (the fade boxes: scaled (26, 19)
    // they cover the view).
    FramePainter PaintSolid(const Colour& colour);
    // Dark grain, a different scatter in every frame (seeded by the name).
    FramePainter PaintDarkGrain(const std::string& name);
    // White light hanging in a hall: a soft oval, brightest at its heart,
    // fading to nothing inside the box it lights (frame coordinates), so that
    // it stops short of the floor and of the frame's edges.
    FramePainter PaintHallLight(const Box& lit);

    enum class Logo
    {
        Corvantis,
        Lumora,
        Pelbrook
    };
    // A full-view logo: emblem and wordmark.
    FramePainter PaintLogo(Logo logo);
    // The title picture: "DUSKVALE" over a valley at dusk, the ground on which
    // the player stands at its foot.
    FramePainter PaintTitleScreen();
    // The ending: a hospital room by night; the frames differ by a breath of
    // light and a shadow, so that playing them flickers.
    FramePainter PaintEnding();
    // The scrolling credits: roles, and the third-party components with their
    // licences.
    FramePainter PaintCredits();
    // The dim plate under the rights notice.
    FramePainter PaintRightsPlate();
    // The dark translucent panel behind the menus' items.
    FramePainter PaintMenuPanel();
    // A menu item: the label alone, or highlighted (a blood-red band, pale
    // type and markers) when selected.
    FramePainter PaintMenuItem(const std::string& label, bool highlighted);
}
