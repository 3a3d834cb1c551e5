#include "PhysicsScenes.h"

#include <cmath>

namespace PhysicsScenes
{

namespace
{

constexpr float Far = 1.0e9f;

void Add(Scene& scene, float ax, float ay, float bx, float by)
{
    scene.segments.push_back(Segment{Vec{ax, ay}, Vec{bx, by}});
}

// A straight run from a to b cut into `pieces` equal segments, as level
// collision files hold them.
void AddRun(Scene& scene, float ax, float ay, float bx, float by, int pieces)
{
    for (int i = 0; i < pieces; ++i)
    {
        const float t0 = float(i) / float(pieces);
        const float t1 = float(i + 1) / float(pieces);
        Add(scene, ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1);
    }
}

// A solid block whose four sides face outwards, its top cut in `topPieces`.
void AddBlock(Scene& scene, float left, float bottom, float right, float top, int topPieces)
{
    AddRun(scene, left, top, right, top, topPieces);      // top, facing up
    Add(scene, right, top, right, bottom);                  // right side, facing right
    Add(scene, right, bottom, left, bottom);                // bottom, facing down
    Add(scene, left, bottom, left, top);                    // left side, facing left
    scene.solids.push_back(Region{left, bottom, right, top});
}

BodySpec Box(float x, float y, float halfWidth, float halfHeight)
{
    BodySpec body;
    body.shape = Shape::Box;
    body.halfWidth = halfWidth;
    body.halfHeight = halfHeight;
    body.position = Vec{x, y};
    return body;
}

BodySpec Circle(float x, float y, float radius)
{
    BodySpec body;
    body.shape = Shape::Circle;
    body.radius = radius;
    body.position = Vec{x, y};
    return body;
}

// The bin of the pile and the rain: a floor from x = -220 to 220 at y = 0
// and two walls 1,400 high, all facing inwards; ten columns 40 apart.
constexpr float BinHalfWidth = 220.0f;
constexpr float BinHeight = 1400.0f;

void AddBin(Scene& scene)
{
    Add(scene, -BinHalfWidth, 0.0f, BinHalfWidth, 0.0f);           // floor, facing up
    Add(scene, -BinHalfWidth, BinHeight, -BinHalfWidth, 0.0f);     // left wall, facing right
    Add(scene, BinHalfWidth, 0.0f, BinHalfWidth, BinHeight);       // right wall, facing left
    scene.grid = Grid{Vec{-300.0f, -100.0f}, 600, 1600, 100};
    scene.allowed.push_back(Region{-BinHalfWidth, 0.0f, BinHalfWidth, Far});
}

float BinColumn(int i)
{
    return -180.0f + 40.0f * float(i % 10);
}

// N boxes of 32 x 32 in rows of ten, 8 apart, the lowest 8 above the floor.
void Pile(Scene& scene)
{
    AddBin(scene);
    for (int i = 0; i < scene.n; ++i)
        scene.bodies.push_back(Box(BinColumn(i), 24.0f + 40.0f * float(i / 10), 16.0f, 16.0f));
}

// N circles of radius 16, one every second frame, falling in at 300 units per
// second from y = 1,200 over the ten columns.
void Rain(Scene& scene)
{
    AddBin(scene);
    for (int i = 0; i < scene.n; ++i)
    {
        BodySpec body = Circle(BinColumn(i), 1200.0f, 16.0f);
        body.velocity = Vec{0.0f, -300.0f};
        body.releaseFrame = 2 * i;
        scene.bodies.push_back(body);
    }
}

// S static segments: a staircase 4,000 wide falling 2,000 to the right
// (treads facing up, risers facing right; finer steps for larger S), then a
// floor 600 long and an end wall. 50 boxes 40 apart stand on it and are
// driven right at 120 units per second.
void StaticLevel(Scene& scene)
{
    const int stairs = scene.n > 3 ? scene.n - 2 : 1;
    const int treads = (stairs + 1) / 2;
    const int risers = stairs / 2;
    const float tread = 4000.0f / float(treads);
    const float riser = risers > 0 ? 2000.0f / float(risers) : 0.0f;
    const float top = float(risers) * riser;
    float x = 0.0f;
    float y = top;
    for (int k = 0; k < stairs; ++k)
    {
        if (k % 2 == 0)
        {
            Add(scene, x, y, x + tread, y);
            scene.solids.push_back(Region{x, -Far, x + tread, y});
            x += tread;
        }
        else
        {
            Add(scene, x, y, x, y - riser);
            y -= riser;
        }
    }
    if (scene.n > 3)
    {
        Add(scene, x, y, x + 600.0f, y);          // floor, facing up
        Add(scene, x + 600.0f, y, x + 600.0f, y + 2000.0f); // end wall, facing left
        scene.solids.push_back(Region{x, -Far, Far, y});
        scene.solids.push_back(Region{x + 600.0f, -Far, Far, Far});
    }
    scene.grid = Grid{Vec{-100.0f, y - 200.0f}, int(x + 800.0f), int(top - y + 2400.0f), 100};

    for (int j = 0; j < 50; ++j)
    {
        const float bx = 40.0f + 40.0f * float(j);
        const int step = int(std::floor((bx - 16.0f) / tread));
        BodySpec body = Box(bx, top - float(step) * riser + 17.0f, 16.0f, 16.0f);
        body.control = Control::DriveX;
        body.speed = 120.0f;
        scene.bodies.push_back(body);
    }
}

// 100 small bodies (circles of radius 4 and 8 x 8 boxes in turn), 12 apart
// in height, fired at N units per frame at a wall at x = 0 that faces them;
// each starts 2 to 3 frames of flight away, so that they reach the wall at
// every phase of a frame. A floor and a back wall keep them once they bounce
// back.
void Tunnel(Scene& scene)
{
    const float v = float(scene.n);
    const float reach = 4.0f * v + 200.0f;
    Add(scene, 0.0f, 0.0f, 0.0f, 1400.0f);        // wall, facing left
    Add(scene, -reach, 0.0f, 0.0f, 0.0f);         // floor, facing up
    Add(scene, -reach, 1400.0f, -reach, 0.0f);    // back wall, facing right
    scene.grid = Grid{Vec{-reach - 100.0f, -100.0f}, int(reach + 300.0f), 1600, 100};
    scene.allowed.push_back(Region{-reach, 0.0f, 0.0f, Far});
    for (int i = 0; i < 100; ++i)
    {
        const float x = -8.0f - v * (2.0f + float(i) / 100.0f);
        const float y = 20.0f + 12.0f * float(i);
        BodySpec body = i % 2 == 0 ? Circle(x, y, 4.0f) : Box(x, y, 4.0f, 4.0f);
        body.velocity = Vec{60.0f * v, 0.0f};
        scene.bodies.push_back(body);
    }
}

// One room on the 9 x 7 grid of cells of 100 that the title screen uses:
// walls, floor and ceiling cut into short pieces, six ledges, a staircase;
// a 32 x 48 player walking to and fro, ten blocks, five platforms moved by
// velocity and twenty idle hazards.
void GameLevel(Scene& scene)
{
    scene.grid = Grid{Vec{-400.0f, -300.0f}, 800, 600, 100};
    const float left = -390.0f, right = 490.0f, floor = -250.0f, ceiling = 390.0f;
    AddRun(scene, left, floor, right, floor, 88);       // floor, facing up
    AddRun(scene, right, ceiling, left, ceiling, 44);   // ceiling, facing down
    AddRun(scene, left, ceiling, left, floor, 32);      // left wall, facing right
    AddRun(scene, right, floor, right, ceiling, 32);    // right wall, facing left
    scene.allowed.push_back(Region{left, floor, right, ceiling});

    const float ledges[6][2] = {{-280.0f, -150.0f}, {-120.0f, -90.0f}, {60.0f, -30.0f},
                                {240.0f, 30.0f},    {-240.0f, 150.0f}, {180.0f, 200.0f}};
    for (const auto& ledge : ledges)
        AddBlock(scene, ledge[0] - 60.0f, ledge[1] - 16.0f, ledge[0] + 60.0f, ledge[1], 12);

    // Seven steps of 20 x 10 rising to the right wall.
    float x = 350.0f, y = floor;
    for (int k = 0; k < 7; ++k)
    {
        Add(scene, x, y, x, y + 10.0f); // riser, facing left
        y += 10.0f;
        Add(scene, x, y, x + 20.0f, y); // tread, facing up
        scene.solids.push_back(Region{x, floor, x + 20.0f, y});
        x += 20.0f;
    }

    BodySpec player = Box(-200.0f, floor + 25.0f, 16.0f, 24.0f);
    player.control = Control::Walk;
    player.speed = 150.0f;
    player.period = 180;
    scene.bodies.push_back(player);

    for (float bx : {-340.0f, -100.0f, 0.0f, 100.0f, 200.0f})
        scene.bodies.push_back(Box(bx, floor + 17.0f, 16.0f, 16.0f));
    for (int i = 0; i < 5; ++i)
        scene.bodies.push_back(Box(ledges[i][0], ledges[i][1] + 17.0f, 16.0f, 16.0f));

    struct PlatformPath
    {
        float x, y;
        Control control;
        float amplitude;
        int period;
    };
    const PlatformPath platforms[5] = {{-60.0f, 80.0f, Control::SwingX, 80.0f, 240},
                                       {120.0f, 120.0f, Control::SwingY, 40.0f, 180},
                                       {-320.0f, 40.0f, Control::SwingY, 50.0f, 200},
                                       {380.0f, 120.0f, Control::SwingX, 40.0f, 160},
                                       {0.0f, 300.0f, Control::SwingX, 120.0f, 300}};
    for (const PlatformPath& path : platforms)
    {
        BodySpec platform = Box(path.x, path.y, 48.0f, 8.0f);
        platform.motion = Motion::Kinematic;
        platform.control = path.control;
        // A swing of this amplitude: the peak speed of a x sin(2 pi t / T).
        platform.speed = path.amplitude * 2.0f * 3.14159265f * 60.0f / float(path.period);
        platform.period = path.period;
        scene.bodies.push_back(platform);
    }

    for (int i = 0; i < 10; ++i)
    {
        BodySpec spike = Box(-370.0f + 70.0f * float(i), floor + 8.0f, 8.0f, 8.0f);
        spike.motion = Motion::Idle;
        scene.bodies.push_back(spike);
        BodySpec hanging = Box(-370.0f + 80.0f * float(i), ceiling - 8.0f, 8.0f, 8.0f);
        hanging.motion = Motion::Idle;
        scene.bodies.push_back(hanging);
    }
}

} // namespace

const std::vector<std::string>& SceneNames()
{
    static const std::vector<std::string> names = {"pile", "rain", "static", "tunnel", "game"};
    return names;
}

std::vector<int> SceneSizes(const std::string& name)
{
    if (name == "pile" || name == "rain")
        return {10, 30, 100, 300};
    if (name == "static")
        return {100, 1000, 2999};
    if (name == "tunnel")
        return {5, 20, 100, 500};
    if (name == "game")
        return {1};
    return {};
}

bool MakeScene(const std::string& name, int n, float gravity, Scene& scene)
{
    if (n < 1)
        return false;
    scene = Scene();
    scene.name = name;
    scene.n = n;
    scene.gravity = gravity;
    if (name == "pile")
        Pile(scene);
    else if (name == "rain")
        Rain(scene);
    else if (name == "static")
        StaticLevel(scene);
    else if (name == "tunnel")
        Tunnel(scene);
    else if (name == "game")
        GameLevel(scene);
    else
        return false;
    return true;
}

Vec ControlledVelocity(const BodySpec& body, int frame, const Vec& current)
{
    const float phase = body.period > 0 ? 2.0f * 3.14159265f * float(frame % body.period) / float(body.period) : 0.0f;
    switch (body.control)
    {
    case Control::Walk:
        return Vec{(body.period > 0 && (frame / body.period) % 2 == 1) ? -body.speed : body.speed, current.y};
    case Control::DriveX:
        return Vec{body.speed, current.y};
    case Control::SwingX:
        return Vec{body.speed * std::cos(phase), 0.0f};
    case Control::SwingY:
        return Vec{0.0f, body.speed * std::cos(phase)};
    case Control::None:
        break;
    }
    return current;
}

} // namespace PhysicsScenes
