/*
 * Keeps one sound object's settings and drives its engine source through the frame. Setup resolves
 * the sound data and resets volume, pitch and source; Play creates the source on first use and
 * applies the stored settings to it, and each Tick hands it the reference distance and a
 * mode-dependent position until the engine reports it inactive, when it is released and forgotten.
 * Setters store their value and forward it to a live source, while getters prefer the source's
 * values. Every use of a held source goes through EngineFor, so debug builds catch one the engine
 * has already freed.
 */
#include "Lumora_Sound.h"

#include <lua.hpp>

#include "Core_File.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Layer.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_ResourcePaths.h"
#include "Lumora_SoundSourceCheck.h"
#include "Math_Vector3D.h"
#include "Sound_Engine.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Sound, "Lumora::Sound")

namespace Lumora
{

namespace
{
// The engine, checked against the source about to be used (debug builds).
::Sound::SoundEngine* EngineFor(const ::Sound::SoundSource* source)
{
    ::Sound::SoundEngine* engine = Engines::GetSoundEngine();
    CheckSourceIsListed(engine, source);
    return engine;
}

} // namespace

Sound::Sound()
    : m_SoundData(nullptr), m_Source(nullptr), m_Looping(0), m_LoopPoint(0.0f), m_Mode(0), m_Volume(1.0f),
      m_Pitch(1.0f), m_Intensity(1.0f), m_ForceStatic(0)
{
}

Sound::Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopPoint,
             bool forceStatic)
    : Sound()
{
    // Delegating to the default constructor initialises every member before Setup reads or
    // overwrites any of them.
    Setup(path, mode, intensity, looping, loopPoint, forceStatic);
}

Sound::~Sound()
{
}

void Sound::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Sound");
}

void Sound::Setup(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopPoint,
                  bool forceStatic)
{
    m_ForceStatic = forceStatic ? 1 : 0;

    ::Sound::SoundData* data = nullptr;
    // Without an engine, or when nothing is found or loaded, the data stays null and m_Path keeps
    // its previous value.
    if (::Sound::SoundEngine* engine = Engines::GetSoundEngine())
    {
        // The cache is keyed on path and loop point, so the same file with loop points 0 and 2.5
        // gives two entries.
        data = engine->FindStaticSound(path, loopPoint);
        if (!data)
        {
            // A loop point splits the sound into an intro and a loop, which
            // only a whole-file sound can do.
            if (loopPoint != 0.0f || forceStatic)
                data = engine->LoadStaticSound(path, loopPoint);
            else
                data = engine->LoadSound(path, ::Sound::SoundEngine::StaticSoundThreshold);
        }
    }
    m_SoundData = data;
    if (data)
        m_Path = data->GetPath();

    m_LoopPoint = loopPoint;
    m_Intensity = intensity;
    m_Looping = looping ? 1 : 0;
    m_Mode = mode;
    // Volume and pitch go back to 1 here, which is why Clone and Load set them again only after
    // calling Setup.
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Source = nullptr;
}

// ---------------------------------------------------------------------------
// Playback

bool Sound::Play(bool restart)
{
    ::Sound::SoundEngine* engine = EngineFor(m_Source);
    if (!engine)
        return false;
    // Made lazily; the second argument is true only for mode 0, the listener-relative mode.
    if (!m_Source)
        m_Source = engine->CreateSource(m_SoundData, m_Mode == 0, m_Looping != 0);
    // Stopping first makes the following PlaySource start from the beginning rather than continue.
    if (m_Source && restart)
        engine->StopSource(m_Source);
    if (m_Source)
    {
        // A fresh source carries none of the stored settings, so volume, pitch and looping set
        // while no source existed are applied here.
        if (m_Volume >= 0.0f)
            m_Source->SetGain(m_Volume);
        if (m_Pitch > 0.0f)
            m_Source->SetPitch(m_Pitch);
        m_Source->SetLooping(m_Looping != 0);
    }
    return engine->PlaySource(m_Source);
}

void Sound::Stop()
{
    if (!m_Source)
        return;
    if (::Sound::SoundEngine* engine = EngineFor(m_Source))
        engine->StopSource(m_Source);
}

void Sound::Pause()
{
    if (!m_Source)
        return;
    if (::Sound::SoundEngine* engine = EngineFor(m_Source))
        engine->PauseSource(m_Source);
}

void Sound::Rewind()
{
    if (!m_Source)
        return;
    if (::Sound::SoundEngine* engine = EngineFor(m_Source))
        engine->RewindSource(m_Source);
}

bool Sound::IsPlaying() const
{
    if (!m_Source)
        return false;
    ::Sound::SoundEngine* engine = EngineFor(m_Source);
    return engine && engine->IsSourcePlaying(m_Source);
}

void Sound::SetVolume(float volume)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with negatives.
    if (!(volume >= 0.0f))
        return;
    m_Volume = volume;
    if (m_Source && EngineFor(m_Source))
        m_Source->SetGain(volume);
}

void Sound::SetPitch(float pitch)
{
    if (!(pitch > 0.0f))
        return;
    m_Pitch = pitch;
    if (m_Source && EngineFor(m_Source))
        m_Source->SetPitch(pitch);
}

void Sound::SetLooping(bool looping)
{
    m_Looping = looping ? 1 : 0;
    if (m_Source && EngineFor(m_Source))
        m_Source->SetLooping(looping);
}

float Sound::GetVolume() const
{
    // While a source exists its own gain is reported, and that is what Save and NetworkSyncSend
    // write.
    return m_Source ? m_Source->GetGain() : m_Volume;
}

float Sound::GetPitch() const
{
    return m_Source ? m_Source->GetPitch() : m_Pitch;
}

// ---------------------------------------------------------------------------
// The frame step

float Sound::ListenerDepth()
{
    const Camera* listener = Camera::GetActiveListener();
    const Layer* layer = listener ? listener->GetLayer() : nullptr;
    return layer ? layer->GetZOrder() : 0.0f;
}

void Sound::Tick(float dt)
{
    GameObject::Tick(dt);
    if (!m_Source)
        return;
    ::Sound::SoundEngine* engine = EngineFor(m_Source);
    if (!engine)
        return;

    // Set every tick, so SetIntensity reaches the source at the next Tick.
    m_Source->SetReferenceDistance(m_Intensity);
    const Math::Vector2D& position = GetPosition();
    // Mode 0, and any mode other than 1 and 2, leaves the source's position untouched.
    if (m_Mode == 1)
    {
        m_Source->SetPosition(Math::Vector3D(position.x, position.y, ListenerDepth()));
    }
    else if (m_Mode == 2)
    {
        const float depth = GetLayer() ? GetLayer()->GetZOrder() : 0.0f;
        m_Source->SetPosition(Math::Vector3D(position.x, position.y, depth));
    }

    // Stopped, or found finished by the refill thread: the next Play makes a
    // new source.
    if (!engine->IsSourceActive(m_Source))
    {
        // The pointer is cleared after release so Play, IsPlaying and the setters see no source
        // rather than a released one.
        engine->ReleaseSource(m_Source);
        m_Source = nullptr;
    }
}

void Sound::Update(float dt)
{
    GameObject::Update(dt);
}

void Sound::Destroy()
{
    GameObject::Destroy();
    Stop();
}

// ---------------------------------------------------------------------------
// Copies, streams and network records

Core::Object* Sound::Clone() const
{
    Sound* clone = LUMORA_NEW Sound();
    // m_Path holds the full path, so the clone's Setup looks up the same file and loop point.
    clone->Setup(m_Path, m_Mode, m_Intensity, m_Looping != 0, m_LoopPoint, m_ForceStatic != 0);
    // After Setup, which reset both to 1; the stored values are copied, not the source's.
    clone->SetVolume(m_Volume);
    clone->SetPitch(m_Pitch);
    clone->SetName(GetName());
    clone->SetPosition(GetPosition());

    Sound* self = const_cast<Sound*>(this);
    if (self->ScriptHooksRun())
    {
        // This object's script hears of its new clone.
        LuaScript::CallHook(self->GetScript(), "OnClone", [clone](lua_State* thread) {
            clone->PushToScript(thread);
            return 1;
        });
    }
    return clone;
}

void Sound::Save(Core::File* file)
{
    GameObject::Save(file);
    // Only the part after the last backslash is saved; Load rebuilds the folder from the game
    // directory.
    Core::WriteString(file, Core::GetFileName(m_Path));
    file->WriteValue<std::int32_t>(m_Mode);
    file->WriteValue<float>(m_LoopPoint);
    file->WriteValue<std::uint8_t>(m_ForceStatic);
    file->WriteValue<float>(GetVolume());
    file->WriteValue<float>(GetPitch());
    file->WriteValue<float>(m_Intensity);
    file->WriteValue<std::uint8_t>(m_Looping);
    file->WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void Sound::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::String name;
    std::int32_t mode = 0;
    float loopPoint = 0.0f;
    std::uint8_t forceStatic = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float intensity = 1.0f;
    std::uint8_t looping = 0;
    std::uint8_t playing = 0;
    Core::ReadString(file, name);
    file->ReadValue(mode);
    file->ReadValue(loopPoint);
    file->ReadValue(forceStatic);
    file->ReadValue(volume);
    file->ReadValue(pitch);
    file->ReadValue(intensity);
    file->ReadValue(looping);
    file->ReadValue(playing);

    // A name that is not a plain file name loads nothing.
    Core::String path;
    // A name such as "../x.wav" or "a/b.wav" fails, so Setup gets an empty path.
    if (IsPlainResourceName(name))
    {
        path = GetGameDirectory();
        path += "\\Resources\\Sounds\\";
        path += name;
    }
    // Setup first, because it resets the volume and pitch that the next two calls restore.
    Setup(path, mode, intensity, looping != 0, loopPoint, forceStatic != 0);
    SetVolume(volume);
    SetPitch(pitch);
    if (playing == 1)
        Play(false);
}

void Sound::NetworkSyncSend(NetworkFile* file)
{
    GameObject::NetworkSyncSend(file);
    file->WriteValue<float>(GetVolume());
    file->WriteValue<float>(GetPitch());
    file->WriteValue<float>(m_Intensity);
    file->WriteValue<std::uint8_t>(m_Looping);
    file->WriteValue<std::uint8_t>(IsPlaying() ? 1 : 0);
}

void Sound::NetworkSyncReceive(NetworkFile* file)
{
    GameObject::NetworkSyncReceive(file);
    float volume = 0.0f;
    float pitch = 0.0f;
    float intensity = 0.0f;
    std::uint8_t looping = 0;
    std::uint8_t playing = 0;
    file->ReadValue(volume);
    file->ReadValue(pitch);
    file->ReadValue(intensity);
    file->ReadValue(looping);
    file->ReadValue(playing);
    // A record cut short reads as zeros, which would stop the sound.
    if (file->HasError())
        return;

    // All values are stored before Play, which applies the stored volume, pitch and looping to any
    // source it creates.
    SetLooping(looping != 0);
    m_Intensity = intensity;
    SetVolume(volume);
    SetPitch(pitch);
    // A playing byte other than 0 or 1, such as 2, neither starts nor stops the sound.
    if (playing == 1)
    {
        // A sound already playing is left alone, so repeated records do not restart it.
        if (!m_Source || !IsPlaying())
            Play(true);
    }
    else if (playing == 0)
    {
        Stop();
    }
}

} // namespace Lumora
