#pragma once
// The benchmark scenes, described once in game units (1 unit = 1 pixel, y up,
// seconds) so that this engine and the peer engines build the same world: the
// static segments, the bodies with their release frames and per-frame
// velocity controls, the grid of this engine's collision layer, and the
// regions that tell a body that stayed in the world from one that tunnelled
// or escaped.

#include <cstdint>
#include <string>
#include <vector>

namespace PhysicsScenes
{

struct Vec
{
    float x = 0.0f;
    float y = 0.0f;
};

// A static segment: its front is the left of a -> b, as in this engine.
struct Segment
{
    Vec a;
    Vec b;
};

struct Region
{
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    bool Contains(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

enum class Shape
{
    Box,
    Circle
};

enum class Motion
{
    Dynamic,   // mass 1, no rotation, under gravity
    Kinematic, // moved only by the velocity it is given (a moving platform)
    Idle       // a collision object without a body that never moves (a hazard)
};

// Velocity set before every frame, as the game's objects set theirs.
enum class Control
{
    None,
    Walk,   // vx = +speed, then -speed, switching every `period` frames; vy kept
    DriveX, // vx = speed; vy kept
    SwingX, // v = (speed * cos(2 pi frame / period), 0)
    SwingY  // v = (0, speed * cos(2 pi frame / period))
};

struct BodySpec
{
    Shape shape = Shape::Box;
    float halfWidth = 16.0f; // box
    float halfHeight = 16.0f;
    float radius = 0.0f; // circle
    Vec position;
    Vec velocity; // units per second at release
    Motion motion = Motion::Dynamic;
    int releaseFrame = 0; // created before this frame's step
    Control control = Control::None;
    float speed = 0.0f;
    int period = 0;
};

// This engine's collision grid: SetCollisionProperties' arguments.
struct Grid
{
    Vec origin;
    int width = 0;
    int height = 0;
    int cellSize = 100;
};

struct Scene
{
    std::string name;
    int n = 0;
    float gravity = 0.0f; // units per second squared, pointing down
    Grid grid;
    std::vector<Segment> segments;
    std::vector<BodySpec> bodies;
    // A body whose centre lies outside every allowed region escaped; one whose
    // centre lies in a solid region tunnelled. Both count as tunnelled.
    std::vector<Region> allowed;
    std::vector<Region> solids;
};

// The game's gravity: a force of 100 on mass 1 times the velocity scale 15.
constexpr float GameGravity = 1500.0f;
// The level builders' 9.8 times the velocity scale.
constexpr float BuilderGravity = 147.0f;
constexpr float FrameTime = 1.0f / 60.0f;

// "pile", "rain", "static", "tunnel", "game".
const std::vector<std::string>& SceneNames();
// The sizes each scene runs at (boxes, circles, static segments, units per
// frame); "game" has the one size 1.
std::vector<int> SceneSizes(const std::string& name);
// Builds a scene; false for an unknown name or a size below 1.
bool MakeScene(const std::string& name, int n, float gravity, Scene& scene);

// The velocity a controlled body is given before `frame`'s step.
Vec ControlledVelocity(const BodySpec& body, int frame, const Vec& current);

// Whether a body is simulated (dynamic or kinematic), and whether it counts
// in the quality metrics (dynamic only).
inline bool HasBody(const BodySpec& body)
{
    return body.motion != Motion::Idle;
}

} // namespace PhysicsScenes
