/*
 * Gives each framework test fresh collision, physics and network engines in the engine access, and
 * clears the access afterwards. TracingObject records every hook as "name:hook" before running the
 * GameObject hook; for OnStart, Update and Cleanup it then calls the test's callback, if one is
 * set. Only filters such a trace by hook. Bytes builds expected stream bytes by appending each
 * value's in-memory representation. ScriptFile writes a script into the executable's
 * Resources/Scripts folder and deletes it when it goes out of scope.
 */
#include "FrameworkTestSupport.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Lumora_Engines.h"
#include "PAL_FileSystem.h"

namespace FrameworkTest
{

ScopedEngines::ScopedEngines() : m_Physics(LUMORA_NEW Physics2D::PhysicsEngine)
{
    m_Collision.Clear();
    // Ids are reset before the engines are registered, so the objects of each test count from 0
    // whatever earlier tests made.
    Lumora::GameObject::ResetIdCounter();
    Lumora::Engines::SetCollisionEngine(&m_Collision);
    Lumora::Engines::SetPhysicsEngine(m_Physics.Get());
    Lumora::Engines::SetNetworkEngine(&m_Net);
}

ScopedEngines::~ScopedEngines()
{
    // The access is emptied here; the members are destroyed only after this body runs.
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
    // The note comes before the base hook, so the trace shows the hook's entry ahead of anything
    // that runs inside it.
    Note("Destroy");
    GameObject::Destroy();
}

void TracingObject::OnStart()
{
    Note("OnStart");
    GameObject::OnStart();
    // The callback runs after the base hook has finished; an empty std::function is skipped.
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
        // An entry is kept when it ends in ":hook": "A:Tick" matches "Tick", and entries shorter
        // than the suffix are skipped.
        if (entry.size() >= suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            result.push_back(entry);
    }
    return result;
}

namespace
{
template <class T>
void Append(std::vector<std::uint8_t>& data, T value)
{
    std::uint8_t bytes[sizeof(T)];
    // memcpy copies the host's byte order; on a little-endian host U32(1) appends 01 00 00 00.
    std::memcpy(bytes, &value, sizeof(T));
    data.insert(data.end(), bytes, bytes + sizeof(T));
}
} // namespace

Bytes& Bytes::U8(std::uint8_t value)
{
    data.push_back(value);
    return *this;
}

Bytes& Bytes::U32(std::uint32_t value)
{
    Append(data, value);
    return *this;
}

Bytes& Bytes::F(float value)
{
    Append(data, value);
    return *this;
}

Bytes& Bytes::D(double value)
{
    Append(data, value);
    return *this;
}

Bytes& Bytes::Str(const std::string& text)
{
    // Example: "ab" appends 02 00 00 00 and then 'a' 'b', with no terminator.
    U32(std::uint32_t(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
}

std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file)
{
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

ScriptFile::ScriptFile(const char* name, const char* code) : m_Name(name)
{
    std::string folder = PAL::GetExecutableDirectory();
    folder += "/Resources";
    ::mkdir(folder.c_str(), 0755);
    folder += "/Scripts";
    ::mkdir(folder.c_str(), 0755);
    m_Path = folder + "/" + name;
    std::FILE* file = std::fopen(m_Path.c_str(), "w");
    std::fputs(code, file);
    std::fclose(file);
}

ScriptFile::~ScriptFile()
{
    // Only the file is removed; the folders stay.
    std::remove(m_Path.c_str());
}

} // namespace FrameworkTest
