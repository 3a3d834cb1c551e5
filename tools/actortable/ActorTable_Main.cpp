// Prints the collision-actor table as a Markdown table, one row per sprite
// animation: the actor, the sheet, its frame count, the rectangle, the frame
// size its sheet is cut into, and the shapes every frame carries. A review aid:
// it reads the same rows that the game builds its actors from.

#include "Duskvale_CollisionActorTable.h"

#include <cstdio>
#include <string>

namespace
{
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

std::string Point(const Duskvale::ActorPoint& p)
{
    return "(" + Number(p.x) + ", " + Number(p.y) + ")";
}

std::string Shapes(const Duskvale::CollisionAnimationRow& row)
{
    std::string text;
    static const char* const edgeNames[] = {"top", "left", "right", "bottom"};
    if (row.segmentCount > 0)
    {
        text = "outline";
        for (int i = 0; i < row.segmentCount; ++i)
        {
            const Duskvale::ActorSegment& s = row.segments[i];
            text += std::string(i ? "; " : " ") + (row.segmentCount == Duskvale::OutlineSegmentCount ? edgeNames[i] : "") +
                    " " + Point(s.from) + " to " + Point(s.to) + " id " + std::to_string(s.userId);
        }
    }
    for (int i = 0; i < row.circleCount; ++i)
    {
        const Duskvale::ActorCircle& c = row.circles[i];
        text += std::string(i ? "; " : "circles ") + Point(c.centre) + " r " + Number(c.radius) + " id " +
                std::to_string(c.userId);
    }
    return text.empty() ? "-" : text;
}
} // namespace

int main()
{
    std::printf("| Actor | Sheet | Frames | Rectangle (top, left, right, bottom) | Frame | Shapes |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Duskvale::CollisionAnimationRows& group : Duskvale::CollisionActorGroups)
        for (const Duskvale::CollisionAnimationRow& row : group)
        {
            const Duskvale::ActorRect& r = row.rectangle;
            const Duskvale::ActorFrameSize frame = Duskvale::CollisionActorFrameSize(row.actor);
            std::printf("| %d | \"%s\" | %d | %s, %s, %s, %s | %d x %d | %s |\n", row.actor, row.sheet, row.frames,
                        Number(r.top).c_str(), Number(r.left).c_str(), Number(r.right).c_str(),
                        Number(r.bottom).c_str(), frame.width, frame.height, Shapes(row).c_str());
        }
    return 0;
}
