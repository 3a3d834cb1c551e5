/*
 * Builds a LevelMap by running the real game in process under a clock that only this file moves,
 * then reading the level it built. ScanLevel installs FixedClock, sets up scratch memory and steps
 * the game ScanFrames frames. It then calls Read, shuts the game down and undoes that setup in
 * reverse order. Read copies the collision segments and every live object, and sorts triggers into
 * zones, backdrop sprites into backdrops and moving platforms into swept paths. FollowPath,
 * FramesPerCycle, FrameTravel and SegmentCrossesRect are standalone geometry helpers.
 */
#include "MapView_LevelMap.h"

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_GeometricCollision.h"
#include "Collision_Layer.h"
#include "Core_Clock.h"
#include "Duskvale_ContentRows.h"
#include "Duskvale_ITrigger.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"
#include "Math_LineSegment2D.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"
#include "Physics_PhysicsEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace MapView
{
    namespace
    {
        // The clock stands still between frames and moves one frame a step.
        // The sound engine's refill thread reads it too; only the scan moves it.
        std::atomic<double> g_Now{0.0};
        // Installed as the clock source only while ScanLevel runs; ScanLevel adds FrameSeconds *
        // 1000 per frame, so the clock counts thousandths of a second.
        double FixedClock()
        {
            return g_Now.load(std::memory_order_relaxed);
        }

        // Frames run before the map is read: a level starts play a tenth of
        // a second after it is built, and only then are the platforms given
        // their paths (until then they ride the first one).
        constexpr int ScanFrames = 12;

        // The sheet of a sprite's first animation, from the roster its
        // builder walked; empty for an object the roster does not name.
        std::string SheetOf(std::uint32_t kind, const std::string& name)
        {
            // Walks the chain of content tables and considers only those of this level kind and
            // layer 1; the first matching row wins, so a name listed twice takes the earlier
            // sheet.
            for (const Duskvale::ContentTable* table = Duskvale::ContentTable::First(); table != nullptr;
                 table = table->Next())
            {
                if (table->kind != kind || table->layer != 1)
                    continue;
                for (std::size_t i = 0; i < table->rows.count; ++i)
                {
                    const Duskvale::ContentRow& row = table->rows.rows[i];
                    // A sprite row with no animations does not end the search; later rows can
                    // still match.
                    if (row.family == Duskvale::RowFamily::Sprite && name == row.sprite.name &&
                        row.sprite.animations.count > 0)
                        return row.sprite.animations.rows[0].sheet;
                }
            }
            return {};
        }

        bool IsBackdropSheet(const std::string& sheet)
        {
            // rfind at position 0 is a prefix test: any sheet starting with "LEVEL", or exactly
            // "TITLESCREEN". The empty result SheetOf gives for an unlisted object is never a
            // backdrop.
            return sheet.rfind("LEVEL", 0) == 0 || sheet == "TITLESCREEN";
        }

        // The picture of the sprite's first animation, scaled, about its
        // position.
        Rect PictureOf(const Lumora::Sprite& sprite)
        {
            // fabs keeps a mirrored sprite's size positive: frame width 64 at scale -0.5 gives
            // halfW 16.
            const double halfW = sprite.GetFrameWidth(0) * std::fabs(sprite.GetScaleX()) / 2;
            const double halfH = sprite.GetFrameHeight(0) * std::fabs(sprite.GetScaleY()) / 2;
            const Math::Vector2D& p = sprite.GetPosition();
            return {p.x - halfW, p.y - halfH, p.x + halfW, p.y + halfH};
        }

        // The actor's bounding rectangle about the origin, mirrored as the
        // object is.
        Rect ActorOf(const Collision2D::DynamicObject& moving, const Lumora::GameObject& object)
        {
            const Collision2D::LumRect& local = moving.GetBoundingRectangle();
            // min and max put bottom below top whichever way the engine stores them.
            Rect rect{local.left, std::min(local.bottom, local.top), local.right, std::max(local.bottom, local.top)};
            // Mirroring in x negates and swaps the sides: left -2, right 5 becomes left -5, right
            // 2.
            if (object.GetScaleX() < 0)
                rect = {-rect.right, rect.bottom, -rect.left, rect.top};
            if (object.GetScaleY() < 0)
                rect = {rect.left, -rect.top, rect.right, -rect.bottom};
            return rect;
        }

        Rect Offset(const Rect& rect, const Point& by)
        {
            return {rect.left + by.x, rect.bottom + by.y, rect.right + by.x, rect.top + by.y};
        }

        // Expects the game to have a current level, which ScanLevel checks first. Without a layer
        // named "layer1" the map keeps only its kind and name.
        LevelMap Read(Lumora::Game& game, std::uint32_t kind)
        {
            LevelMap map;
            map.kind = kind;
            Lumora::Level* level = game.GetCurrentLevel();
            map.name = level->GetName().ToStdString();
            Lumora::Layer* layer = level->GetLayerByName("layer1");
            if (layer == nullptr)
                return map;
            const Math::Vector2D& origin = layer->GetGridOrigin();
            map.grid = {origin.x, origin.y, origin.x + layer->GetGridWidth(), origin.y + layer->GetGridHeight()};

            // A missing engine or collision layer leaves the map without segments; null entries
            // are skipped, not counted.
            if (Collision2D::CollisionEngine* engine = game.GetCollisionEngine())
                if (Collision2D::CollisionLayer* collision = engine->GetLayer(layer->GetCollisionId()))
                    for (std::int32_t i = 0; i < collision->GetStaticLineSegmentsNumber(); ++i)
                    {
                        const Collision2D::StaticCollisionLineSegment* s = collision->GetStaticLineSegment(i);
                        if (s == nullptr || s->GetLineSegment() == nullptr)
                            continue;
                        const Math::LineSegment2D& line = *s->GetLineSegment();
                        map.segments.push_back(
                            {{line.pointA.x, line.pointA.y}, {line.pointB.x, line.pointB.y}, s->GetUserId()});
                    }

            PlatformRule rule;
            // Without a physics engine the default velocityScale of 15 stays.
            if (game.GetPhysicsEngine() != nullptr)
                rule.velocityScale = game.GetPhysicsEngine()->GetScale();
            for (const auto& entry : layer->GetLiveObjects())
            {
                Lumora::GameObject* object = entry.second.Get();
                if (object == nullptr)
                    continue;
                MapObject item;
                item.name = object->GetName().ToStdString();
                item.className = object->GetClassName();
                item.position = {object->GetPositionX(), object->GetPositionY()};
                const Collision2D::DynamicObject* moving = object->GetCollisionObject();
                if (moving != nullptr)
                {
                    item.hasActor = true;
                    // item.actor is stored in level coordinates, moved by the object's position.
                    item.actor = Offset(ActorOf(*moving, *object), item.position);
                }
                auto* sprite = dynamic_cast<Lumora::Sprite*>(object);
                // A trigger goes only to zones and is never tested as a backdrop; every object
                // still lands in objects below.
                if (dynamic_cast<ITrigger*>(object) != nullptr)
                    map.zones.push_back({item.name, item.className, PictureOf(*sprite)});
                else if (sprite != nullptr)
                {
                    const std::string sheet = SheetOf(kind, item.name);
                    if (IsBackdropSheet(sheet))
                        map.backdrops.push_back({item.name, sheet, PictureOf(*sprite)});
                }
                // A platform without a collision object is not swept. swept.actor stays relative
                // to the centre, unlike item.actor, because it is placed about each swept centre.
                if (auto* platform = dynamic_cast<MovingPlatform*>(object); platform != nullptr && moving != nullptr)
                {
                    const std::size_t index = MovingPlatform::PathIndex(platform->GetPathName());
                    const PathFollower& follower = platform->followers[index];
                    MapPlatform swept;
                    swept.name = item.name;
                    swept.path = MovingPlatform::PathNames[index];
                    swept.actor = ActorOf(*moving, *object);
                    // A follower without a path, or a cycle of 0 frames, leaves centres empty.
                    if (follower.path)
                        swept.centres =
                            FollowPath(follower, rule, item.position, FramesPerCycle(*follower.path, follower.speed));
                    map.platforms.push_back(std::move(swept));
                }
                if (item.name == "man")
                {
                    // With several objects named "man", the last one read sets the start.
                    map.hasStart = true;
                    map.start = item.position;
                }
                // Doors are copied, so each also appears in objects.
                if (item.name == "door")
                    map.doors.push_back(item);
                map.objects.push_back(std::move(item));
            }
            return map;
        }
    }

    // The follower arrives by value, so advancing it leaves the platform's own follower untouched.
    // With the default rule, a segment vector of (100, 0) gives 100 * 0.02 * 15 = 30 units a
    // second, 0.5 a frame.
    std::vector<Point> FollowPath(PathFollower follower, const PlatformRule& rule, Point start, int frames)
    {
        std::vector<Point> centres;
        centres.reserve(static_cast<std::size_t>(std::max(frames, 0)));
        // The platform keeps its position in single precision, as the game
        // does.
        float x = static_cast<float>(start.x), y = static_cast<float>(start.y);
        const float step = static_cast<float>(FrameSeconds);
        for (int i = 0; i < frames; ++i)
        {
            Math::Vector2D point(0.0f, 0.0f);
            Math::Vector2D direction(0.0f, 0.0f);
            // Only direction moves the platform; point is never used to place it, which is why
            // paths can drift.
            follower.Advance(step, point, direction);
            x += direction.x * rule.velocityPerSegment * rule.velocityScale * step;
            y += direction.y * rule.velocityPerSegment * rule.velocityScale * step;
            centres.push_back({x, y});
        }
        return centres;
    }

    int FramesPerCycle(const Lumora::PolylinePath& path, float speed)
    {
        // The negated test also rejects a NaN length. A length of 100 at speed 50 takes 2 s, so
        // ceil(120) = 120 frames; a negative speed counts like its size.
        if (!(path.GetTotalLength() > 0.0f) || speed == 0.0f)
            return 0;
        return static_cast<int>(std::ceil(path.GetTotalLength() / std::fabs(speed) / FrameSeconds));
    }

    double FrameTravel(const Lumora::PolylinePath& path, const PlatformRule& rule)
    {
        double longest = 0;
        for (const Lumora::PolylinePath::Segment& s : path.GetSegments())
            longest = std::max(longest, static_cast<double>((s.second - s.first).Length()));
        // A longest segment of 100 gives 100 * 0.02 * 15 / 60 = 0.5 units a frame.
        return longest * rule.velocityPerSegment * rule.velocityScale * FrameSeconds;
    }

    bool SegmentCrossesRect(const MapSegment& segment, const Rect& rect)
    {
        // Liang-Barsky against the open rectangle.
        double t0 = 0, t1 = 1;
        const double dx = segment.b.x - segment.a.x, dy = segment.b.y - segment.a.y;
        // The four pairs test the left, right, bottom and top edges in turn; t0 is the latest
        // entry and t1 the earliest exit along the segment.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {segment.a.x - rect.left, rect.right - segment.a.x, segment.a.y - rect.bottom,
                             rect.top - segment.a.y};
        for (int i = 0; i < 4; ++i)
        {
            // Parallel to an edge: on or outside that edge (q <= 0) means the segment never
            // reaches the open inside, so a segment lying along the top edge returns false.
            if (p[i] == 0)
            {
                if (q[i] <= 0)
                    return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        // Strict, so touching a corner (t0 == t1) does not count. For (0,0)-(10,0) against left 2,
        // bottom -1, right 4, top 1: t0 = 0.2, t1 = 0.4, so it crosses.
        return t0 < t1;
    }

    LevelMap ScanLevel(std::uint32_t kind)
    {
        // Checked before the clock or scratch memory is touched, so this throw needs no cleanup.
        if (kind >= Duskvale::LevelKindCount)
            throw std::runtime_error("no level kind " + std::to_string(kind));
        const Core::ClockSource previousClock = Core::GetClockSource();
        // Each scan starts its clock from 0, so repeated scans see the same times.
        g_Now.store(0.0, std::memory_order_relaxed);
        Core::SetClockSource(&FixedClock);
        Math::InitializeScratch();
        LevelMap map;
        std::string error;
        {
            const Engine::ApplicationSettings settings = {800, 600, 85, 0, false, false};
            Core::SmartPointer<Lumora::LevelFactory> factory(LUMORA_NEW MyLevelFactory);
            Core::SmartPointer<MyGame> application(LUMORA_NEW MyGame(factory.Get(), settings, kind));
            Lumora::Game* game = application.Get();
            game->LockFrameRate(false);
            int frame = 0;
            // PumpMessages returning false ends the loop early, which the frame count below
            // reports.
            for (; frame < ScanFrames && PAL::PumpMessages(); ++frame)
            {
                // The clock moves before each frame, so the first Tick already sees one frame's
                // time.
                g_Now.store(g_Now.load(std::memory_order_relaxed) + FrameSeconds * 1000.0, std::memory_order_relaxed);
                application->BeginFrame();
                application->Tick();
                application->EndFrame();
            }
            // Errors are stored, not thrown, so Shutdown, the release of the game and the
            // restoring of the clock still happen before the throw.
            if (frame < ScanFrames)
                error = "the game's window closed";
            else if (game->GetCurrentLevel() == nullptr || game->GetCurrentLevelIndex() != kind)
                error = "the game did not build level " + std::to_string(kind);
            else
                map = Read(*game, kind);
            application->Shutdown();
        }
        // After the block closes, so the smart pointers have released the game before scratch
        // memory goes.
        Math::ShutdownScratch();
        Core::SetClockSource(previousClock);
        if (!error.empty())
            throw std::runtime_error(error);
        return map;
    }
}
