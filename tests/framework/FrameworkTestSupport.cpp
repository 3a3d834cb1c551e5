#include "FrameworkTestSupport.h"

#include "Lumora_Engines.h"

namespace FrameworkTest
{

ScopedEngines::ScopedEngines() : m_Physics(LUMORA_NEW Physics2D::PhysicsEngine)
{
    m_Collision.Clear();
    Lumora::GameObject::ResetIdCounter();
    Lumora::Engines::SetCollisionEngine(&m_Collision);
    Lumora::Engines::SetPhysicsEngine(m_Physics.Get());
    Lumora::Engines::SetNetworkEngine(&m_Net);
}

ScopedEngines::~ScopedEngines()
{
    Lumora::Engines::Clear();
}

TracingObject::TracingObject(const char* name, Trace& trace) : m_Trace(trace)
{
    SetName(name);
}

void TracingObject::Note(const char* hook)
{
    m_Trace.push_back(std::string(GetName().c_str()) + ":" + hook);
}

void TracingObject::Destroy()
{
    Note("Destroy");
    GameObject::Destroy();
}

void TracingObject::OnStart()
{
    Note("OnStart");
    GameObject::OnStart();
    if (onStart)
        onStart(*this);
}

void TracingObject::Tick(float dt)
{
    Note("Tick");
    GameObject::Tick(dt);
}

void TracingObject::Update(float dt)
{
    Note("Update");
    GameObject::Update(dt);
    if (onUpdate)
        onUpdate(*this);
}

void TracingObject::Cleanup()
{
    Note("Cleanup");
    GameObject::Cleanup();
    if (onCleanup)
        onCleanup(*this);
}

void TracingObject::PreUpdate(float dt)
{
    Note("PreUpdate");
    GameObject::PreUpdate(dt);
}

void TracingObject::PostUpdate(float dt)
{
    Note("PostUpdate");
    GameObject::PostUpdate(dt);
}

void TracingObject::ApplyColor(float dt)
{
    Note("ApplyColor");
    GameObject::ApplyColor(dt);
}

Trace Only(const Trace& trace, const char* hook)
{
    const std::string suffix = std::string(":") + hook;
    Trace result;
    for (const std::string& entry : trace)
    {
        if (entry.size() >= suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            result.push_back(entry);
    }
    return result;
}

} // namespace FrameworkTest
