#pragma once
// The rooms behind play: each level's background sheets, dim walls in the
// style of the place (a hospital ward, cellars, sewers, a furnace, a
// laboratory, machine works, a shaft, a chapel), filling the whole frame.
//
// A level's walls are one picture, laid out in level coordinates over the
// level up to where its rock begins; each of its room sheets shows the part
// under its frame. So where two sheets overlap or meet, the rail, the joints
// and the lights run on across the join, whichever is drawn on top.
//
// Solids. The floors, walls and ledges that the player stands on belong to the
// level geometry, which is authored apart from the art. A room painter lays
// the room's solids over its walls; GetRoomSolids is where the geometry hands
// them over, as outlines in the sheet's own coordinates (origin at the sheet's
// centre, y up, pixels), from the levels' backdrop tables. A room no level
// places is drawn empty.
#include "ContentGen_ArtKit.h"
#include "ContentGen_Palette.h"
#include "ContentGen_SheetRegistry.h"

#include <string>
#include <vector>

namespace ContentGen
{
    enum class RoomStyle
    {
        Ward,
        Cellar,
        Sewer,
        Furnace,
        Laboratory,
        Works,
        Shaft,
        Chapel
    };

    // A closed outline of solid ground; with `beyond`, the ground is what
    // lies outside it (the rock around the level's grid); with `opening`, an
    // opening the room leaves clear (transparent) for what is drawn behind it.
    struct RoomSolid
    {
        std::vector<Point> outline;
        bool beyond = false;
        bool opening = false;
    };

    // The solids of a room sheet, seen through the level that places it.
    std::vector<RoomSolid> GetRoomSolids(const std::string& sheet);

    // A room of its own filling the frame: its walls, seeded by its name, with
    // the solids laid over them.
    FramePainter PaintRoom(const std::string& name, RoomStyle style, std::vector<RoomSolid> solids);

    // A room sheet of a level: its part of the level's walls, in the level's
    // look, with the sheet's solids laid over them. Throws for a sheet no
    // level places.
    FramePainter PaintLevelRoom(const std::string& sheet);

    // The fill of solid ground, and of the rock past the level's grid: the
    // colour the play levels' screens are cleared to, so that where a room
    // sheet ends in rock the screen beyond goes on as rock.
    const Colour RockColour = Palette::Black;

    // Solid ground: dark fill, a worn rim, and a lit edge along the faces
    // the player walks on (floors, and ceilings for a flipped player). Only
    // the stretches of edges between ground and open space are drawn: where
    // two solids touch, along the grid's edge, or along a slit one outline
    // runs both ways, the edge lies inside the ground and stays dark. Then
    // the openings cleared.
    void PaintRoomSolids(cairo_t* cr, const std::vector<RoomSolid>& solids);

    // The painter, then the sheet's solids over what it drew.
    FramePainter WithRoomSolids(FramePainter painter, const std::string& sheet);
}
