#pragma once
// Fixtures of the framework's tests: real engines in the engine access, and a
// game object that writes every hook it runs into a trace.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Collision_Engine.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_GameObject.h"
#include "Lumora_LumNet.h"
#include "Physics_PhysicsEngine.h"

namespace FrameworkTest
{

// A collision engine (its process-wide counters back at their start), a
// physics engine and a network layer, placed in the engine access for the
// fixture's lifetime; game object ids start again at 0.
class ScopedEngines
{
public:
    ScopedEngines();
    ~ScopedEngines();
    ScopedEngines(const ScopedEngines&) = delete;
    ScopedEngines& operator=(const ScopedEngines&) = delete;

    Collision2D::CollisionEngine& Collision() { return m_Collision; }
    Physics2D::PhysicsEngine& Physics() { return *m_Physics; }
    Lumora::LumNet& Net() { return m_Net; }

private:
    Collision2D::CollisionEngine m_Collision;
    Core::SmartPointer<Physics2D::PhysicsEngine> m_Physics;
    Lumora::LumNet m_Net;
};

typedef std::vector<std::string> Trace;

// Writes "<name>:<hook>" for OnStart, Tick, Update, Destroy, Cleanup,
// ApplyColor, PreUpdate and PostUpdate, then runs the game object's own
// hook. A test may add behaviour to OnStart, Update and Cleanup.
class TracingObject : public Lumora::GameObject
{
public:
    TracingObject(const char* name, Trace& trace);

    void Destroy() override;
    void OnStart() override;
    void Tick(float dt) override;
    void Update(float dt) override;
    void Cleanup() override;
    void PreUpdate(float dt) override;
    void PostUpdate(float dt) override;
    void ApplyColor(float dt) override;

    // The remote pose that easing moves the object to.
    void SetTarget(const Math::Vector2D& position, float angle) { SetNetworkTarget(position, angle); }

    std::function<void(TracingObject&)> onStart;
    std::function<void(TracingObject&)> onUpdate;
    std::function<void(TracingObject&)> onCleanup;

private:
    void Note(const char* hook);

    Trace& m_Trace;
};

// The entries of the trace that name the hook, in order ("A:Tick" ...).
Trace Only(const Trace& trace, const char* hook);

// Bytes of a stream written item by item, little-endian, as the records'
// tables list them: the expected side of golden-byte tests.
struct Bytes
{
    std::vector<std::uint8_t> data;

    Bytes& U8(std::uint8_t value);
    Bytes& U32(std::uint32_t value);
    Bytes& F(float value);
    Bytes& D(double value);
    // u32 length, then the characters.
    Bytes& Str(const std::string& text);
    // A null object reference.
    Bytes& Null() { return U8(0); }
};

// Every byte a memory stream holds.
std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file);

// A script file in the program's scripts folder (where RunScript looks) for
// the length of a test.
class ScriptFile
{
public:
    ScriptFile(const char* name, const char* code);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    const char* Name() const { return m_Name.c_str(); }

private:
    std::string m_Name;
    std::string m_Path;
};

} // namespace FrameworkTest
