#pragma once
// The two people of the game, drawn from jointed skeletons.
//
// The player: a patient in a pale gown, barefoot, facing right, standing on
// y -35 (the foot of its collision column, circles of radius 10 from y -35 to
// 35) and centred on x 0. Walking, jogging and running are six-frame cycles
// whose legs change every frame; idling breathes over four frames; jumping
// tucks the legs; dying lies on the floor.
//
// The lady: a woman in a dark dress sitting on the floor, her hair over her
// face, facing right. Her pointing animation raises her arm from her knee to
// the ceiling over its frames.
#include "ContentGen_SheetRegistry.h"

namespace ContentGen
{
    enum class PlayerMove
    {
        Walk,
        Run,
        Idle,
        Jog,
        Jump,
        Die
    };
    FramePainter PaintPlayer(PlayerMove move);

    enum class LadyPose
    {
        Sit,     // arm resting on her knee
        PointUp, // the arm rising, frame by frame
        Pointing // the arm up, head raised
    };
    FramePainter PaintLady(LadyPose pose);
}
