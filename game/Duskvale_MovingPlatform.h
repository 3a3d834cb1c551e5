#pragma once
// A platform that rides a polyline path by steering its rigid body's
// velocity. Every platform loads the same sixteen paths when it is built;
// the level picks one by name (SetPath), which also names the object
// "platform", the name by which the player and the blocks know a platform
// to ride on. Each frame the platform's clock moves along the chosen path
// and the body's velocity becomes the current segment's vector × 0.02. The
// position is never forced onto the path: the platform moves only through
// its velocity. Gravity does not act on it.

#include <array>
#include <cstddef>
#include <string>

#include "Core_String.h"
#include "Duskvale_PathFollower.h"
#include "Duskvale_PhysicsBody.h"

class MovingPlatform : public PhysicsBody
{
    LUMORA_DECLARE_CLASS(MovingPlatform)

public:
    static constexpr std::size_t PathCount = 16;
    // The path names by follower index; index 0's file is
    // "MovingPlatform_horizontalPath", and it is the path of any name that
    // is none of the others.
    static const char* const PathNames[PathCount];

    // The class registry's platform: followers without paths, at speed 0.
    MovingPlatform();
    // Loads all sixteen paths from "\Resources\Paths\MovingPlatform_" + name
    // under the program's folder; each follower at speed 100, looping.
    explicit MovingPlatform(const Lumora::SpriteAnimationList& animations);
    // The followers copied (their paths shared); no path chosen.
    MovingPlatform(const MovingPlatform& other);
    ~MovingPlatform() override;

    Core::Object* Clone() const override;
    // The sprite's record, then per follower: its path as an object
    // reference, reverseWhenStopped, position, speed and loop. The chosen
    // path's name is not written.
    void Save(Core::File* file) override;
    // Reads what Save wrote. A path reference that is no polyline path
    // leaves that follower without a path (and the stream in error).
    void Load(Core::File* file) override;
    // Nothing: unlike the other bodies the platform keeps no start position.
    void OnStart() override;
    // Moves the chosen follower's clock and sets the velocity.
    void Update(float dt) override;

    // Chooses the path by name and renames the object "platform".
    void SetPath(const std::string& name);
    const Core::String& GetPathName() const { return pathName; }
    // The follower index of a path name; 0 for any name of no other path.
    static std::size_t PathIndex(const Core::BasicString& name);

    std::array<PathFollower, PathCount> followers;

private:
    Core::String pathName;
};
