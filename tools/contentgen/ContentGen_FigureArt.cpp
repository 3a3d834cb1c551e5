/*
 * Draws the game's two figures as frame painters for the sprite sheets. The player is a jointed
 * Body. StandingBody places the hip, shoulder and head, and MakeLeg and MakeArm hang the limbs
 * from them by angles and fixed bone lengths. Cycle drives those angles from a Gait and the
 * frame's phase, Ground shifts the finished pose so its lowest edge rests on y -35, and DrawBody
 * paints the parts back to front. In these coordinates y grows upward and x points forward. The
 * fallen player and the lady are drawn at fixed coordinates; only the lady's arm is posed, by
 * eased interpolation between two pairs of angles.
 */
#include "ContentGen_FigureArt.h"

#include "ContentGen_ArtKit.h"
#include "ContentGen_Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ContentGen
{
    namespace
    {
        // A direction at angle a from straight down, turning forward (to +x).
        Point Down(double a, double length)
        {
            // Angle 0 gives (0, -length), straight down in these y-up coordinates; Pi/2 gives
            // (length, 0), straight forward.
            return Point{length * std::sin(a), -length * std::cos(a)};
        }

        Point Add(const Point& p, const Point& d)
        {
            return Point{p.x + d.x, p.y + d.y};
        }

        const Colour Outline = Palette::Void;
        const Colour Skin = Palette::Flesh;
        // The far-side limbs are darkened toward shadow so they read as behind the body.
        const Colour SkinFar = Mix(Palette::Flesh, Palette::Shadow, 0.4);
        // Gown is handed to the fill with the gown's front x and GownShade with its back x.
        const Colour Gown = Mix(Palette::Bone, Palette::Mist, 0.25);
        const Colour GownShade = Mix(Palette::Bone, Palette::Mist, 0.7);
        const Colour Hair = Palette::Night;

        // The player's body in one pose.
        struct Leg
        {
            // Joints from the body outward; heel and toe are the foot's two ends on either side of
            // the ankle.
            Point hip, knee, ankle, heel, toe;
        };

        struct Arm
        {
            Point shoulder, elbow, hand;
        };

        struct Body
        {
            Point hip;
            Point shoulder;
            Point head;
            // Torso angle from vertical, forward positive; DrawGown tilts its outline along it.
            double lean;
            // far is the leg behind the body; it is painted first and in a darker tone.
            Leg far, near;
            Arm farArm, nearArm;
        };

        // Bone lengths and stroke widths in pixels. LowestPoint uses the widths, so the stroked
        // edge, not the joint centre, lands on the floor.
        const double Thigh = 16;
        const double Shin = 15;
        const double UpperArm = 12;
        const double Forearm = 11;
        const double LegWidth = 5;
        const double FootWidth = 3.5;
        const double ArmWidth = 4;
        const double HeadRadius = 7;

        // thigh: angle of the thigh from straight down (forward positive);
        // bend: how far the shin folds back from the thigh's line.
        Leg MakeLeg(const Point& hip, double thigh, double bend)
        {
            Leg leg;
            leg.hip = hip;
            leg.knee = Add(hip, Down(thigh, Thigh));
            // The shin's angle is absolute: bend is subtracted from the thigh's angle, so a
            // positive bend folds the lower leg backward.
            const double shin = thigh - bend;
            leg.ankle = Add(leg.knee, Down(shin, Shin));
            // The foot points forward; a foot swung back hangs its toes.
            const double pitch = std::clamp(0.7 * shin, -1.1, 0.25);
            // The heel sits 1.5 behind the ankle and the toe 7 ahead along the pitch. The pitch is
            // the foot's tilt, 0.7 of the shin angle clamped to -1.1..0.25. For a shin at -1 the
            // pitch is -0.7, so the toe lands about 5.4 forward of and 4.5 below the ankle.
            leg.heel = Add(leg.ankle, Point{-1.5 * std::cos(pitch), -1.5 * std::sin(pitch)});
            leg.toe = Add(leg.ankle, Point{7 * std::cos(pitch), 7 * std::sin(pitch)});
            return leg;
        }

        Arm MakeArm(const Point& shoulder, double swing, double bend)
        {
            Arm arm;
            arm.shoulder = shoulder;
            arm.elbow = Add(shoulder, Down(swing, UpperArm));
            // The forearm's angle is absolute, swing plus bend, so a positive bend turns the
            // forearm forward of the upper arm.
            arm.hand = Add(arm.elbow, Down(swing + bend, Forearm));
            return arm;
        }

        struct Gait
        {
            double stride;    // thigh swing, radians
            double bendBase;  // knee bend of the standing leg
            double bendSwing; // extra knee bend while the leg swings forward
            double armSwing;
            // Forearm bend, passed to MakeArm as its bend.
            double elbow;
            double lean;
            // Hip x before grounding; the faster gaits set it further back (-0.8, -2.2, -3.5) as
            // their lean grows.
            double hipX;
        };

        Body StandingBody(double hipX, double lean, double breath)
        {
            Body body;
            body.lean = lean;
            body.hip = Point{hipX, 0};
            // The shoulder is 20 and the head 30 along the torso axis from the hip. breath lifts
            // the head by its full value and the shoulders by 0.6 of it. The limbs are left for
            // the caller to set.
            body.shoulder = Add(body.hip, Point{20 * std::sin(lean), 20 * std::cos(lean) + breath * 0.6});
            body.head = Add(body.hip, Point{30 * std::sin(lean) + 1.5, 30 * std::cos(lean) + breath});
            return body;
        }

        Body Cycle(const Gait& gait, double phase)
        {
            // Breath is 0, so only the limbs move through the cycle.
            Body body = StandingBody(gait.hipX, gait.lean, 0);
            const double angle = 2 * Pi * phase;
            auto leg = [&](double offset) {
                const double a = angle + offset;
                // swing is positive only while cos a > 0, the half of the cycle in which the thigh
                // angle (sin a) is rising and the leg moves forward. Squaring it makes the extra
                // knee bend peak mid-swing. At phase 0 in Walk the near leg has thigh 0 and bend
                // 0.06 + 0.75 = 0.81, lifting it past the far leg, whose bend is just 0.06.
                const double swing = std::max(0.0, std::cos(a));
                return MakeLeg(body.hip, gait.stride * std::sin(a), gait.bendBase + gait.bendSwing * swing * swing);
            };
            body.near = leg(0);
            // Offset Pi puts the far leg half a cycle out of step with the near one.
            body.far = leg(Pi);
            // Both arms hang from a point 2 down the torso axis from the shoulder.
            const Point shoulder = Add(body.shoulder, Down(body.lean, 2));
            // The near arm swings against the near leg (minus sin where the thigh uses plus), and
            // the far arm against the far leg. The 0.1 tilts both slightly forward at rest.
            body.nearArm = MakeArm(shoulder, -gait.armSwing * std::sin(angle) + 0.1, gait.elbow);
            body.farArm = MakeArm(shoulder, gait.armSwing * std::sin(angle) + 0.1, gait.elbow);
            return body;
        }

        // Everything moved by d.
        void Move(Body& body, const Point& d)
        {
            // Every joint is shifted; lean is an angle and stays as it is.
            for (Point* p : {&body.hip, &body.shoulder, &body.head})
                *p = Add(*p, d);
            for (Leg* leg : {&body.far, &body.near})
                for (Point* p : {&leg->hip, &leg->knee, &leg->ankle, &leg->heel, &leg->toe})
                    *p = Add(*p, d);
            for (Arm* arm : {&body.farArm, &body.nearArm})
                for (Point* p : {&arm->shoulder, &arm->elbow, &arm->hand})
                    *p = Add(*p, d);
        }

        // The lowest drawn edge of the legs.
        double LowestPoint(const Body& body)
        {
            // Starting from the hip keeps the result at or below it. Since y grows upward, the
            // lowest edge is the minimum of each joint's y less half its stroke width.
            double lowest = body.hip.y;
            for (const Leg* leg : {&body.far, &body.near})
            {
                lowest = std::min({lowest, leg->knee.y - LegWidth / 2, leg->ankle.y - LegWidth / 2,
                                   leg->heel.y - FootWidth / 2, leg->toe.y - FootWidth / 2});
            }
            return lowest;
        }

        // Feet on y -35.
        void Ground(Body& body)
        {
            // Shifts the pose by the gap between its lowest edge and -35; a pose whose lowest edge
            // is at -30.2 moves down 4.8. Every grounded pose, the jump's tucked legs included,
            // ends on the same floor line.
            Move(body, Point{0, -35 - LowestPoint(body)});
        }

        void DrawLeg(cairo_t* cr, const Leg& leg, const Colour& colour)
        {
            StrokeLimb(cr, {leg.hip, leg.knee, leg.ankle}, LegWidth, colour, Outline, 1.2);
            StrokeLimb(cr, {leg.heel, leg.toe}, FootWidth, colour, Outline, 1.2);
        }

        void DrawArm(cairo_t* cr, const Arm& arm, const Colour& colour)
        {
            StrokeLimb(cr, {arm.shoulder, arm.elbow, arm.hand}, ArmWidth, colour, Outline, 1.2);
        }

        void DrawGown(cairo_t* cr, const Body& body)
        {
            // axis is the unit vector up the torso. across, perpendicular to it, points forward:
            // for lean 0 it is (1, 0).
            const Point axis{std::sin(body.lean), std::cos(body.lean)};
            const Point across{axis.y, -axis.x};
            const Point neck = Add(body.shoulder, Point{axis.x * 1.5, axis.y * 1.5});
            const double hemY = body.hip.y - 12;
            // front and back take the outermost of the two knees and the hip, plus 2.5, so the
            // skirt covers the knees however far they swing.
            const double front = std::max({body.near.knee.x, body.far.knee.x, body.hip.x + 7}) + 2.5;
            const double back = std::min({body.near.knee.x, body.far.knee.x, body.hip.x - 8}) - 2.5;
            const std::vector<Point> outline = {
                Add(neck, Point{-across.x * 7, -across.y * 7}),
                Add(neck, Point{across.x * 6, across.y * 6}),
                Add(body.hip, Point{across.x * 7, across.y * 7}),
                {front, hemY + 1},
                {(front + body.hip.x) / 2, hemY - 1},
                {(back + body.hip.x) / 2, hemY},
                {back, hemY + 1},
                Add(body.hip, Point{-across.x * 8, -across.y * 8}),
            };
            PolygonPath(cr, outline);
            SetColour(cr, Outline);
            cairo_set_line_width(cr, 2.4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // Stroking and then filling the same path covers the stroke's inner half, leaving an
            // outline about 1.2 wide outside the fill.
            cairo_stroke_preserve(cr);
            FillAcross(cr, back, GownShade, front, Gown);
            // Two folds.
            cairo_move_to(cr, body.hip.x - 2, body.hip.y + 6);
            cairo_line_to(cr, (back + body.hip.x) / 2 + 1, hemY + 1);
            cairo_move_to(cr, body.hip.x + 3, body.hip.y + 2);
            cairo_line_to(cr, (front + body.hip.x) / 2, hemY);
            SetColour(cr, WithAlpha(Palette::Mist, 0.7));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }

        void DrawHead(cairo_t* cr, const Point& head)
        {
            // The neck is stroked before the head, so the head's circle covers its top end.
            StrokeLimb(cr, {Add(head, Point{-1, -9}), Add(head, Point{-0.5, -5})}, 4, Skin, Outline, 1.2);
            cairo_arc(cr, head.x, head.y, HeadRadius, 0, 2 * Pi);
            SetColour(cr, Outline);
            cairo_set_line_width(cr, 2.4);
            cairo_stroke_preserve(cr);
            SetColour(cr, Skin);
            cairo_fill(cr);
            // Hair over the crown and the back of the head (he faces right).
            cairo_arc(cr, head.x - 0.5, head.y + 0.5, HeadRadius + 0.6, Pi * 0.28, Pi * 1.3);
            // Closing through a point near the centre turns the arc into a wedge of hair.
            cairo_line_to(cr, head.x - 1, head.y + 1.5);
            cairo_close_path(cr);
            SetColour(cr, Hair);
            cairo_fill(cr);
            // The eye, looking ahead.
            cairo_arc(cr, head.x + 3.6, head.y + 0.4, 1.1, 0, 2 * Pi);
            SetColour(cr, Palette::Void);
            cairo_fill(cr);
        }

        void DrawBody(cairo_t* cr, const Body& body)
        {
            // Painted back to front: far arm, far leg, near leg, then the gown over the hip ends
            // of both legs, the head over the neck, and last the near arm over the gown.
            DrawArm(cr, body.farArm, SkinFar);
            DrawLeg(cr, body.far, SkinFar);
            DrawLeg(cr, body.near, Skin);
            DrawGown(cr, body);
            DrawHead(cr, body.head);
            DrawArm(cr, body.nearArm, Skin);
        }

        // Fields in Gait order: stride, bendBase, bendSwing, armSwing, elbow, lean, hipX. From
        // Walk to Jog to Run every field grows except hipX, which moves back.
        const Gait Walk = {0.42, 0.06, 0.75, 0.38, 0.3, 0.05, -0.8};
        const Gait Jog = {0.58, 0.12, 1.15, 0.6, 1.3, 0.12, -2.2};
        const Gait Run = {0.78, 0.2, 1.55, 0.9, 1.6, 0.22, -3.5};

        Body IdleBody(int frame)
        {
            // A four-frame breath: frames 0 to 3 give about 0, 1, 0 and -1, so frame 1 lifts the
            // head by 1 and the shoulders by 0.6. The period is four whatever the frame count.
            const double breath = std::sin(2 * Pi * frame / 4.0);
            Body body = StandingBody(-0.6, 0.02, breath);
            // Thighs 0.07 either side of vertical keep the feet slightly apart.
            body.near = MakeLeg(body.hip, 0.07, 0.03);
            body.far = MakeLeg(body.hip, -0.07, 0.03);
            const Point shoulder = Add(body.shoulder, Down(0, 2));
            body.nearArm = MakeArm(shoulder, 0.12 + 0.03 * breath, 0.18);
            body.farArm = MakeArm(shoulder, -0.05 - 0.03 * breath, 0.18);
            return body;
        }

        Body JumpBody()
        {
            // Nothing here depends on the frame, so every jump frame shows the same pose.
            Body body = StandingBody(-3.5, 0.12, 0);
            // The near shin's angle is 0.95 - 1.45 = -0.5 and the far one's 0.55 - 1.2 = -0.65, so
            // both shins fold back under the thighs. Ground later drops the tucked feet onto the
            // floor line.
            body.near = MakeLeg(body.hip, 0.95, 1.45);
            body.far = MakeLeg(body.hip, 0.55, 1.2);
            const Point shoulder = Add(body.shoulder, Down(body.lean, 2));
            body.nearArm = MakeArm(shoulder, 1.9, 0.5);
            body.farArm = MakeArm(shoulder, -0.7, -0.3);
            return body;
        }

        // The player fallen on his back on the floor, head to the right.
        void DrawFallen(cairo_t* cr)
        {
            // Drawn at fixed coordinates already on the floor at y -35, so PaintPlayer does not
            // ground it. The blood pool comes first so the body covers it.
            cairo_move_to(cr, 12, -35);
            cairo_curve_to(cr, 24, -33, 40, -34, 46, -35);
            cairo_curve_to(cr, 40, -37.5, 20, -37.5, 12, -35);
            SetColour(cr, WithAlpha(Palette::Blood, 0.9));
            cairo_fill(cr);
            // The far leg and foot in SkinFar, then the near ones, then the gown over their hip
            // ends.
            StrokeLimb(cr, {{-4, -31.5}, {-18, -29}, {-31, -31.5}}, LegWidth, SkinFar, Outline, 1.2);
            StrokeLimb(cr, {{-31, -32}, {-33, -26}}, FootWidth, SkinFar, Outline, 1.2);
            StrokeLimb(cr, {{-2, -31}, {-17, -32}, {-30, -32}}, LegWidth, Skin, Outline, 1.2);
            StrokeLimb(cr, {{-30, -32.5}, {-31, -26.5}}, FootWidth, Skin, Outline, 1.2);
            PolygonPath(cr, {{-10, -35}, {-10, -26}, {0, -23}, {18, -24}, {20, -35}});
            SetColour(cr, Outline);
            cairo_set_line_width(cr, 2.4);
            cairo_stroke_preserve(cr);
            // FillBetween gets the gown's top y, -23, with Gown and the floor y, -35, with
            // GownShade.
            FillBetween(cr, -23, Gown, -35, GownShade);
            StrokeLimb(cr, {{16, -27}, {6, -32}, {-5, -32.5}}, ArmWidth, Skin, Outline, 1.2);
            // The head sits at x 27, right of the torso; the hair arc filled after it covers the
            // span from -0.6 Pi to 0.3 Pi.
            cairo_arc(cr, 27, -28.5, HeadRadius - 0.5, 0, 2 * Pi);
            SetColour(cr, Outline);
            cairo_set_line_width(cr, 2.4);
            cairo_stroke_preserve(cr);
            SetColour(cr, Skin);
            cairo_fill(cr);
            cairo_arc(cr, 27.5, -28.5, HeadRadius, -Pi * 0.6, Pi * 0.3);
            cairo_close_path(cr);
            SetColour(cr, Hair);
            cairo_fill(cr);
        }
    }

    FramePainter PaintPlayer(PlayerMove move)
    {
        // The move is captured by value, so the painter stays usable after this call returns.
        return [move](cairo_t* cr, const FrameContext& frame) {
            Body body;
            // For a six-frame cycle phase runs 0, 1/6, ... 5/6 and never reaches 1, so the last
            // frame leads back into the first. max(1, ...) keeps a zero count from dividing by
            // zero.
            const double phase = static_cast<double>(frame.index) / std::max(1, frame.count);
            switch (move)
            {
            case PlayerMove::Walk:
                body = Cycle(Walk, phase);
                break;
            case PlayerMove::Jog:
                body = Cycle(Jog, phase);
                break;
            case PlayerMove::Run:
                body = Cycle(Run, phase);
                break;
            case PlayerMove::Idle:
                body = IdleBody(frame.index);
                break;
            case PlayerMove::Jump:
                body = JumpBody();
                break;
            case PlayerMove::Die:
                // The fallen pose is a fixed drawing rather than a Body, so it returns before
                // grounding.
                DrawFallen(cr);
                return;
            }
            // Each Body pose is grounded before it is drawn.
            Ground(body);
            DrawBody(cr, body);
        };
    }

    namespace
    {
        const Colour Dress = Mix(Palette::Slate, Palette::Dusk, 0.5);
        const Colour DressShade = Palette::Shadow;

        // Angles from straight down, forward positive: the arm at rest on her
        // knee, and raised to the ceiling.
        const double RestUpper = 0.55;
        // RestFore beyond RestUpper turns the forearm forward along the thigh. The raised angles
        // are close to Pi, which Down turns into nearly straight up.
        const double RestFore = 1.35;
        const double RaisedUpper = Pi - 0.32;
        const double RaisedFore = Pi - 0.14;
        // Both arm poses hang from this one shoulder point.
        const Point Shoulder{0, -8};

        // The arm is not drawn here; PaintLady draws it afterward so it lies over the dress.
        void DrawLadyBody(cairo_t* cr, double headLift)
        {
            // Bare feet under the hem.
            StrokeLimb(cr, {{21, -37.5}, {27, -37.5}}, 3.5, SkinFar, Outline, 1.1);
            // The dress: back, bent knees forward, hem on the floor.
            PolygonPath(cr, {{-17, -40},
                             {-17, -31},
                             {-12, -16},
                             {-9, -6},
                             {3, -5},
                             {5, -16},
                             {11, -19},
                             {17, -18},
                             {21, -26},
                             {24, -39},
                             {24, -40}});
            SetColour(cr, Outline);
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            // FillBetween gets the dress's top y, -5, with Dress and the floor y, -40, with
            // DressShade.
            FillBetween(cr, -5, Dress, -40, DressShade);
            // A crease from the lap down to the feet.
            cairo_move_to(cr, 0, -20);
            cairo_curve_to(cr, 6, -26, 12, -30, 20, -38);
            SetColour(cr, WithAlpha(Palette::Void, 0.6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Her head, bowed, the hair falling over her face to her shoulders.
            const Point head{-1, 3 + headLift};
            cairo_arc(cr, head.x, head.y, 7.5, 0, 2 * Pi);
            SetColour(cr, Hair);
            cairo_fill(cr);
            cairo_move_to(cr, head.x - 7.5, head.y);
            cairo_curve_to(cr, head.x - 10, head.y - 8, head.x - 12, head.y - 14, head.x - 11, -17);
            cairo_line_to(cr, head.x + 5, -12);
            cairo_curve_to(cr, head.x + 8, head.y - 6, head.x + 8, head.y - 2, head.x + 7.5, head.y);
            cairo_close_path(cr);
            cairo_fill(cr);
            // A sliver of her pale chin under the hair.
            cairo_arc(cr, head.x + 5.5, head.y - 5.5, 1.8, 0, 2 * Pi);
            SetColour(cr, Mix(Palette::Flesh, Palette::Pallor, 0.5));
            cairo_fill(cr);
        }

        void DrawLadyArm(cairo_t* cr, double upper, double fore)
        {
            // Same Down convention as the player: angles from straight down, forward positive. The
            // finger continues 5 beyond the hand along the forearm's direction.
            const Point elbow = Add(Shoulder, Down(upper, 13));
            const Point hand = Add(elbow, Down(fore, 12));
            const Point finger = Add(hand, Down(fore, 5));
            StrokeLimb(cr, {Shoulder, elbow, hand}, 3.6, Mix(Palette::Flesh, Palette::Pallor, 0.4), Outline, 1.1);
            StrokeLimb(cr, {hand, finger}, 1.8, Mix(Palette::Flesh, Palette::Pallor, 0.4), Outline, 0.9);
        }
    }

    FramePainter PaintLady(LadyPose pose)
    {
        return [pose](cairo_t* cr, const FrameContext& frame) {
            // t is how far the arm has risen, from 0 on the knee to 1 at the ceiling.
            double t = 0;
            // PointUp divides by count - 1 rather than count, so the first frame has t 0 and the
            // last exactly 1; the rise does not loop. With one frame or fewer t stays 0, as for
            // Sit.
            if (pose == LadyPose::PointUp && frame.count > 1)
                t = static_cast<double>(frame.index) / (frame.count - 1);
            else if (pose == LadyPose::Pointing)
                t = 1;
            // Slow to leave the knee, slow to arrive.
            const double eased = t * t * (3 - 2 * t);
            // The eased value, t² (3 − 2t), is 0.15625 at t 0.25 and 0.5 at t 0.5, with zero slope
            // at both ends. The head lifts 1.5 only in the Pointing pose.
            DrawLadyBody(cr, pose == LadyPose::Pointing ? 1.5 : 0);
            // Each arm angle is interpolated from rest to raised; at eased 1 the upper arm is at
            // Pi - 0.32, almost straight up.
            DrawLadyArm(cr, RestUpper + (RaisedUpper - RestUpper) * eased, RestFore + (RaisedFore - RestFore) * eased);
        };
    }
}
