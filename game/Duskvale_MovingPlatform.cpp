/*
 * Moves a physics body along one of a fixed set of polyline paths loaded from the game's resource
 * folder. Each platform holds one follower per known path name. SetPath records which one applies,
 * and every Update resolves that name to its follower, advances it by dt and turns the returned
 * direction into the body's velocity. Save and Load handle the followers in the same fixed order
 * and field order, so the two must change together.
 */
#include "Duskvale_MovingPlatform.h"

#include "Core_File.h"
#include "Duskvale_ClassFunctions.h"
#include "Lumora_Game.h"

DUSKVALE_CLASS_FUNCTIONS(MovingPlatform)

namespace
{
// World units of velocity per unit of segment vector: with the game's
// velocity scale of 15, a segment of about 333.3 units is covered in the
// time the clock takes over it at speed 100.
constexpr float VelocityPerSegment = 0.02f;
constexpr float DefaultSpeed = 100.0f;
} // namespace

// Index 0 is what PathIndex returns for any name not found among the others.
const char* const MovingPlatform::PathNames[MovingPlatform::PathCount] = {
    "horizontalPath", "path2_3_1", "path2_3_2", "path2_3_3", "path2_5_1", "path2_5_2", "path2_6_1", "path2_6_2",
    "path2_6_3",      "path2_6_4", "path2_7_1", "path4_1",   "path4_2",   "path4_3",   "path4_4",   "path8_1"};

MovingPlatform::MovingPlatform()
{
}

MovingPlatform::MovingPlatform(const Lumora::SpriteAnimationList& animations) : PhysicsBody(animations)
{
    // Each follower gets its own path file, e.g. "MovingPlatform_path8_1" in the Paths folder, and
    // starts with a speed of 100.
    const Core::String folder = Lumora::Game::GetDirectory() + "\\Resources\\Paths\\MovingPlatform_";
    for (std::size_t i = 0; i < PathCount; ++i)
    {
        PathFollower& follower = followers[i];
        follower.path = LUMORA_NEW Lumora::PolylinePath(folder + PathNames[i]);
        follower.speed = DefaultSpeed;
    }
}

MovingPlatform::MovingPlatform(const MovingPlatform& other) : PhysicsBody(other), followers(other.followers)
{
}

MovingPlatform::~MovingPlatform()
{
}

Core::Object* MovingPlatform::Clone() const
{
    return LUMORA_NEW MovingPlatform(*this);
}

void MovingPlatform::Save(Core::File* file)
{
    PhysicsBody::Save(file);
    for (PathFollower& follower : followers)
    {
        file->WriteObject(follower.path.Get());
        file->WriteValue<std::int32_t>(follower.reverseWhenStopped);
        file->WriteValue<float>(follower.position);
        file->WriteValue<float>(follower.speed);
        file->WriteValue<bool>(follower.loop);
    }
}

void MovingPlatform::Load(Core::File* file)
{
    PhysicsBody::Load(file);
    for (PathFollower& follower : followers)
    {
        // A saved game is outside data: only a polyline path is taken as one.
        Core::ReadObjectRef(*file, follower.path);
        file->ReadValue(follower.reverseWhenStopped);
        file->ReadValue(follower.position);
        file->ReadValue(follower.speed);
        file->ReadValue(follower.loop);
    }
}

void MovingPlatform::OnStart()
{
}

// The search starts at 1 because index 0 is also the result when no name matches, an empty name
// included.
std::size_t MovingPlatform::PathIndex(const Core::BasicString& name)
{
    for (std::size_t i = 1; i < PathCount; ++i)
        if (name == PathNames[i])
            return i;
    return 0;
}

void MovingPlatform::SetPath(const std::string& name)
{
    pathName = Core::String(name);
    SetName(Core::String("platform"));
}

void MovingPlatform::Update(float dt)
{
    Math::Vector2D point(0.0f, 0.0f);
    Math::Vector2D direction(0.0f, 0.0f);
    followers[PathIndex(pathName)].Advance(dt, point, direction);
    // The velocity is the direction scaled by 0.02, so a direction of (50, -10) gives (1.0, -0.2).
    SetVelocity(Math::Vector2D(direction.x * VelocityPerSegment, direction.y * VelocityPerSegment));
}
