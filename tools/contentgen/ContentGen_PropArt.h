#pragma once
// The things of the rooms, each family recognisable at a glance: the exit
// door, blocks and platforms, gates, spikes, switches and pressure plates,
// and the trigger zones (hidden in play: faint labelled frames).
//
// Solid things are drawn on their collision outline (or, without one, to
// their rectangle), so what the player touches is what the player sees; no
// opaque pixel leaves the rectangle.
#include "ContentGen_ArtKit.h"
#include "ContentGen_Palette.h"
#include "ContentGen_SheetRegistry.h"

#include <string>

namespace ContentGen
{
    FramePainter PaintDoor(const Box& rect);
    // The pushable box, in the blue the story speaks of.
    FramePainter PaintPushBlock(const Box& outline);
    FramePainter PaintHeavyBlock(const Box& outline, const std::string& name);
    FramePainter PaintPlatform(const Box& outline);
    FramePainter PaintSpikeCover(const Box& outline);
    FramePainter PaintGate(const Box& outline, const std::string& name);
    // A strip of teeth on a base band; the band lies on the side of the
    // rectangle farther from the frame's centre, the teeth point away from it.
    FramePainter PaintSpikeStrip(const Box& rect, const std::string& name);
    // A spike hanging point down.
    FramePainter PaintFallingSpike(const Box& outline);
    // A floor switch: a housing with a lever, upright or thrown to the right.
    FramePainter PaintLever(const Box& rect, bool thrown);
    // A pressure plate lying on its housing.
    FramePainter PaintPressurePlate(const Box& rect);
    // A faint, labelled frame over the rectangle.
    FramePainter PaintTriggerZone(const Box& rect, const std::string& label, const Colour& tint);
}
