/*
 * Wraps every framework call the content creators make, so a test can see the order of those calls
 * and then let each one run as usual. Each override writes the call name and a few of its
 * arguments to the log and then forwards to the base class. IsNetworkGame and IsServer are the
 * exceptions: they do not forward, and return the two role flags instead. Calls that allocate also
 * record the allocation tag in force. Start and AddGameObject bracket each object. Start takes a
 * snapshot of the opened-file count at the object's first creating call. AddGameObject stores that
 * snapshot with the current count and re-arms Start for the next object.
 */
#pragma once
// A recording wrapper around the content creators' framework calls: each
// call is noted (with the values that matter to the order checks) and then
// made as usual. The network role can be set to play a host or a client.

#include <sstream>
#include <string>
#include <vector>

#include "Duskvale_ContentCalls.h"
#include "FileOpenRecorder.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"

class RecordingContentCalls : public Duskvale::ContentCalls
{
public:
    // One entry per AddGameObject, in call order.
    struct Added
    {
        std::string name;
        std::string layer;
        // Paths opened before the object's first call and at its add.
        std::size_t openedAtStart;
        std::size_t openedAtAdd;
    };

    // Each line is the call name followed by its noted values, each after one space and formatted
    // by an ostream. For example, SetScale(o, 1, -1) becomes "SetScale 1 -1", and Play(s, false)
    // becomes "Play 0" because no boolalpha is set.
    std::vector<std::string> log;
    // The allocation tag in force at each allocating call ("" when none).
    std::vector<std::string> tags;
    std::vector<Added> added;
    // Returned by IsNetworkGame without forwarding. With server also true the build acts as a
    // host; with server false it acts as a client.
    bool networkGame = false;
    bool server = false;
    // Not owned. When null, both counts in Added are 0.
    const FileOpenRecorder* files = nullptr;

    // The sheet path is not logged; only the grid and the number of delays are.
    Lumora::SpriteAnimation* CreateAnimation(const Core::String& sheetPath, std::int32_t columns, std::int32_t rows,
                                             const Lumora::SpriteAnimation::DelayVector& delays) override
    {
        Start();
        Tag();
        Note("CreateAnimation", columns, rows, delays.size());
        return ContentCalls::CreateAnimation(sheetPath, columns, rows, delays);
    }
    // Neither Start nor Tag is called, because naming an animation neither begins an object nor
    // allocates.
    void SetAnimationName(Lumora::SpriteAnimation* animation, const Core::String& name) override
    {
        Note("SetAnimationName", name.c_str());
        ContentCalls::SetAnimationName(animation, name);
    }
    // Only the number of animations is logged; the class is not.
    Lumora::Sprite* ConstructSprite(Duskvale::SpriteClass objectClass,
                                    const Lumora::SpriteAnimationList& animations) override
    {
        Start();
        Tag();
        Note("ConstructSprite", animations.size());
        return ContentCalls::ConstructSprite(objectClass, animations);
    }
    Lumora::Text* ConstructText(Duskvale::TextClass objectClass, const Core::String& text,
                                const Core::String& fontPath) override
    {
        Start();
        Tag();
        Note("ConstructText");
        return ContentCalls::ConstructText(objectClass, text, fontPath);
    }
    Lumora::Sound* ConstructSound(const Core::String& path, std::int32_t mode, float intensity, bool looping,
                                  float loopPoint, bool forceStatic) override
    {
        Start();
        Tag();
        Note("ConstructSound");
        return ContentCalls::ConstructSound(path, mode, intensity, looping, loopPoint, forceStatic);
    }
    bool IsNetworkGame() override
    {
        Note("IsNetworkGame");
        return networkGame;
    }
    bool IsServer() override
    {
        Note("IsServer");
        return server;
    }
    // Tagged as an allocation but does not call Start, so creating a collision object never takes
    // the file-count snapshot.
    Collision2D::DynamicObject* CreateDynamicObject() override
    {
        Tag();
        Note("CreateDynamicObject");
        return ContentCalls::CreateDynamicObject();
    }
    void AddCollisionData(Collision2D::DynamicObject* object, Collision2D::CollisionActor* actor) override
    {
        Note("AddCollisionData");
        ContentCalls::AddCollisionData(object, actor);
    }
    void SetCollisionType(Collision2D::DynamicObject* object, std::uint8_t type) override
    {
        Note("SetCollisionType", int(type));
        ContentCalls::SetCollisionType(object, type);
    }
    void SetCollisionThickness(Collision2D::DynamicObject* object, float thickness) override
    {
        Note("SetCollisionThickness", thickness);
        ContentCalls::SetCollisionThickness(object, thickness);
    }
    void SetBoundingRectangleCheckingTileMap(Collision2D::DynamicObject* object, bool check) override
    {
        Note("SetBoundingRectangleCheckingTileMap", check);
        ContentCalls::SetBoundingRectangleCheckingTileMap(object, check);
    }
    void SetZCollision(Collision2D::DynamicObject* object, std::uint8_t plane) override
    {
        Note("SetZCollision", int(plane));
        ContentCalls::SetZCollision(object, plane);
    }
    void SetCanCollid(Collision2D::DynamicObject* object, std::uint32_t plane, bool canCollide) override
    {
        Note("SetCanCollid", plane, canCollide);
        ContentCalls::SetCanCollid(object, plane, canCollide);
    }
    void SetUpdateOnIdle(Collision2D::DynamicObject* object, bool updateOnIdle) override
    {
        Note("SetUpdateOnIdle", updateOnIdle);
        ContentCalls::SetUpdateOnIdle(object, updateOnIdle);
    }
    // The base is called first, because the value logged is the id it returns.
    std::uint8_t GetCollisionId(Lumora::Layer* layer) override
    {
        const std::uint8_t id = ContentCalls::GetCollisionId(layer);
        Note("GetCollisionId", int(id));
        return id;
    }
    void AddCollision(Lumora::GameObject* object, Collision2D::DynamicObject* collision, int collisionId) override
    {
        Note("AddCollision", collisionId);
        ContentCalls::AddCollision(object, collision, collisionId);
    }
    void SetCollisionActorIndex(Lumora::Sprite* sprite, std::int32_t index) override
    {
        Note("SetCollisionActorIndex", index);
        ContentCalls::SetCollisionActorIndex(sprite, index);
    }
    void Play(Lumora::Sprite* sprite, bool play) override
    {
        Note("Play", play);
        ContentCalls::Play(sprite, play);
    }
    void SetCurrentAnimationIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force) override
    {
        Note("SetCurrentAnimationIndex", index, force);
        ContentCalls::SetCurrentAnimationIndex(sprite, index, force);
    }
    void SetCurrentFrameIndex(Lumora::Sprite* sprite, std::uint32_t index, bool force) override
    {
        Note("SetCurrentFrameIndex", index, force);
        ContentCalls::SetCurrentFrameIndex(sprite, index, force);
    }
    void SetLoop(Lumora::Sprite* sprite, bool loop) override
    {
        Note("SetLoop", loop);
        ContentCalls::SetLoop(sprite, loop);
    }
    void SetAnimationSpeed(Lumora::Sprite* sprite, float speed) override
    {
        Note("SetAnimationSpeed", speed);
        ContentCalls::SetAnimationSpeed(sprite, speed);
    }
    void SetFlipHorizontal(Lumora::Sprite* sprite, bool flip) override
    {
        Note("SetFlipHorizontal", flip);
        ContentCalls::SetFlipHorizontal(sprite, flip);
    }
    void SetFlipVertical(Lumora::Sprite* sprite, bool flip) override
    {
        Note("SetFlipVertical", flip);
        ContentCalls::SetFlipVertical(sprite, flip);
    }
    void SetName(Lumora::GameObject* object, const Core::String& name) override
    {
        Note("SetName", name.c_str());
        ContentCalls::SetName(object, name);
    }
    void SetOpacity(Lumora::GameObject* object, float opacity) override
    {
        Note("SetOpacity", opacity);
        ContentCalls::SetOpacity(object, opacity);
    }
    void SetPosition(Lumora::GameObject* object, float x, float y) override
    {
        Note("SetPosition", x, y);
        ContentCalls::SetPosition(object, x, y);
    }
    void SetLifeTime(Lumora::GameObject* object, float seconds) override
    {
        Note("SetLifeTime", seconds);
        ContentCalls::SetLifeTime(object, seconds);
    }
    void SetVisible(Lumora::GameObject* object, bool visible) override
    {
        Note("SetVisible", visible);
        ContentCalls::SetVisible(object, visible);
    }
    void SetRotationAngle(Lumora::GameObject* object, float degrees) override
    {
        Note("SetRotationAngle", degrees);
        ContentCalls::SetRotationAngle(object, degrees);
    }
    void SetScale(Lumora::GameObject* object, float x, float y) override
    {
        Note("SetScale", x, y);
        ContentCalls::SetScale(object, x, y);
    }
    void SetCenter(Lumora::GameObject* object, float x, float y) override
    {
        Note("SetCenter", x, y);
        ContentCalls::SetCenter(object, x, y);
    }
    void SetZOrder(Lumora::GameObject* object, float zOrder) override
    {
        Note("SetZOrder", zOrder);
        ContentCalls::SetZOrder(object, zOrder);
    }
    void SetVolume(Lumora::Sound* sound, float volume) override
    {
        Note("SetVolume", volume);
        ContentCalls::SetVolume(sound, volume);
    }
    void SetPitch(Lumora::Sound* sound, float pitch) override
    {
        Note("SetPitch", pitch);
        ContentCalls::SetPitch(sound, pitch);
    }
    // Logs the same name as SetTextHUDObject, so the log does not tell a sprite's HUD flag from a
    // text's.
    void SetSpriteHUDObject(Lumora::Sprite* sprite, bool hud) override
    {
        Note("SetHUDObject", hud);
        ContentCalls::SetSpriteHUDObject(sprite, hud);
    }
    void SetTextHUDObject(Lumora::Text* text, bool hud) override
    {
        Note("SetHUDObject", hud);
        ContentCalls::SetTextHUDObject(text, hud);
    }
    // Logs the four channels in red, green, blue, alpha order.
    void SetModulationColor(Lumora::GameObject* object, const Duskvale::ContentColor& color) override
    {
        Note("SetModulationColor", color.red, color.green, color.blue, color.alpha);
        ContentCalls::SetModulationColor(object, color);
    }
    void AddPhysicalProperties(Lumora::GameObject* object, float mass) override
    {
        Note("AddPhysicalProperties", mass);
        ContentCalls::AddPhysicalProperties(object, mass);
    }
    void AddGravityForce(Lumora::GameObject* object) override
    {
        Note("AddGravityForce");
        ContentCalls::AddGravityForce(object);
    }
    void SetVelocity(Lumora::GameObject* object, float x, float y) override
    {
        Note("SetVelocity", x, y);
        ContentCalls::SetVelocity(object, x, y);
    }
    void SetAngularVelocity(Lumora::GameObject* object, float degreesPerSecond) override
    {
        Note("SetAngularVelocity", degreesPerSecond);
        ContentCalls::SetAngularVelocity(object, degreesPerSecond);
    }
    // The names are read at the time of the add. Clearing m_Started makes the next creating call
    // take a fresh snapshot for the next object.
    void AddGameObject(Lumora::Layer* layer, Lumora::GameObject* object) override
    {
        Note("AddGameObject", layer->GetName().c_str());
        added.push_back(Added{object->GetName().c_str(), layer->GetName().c_str(), m_OpenedAtStart, Opened()});
        m_Started = false;
        ContentCalls::AddGameObject(layer, object);
    }

private:
    // A null tag is stored as "", so tags keeps exactly one entry per allocating call.
    void Tag()
    {
        const char* tag = GetAllocationTag();
        tags.push_back(tag != nullptr ? tag : "");
    }
    std::size_t Opened() const { return files != nullptr ? files->Paths().size() : 0; }
    // Only the first creating call after an add takes the snapshot. For example, when
    // CreateAnimation is followed by ConstructSprite, the count taken at CreateAnimation is the
    // one kept.
    void Start()
    {
        if (!m_Started)
            m_OpenedAtStart = Opened();
        m_Started = true;
    }
    // The initializer_list expands the pack in order, streaming a space and then each value. The
    // trailing 0 gives every element type int, which lets this work without fold expressions.
    template <class... Values>
    void Note(const char* call, const Values&... values)
    {
        std::ostringstream line;
        line << call;
        (void)std::initializer_list<int>{((line << ' ' << values), 0)...};
        log.push_back(line.str());
    }
    bool m_Started = false;
    std::size_t m_OpenedAtStart = 0;
};
