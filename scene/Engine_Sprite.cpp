/*
 * Plays one of a sprite's frame animations and queues the current frame as one textured quad.
 * Update advances a frame timer by speed times seconds and moves through the current animation's
 * frames, using its loop range when looping. Render builds the quad's world matrix from the
 * parent's world matrix and the frame size. It culls that quad against the current scene graph's
 * frustum and sends a render entry whose texture matrix picks the frame's cell on the sheet. Save
 * and Load write and read the same field order, and Load clamps the restored indices to what was
 * actually read.
 */
#include "Engine_Sprite.h"
#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"
#include "Engine_SceneGraph.h"
#include "Math_Color.h"
#include "Renderer_State.h"

LUMORA_IMPLEMENT_CLASS(Engine::Sprite, "Engine::Sprite")

Engine::Sprite::Sprite() : Sprite(SpriteAnimationVector())
{
}

// The bounding volume starts as the unit box. QuadMatrix later scales it to the frame size before
// every cull or bounds query.
Engine::Sprite::Sprite(const SpriteAnimationVector& animations)
    : m_Animations(animations), m_ModulationColor(Renderer::g_DefaultColor), m_Opacity(1.0f), m_FrameTimer(0.0f),
      m_AnimationSpeed(1.0f), m_CurrentFrame(0), m_CurrentAnimation(0), m_EndOfAnimation(false), m_Loop(true),
      m_Playing(false), m_Paused(false), m_FlipHorizontal(false), m_FlipVertical(false)
{
    SetUnitBox();
}

// The copy goes on from the same frame, timer and playback flags as the original.
Engine::Sprite::Sprite(const Sprite& other)
    : Node(other), m_Animations(other.m_Animations), m_ModulationColor(other.m_ModulationColor),
      m_Opacity(other.m_Opacity), m_FrameTimer(other.m_FrameTimer), m_AnimationSpeed(other.m_AnimationSpeed),
      m_CurrentFrame(other.m_CurrentFrame), m_CurrentAnimation(other.m_CurrentAnimation),
      m_EndOfAnimation(other.m_EndOfAnimation), m_Loop(other.m_Loop), m_Playing(other.m_Playing),
      m_Paused(other.m_Paused), m_FlipHorizontal(other.m_FlipHorizontal), m_FlipVertical(other.m_FlipVertical)
{
}

Engine::Sprite::~Sprite()
{
}

Core::Object* Engine::Sprite::Clone() const
{
    return LUMORA_NEW Sprite(*this);
}

void Engine::Sprite::SetUnitBox()
{
    // The quad of unit size, one unit deep behind it.
    const Math::Vector3D corners[8] = {
        Math::Vector3D(-0.5f, -0.5f, 0.0f),  Math::Vector3D(0.5f, -0.5f, 0.0f),  Math::Vector3D(0.5f, 0.5f, 0.0f),
        Math::Vector3D(-0.5f, 0.5f, 0.0f),   Math::Vector3D(-0.5f, -0.5f, -1.0f), Math::Vector3D(0.5f, -0.5f, -1.0f),
        Math::Vector3D(0.5f, 0.5f, -1.0f),   Math::Vector3D(-0.5f, 0.5f, -1.0f)};
    // The box is in quad units. For a 32 by 16 frame, QuadMatrix turns it into a box 32 wide and
    // 16 high, with the depth left at one unit.
    m_BoundingVolume.SetBox(MakeBox(corners));
}

void Engine::Sprite::Save(Core::File* file)
{
    Node::Save(file);
    // The order of writes here is the order Load reads in, so the two must change together.
    Core::StreamWriteObjectVector(*file, m_Animations);
    *file << m_ModulationColor;
    file->WriteValue<float>(m_Opacity);
    file->WriteValue<float>(m_FrameTimer);
    file->WriteValue<float>(m_AnimationSpeed);
    file->WriteValue<std::uint32_t>(m_CurrentFrame);
    file->WriteValue<std::uint32_t>(m_CurrentAnimation);
    WriteFlag(*file, m_EndOfAnimation);
    WriteFlag(*file, m_Loop);
    WriteFlag(*file, m_Playing);
    WriteFlag(*file, m_Paused);
    WriteFlag(*file, m_FlipHorizontal);
    WriteFlag(*file, m_FlipVertical);
}

void Engine::Sprite::Load(Core::File* file)
{
    Node::Load(file);
    std::uint32_t count = 0;
    file->ReadValue(count);
    // The count comes from the stream. Reading stops at the first stream error, and animations
    // that read back null are skipped, so fewer than count may be kept.
    for (std::uint32_t i = 0; i < count && !file->HasError(); ++i)
    {
        SpriteAnimation* read = nullptr;
        Core::ReadObject(*file, read);
        Core::SmartPointer<SpriteAnimation> animation(read);
        if (animation && !file->HasError())
            m_Animations.push_back(animation);
    }
    *file >> m_ModulationColor;
    file->ReadValue(m_Opacity);
    file->ReadValue(m_FrameTimer);
    file->ReadValue(m_AnimationSpeed);
    file->ReadValue(m_CurrentFrame);
    file->ReadValue(m_CurrentAnimation);
    m_EndOfAnimation = ReadFlag(*file);
    m_Loop = ReadFlag(*file);
    m_Playing = ReadFlag(*file);
    m_Paused = ReadFlag(*file);
    m_FlipHorizontal = ReadFlag(*file);
    m_FlipVertical = ReadFlag(*file);

    // Indices from the stream that name nothing start over at 0.
    if (m_CurrentAnimation >= m_Animations.size())
        m_CurrentAnimation = 0;
    // The frame index is checked against the animation chosen just above, so both indices end up
    // naming something that exists, or 0.
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    if (!animation || m_CurrentFrame >= animation->GetFramesCount())
        m_CurrentFrame = 0;
}

void Engine::Sprite::Update(float seconds)
{
    // The callback runs before the frame advances, so it sees the frame shown by the last render.
    RunUpdateCallback(seconds);
    UpdateAnimation(seconds);
}

void Engine::Sprite::Collect(Math::Frustum*)
{
    // The frustum argument is not used; Render culls against the current scene graph's frustum
    // itself.
    Render();
}

void Engine::Sprite::RenderRecursive()
{
    Render();
}

void Engine::Sprite::Play(bool play)
{
    // Stopping sends the frame back to 0 but keeps the frame timer and the end flag as they are.
    if (!play)
    {
        m_Playing = false;
        m_Paused = false;
        m_CurrentFrame = 0;
        return;
    }
    // A non-looping animation that played out is stopped with the end flag set, so Play(true)
    // restarts it at frame 0. Resuming from a pause keeps the current frame.
    if (!m_Playing && !m_Paused && m_EndOfAnimation)
        m_CurrentFrame = 0;
    m_Playing = true;
    m_Paused = false;
}

void Engine::Sprite::Pause()
{
    // The frame and the timer stay where they are, so Play(true) resumes from here.
    m_Playing = false;
    m_Paused = true;
}

void Engine::Sprite::UpdateAnimation(float seconds)
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    // Without an animation or frames the update changes nothing, not even the end flag.
    if (!animation || animation->GetFramesCount() == 0)
        return;
    const float step = m_AnimationSpeed * seconds;
    // While stopped or paused, the timer does not move.
    if (!m_Playing)
        return;
    m_FrameTimer += step;
    // The end flag is true only after the update that wrapped or stopped.
    m_EndOfAnimation = false;
    // The excess is dropped: at most one frame advances per update.
    if (animation->GetFrame(m_CurrentFrame).delay < m_FrameTimer)
    {
        // With delay 0.1, speed 2 and 0.06 seconds, the step is 0.12, which is above 0.1, so the
        // frame advances and the timer drops back to 0.
        m_FrameTimer = 0.0f;
        ++m_CurrentFrame;
    }
    // The range ends after the loop's last frame and wraps to its first;
    // without looping it ends after the last frame and stays there.
    std::uint32_t rangeEnd = animation->GetFramesCount();
    // There is at least one frame here, so this cannot underflow.
    std::uint32_t wrap = rangeEnd - 1;
    if (m_Loop)
    {
        std::uint32_t loopStart = 0, loopEnd = 0;
        // With loop range 1 to 2 over 4 frames, the range ends at 3. A frame index that reaches 3
        // goes back to 1, and frame 3 is then never shown while looping.
        animation->GetLoopRange(loopStart, loopEnd);
        rangeEnd = loopEnd + 1;
        wrap = loopStart;
    }
    if (m_CurrentFrame >= rangeEnd)
    {
        m_CurrentFrame = wrap;
        m_EndOfAnimation = true;
        // Without looping, the sprite stays on its last frame and stops, which lets Play restart
        // it from 0.
        if (!m_Loop)
            m_Playing = false;
    }
}

Core::SmartPointer<Engine::SpriteAnimation> Engine::Sprite::GetAnimation(std::uint32_t index) const
{
    return index < m_Animations.size() ? m_Animations[index] : Core::SmartPointer<SpriteAnimation>();
}

Core::SmartPointer<Engine::SpriteAnimation> Engine::Sprite::GetCurrentAnimation() const
{
    return GetAnimation(m_CurrentAnimation);
}

Core::String Engine::Sprite::GetCurrentAnimationName() const
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    return animation ? animation->GetName() : Core::String();
}

void Engine::Sprite::ResetTimer()
{
    m_FrameTimer = 0.0f;
    m_EndOfAnimation = false;
}

void Engine::Sprite::SetCurrentAnimationIndex(std::uint32_t index, bool force)
{
    // An index outside the animations changes nothing. The current index changes nothing either
    // unless force is set.
    if (index >= m_Animations.size() || (!force && index == m_CurrentAnimation))
        return;
    m_CurrentAnimation = index;
    // An animation without frames keeps the old frame index and timer.
    if (m_Animations[index]->GetFramesCount() > 0)
    {
        m_CurrentFrame = 0;
        ResetTimer();
    }
}

void Engine::Sprite::SetCurrentAnimationName(const Core::BasicString& name, bool force)
{
    // A name that no animation has selects animation 0.
    SetCurrentAnimationIndex(FindAnimation(name), force);
}

std::uint32_t Engine::Sprite::FindAnimation(const Core::BasicString& name) const
{
    for (std::uint32_t i = 0; i < m_Animations.size(); ++i)
        if (m_Animations[i]->GetName() == name)
            return i;
    // A miss returns the same 0 as a match on the first animation.
    return 0;
}

Engine::SpriteFrame Engine::Sprite::GetCurrentFrame() const
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    // When the frame index is past the animation's end, GetFrame also gives the zero frame.
    return animation ? animation->GetFrame(m_CurrentFrame) : SpriteFrame{0, 0, 0.0f};
}

void Engine::Sprite::SetCurrentFrameIndex(std::uint32_t index, bool force)
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    if (!animation || index >= animation->GetFramesCount())
        return;
    // Without force, selecting the current index keeps its timer, but the end flag is always
    // cleared.
    if (force || index != m_CurrentFrame)
    {
        m_CurrentFrame = index;
        m_FrameTimer = 0.0f;
    }
    m_EndOfAnimation = false;
}

void Engine::Sprite::GoToFirstFrame(bool force)
{
    SetCurrentFrameIndex(0, force);
}

void Engine::Sprite::GoToLastFrame(bool force)
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    if (animation && animation->GetFramesCount() > 0)
        SetCurrentFrameIndex(animation->GetFramesCount() - 1, force);
}

void Engine::Sprite::GetFrameTextureMatrix(Math::Matrix4x4& matrix) const
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    Core::SmartPointer<Renderer::ITexture> texture = animation ? animation->GetTexture() : nullptr;
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
    {
        matrix.SetIdentity();
        return;
    }
    // For a 32 pixel wide frame on a 128 pixel wide sheet, su is 0.25. Column 2 is then offset by
    // 0.5, and the quad's texture space is scaled to a quarter before that offset is applied.
    const float su = float(double(animation->GetFrameWidth()) / double(texture->GetWidth()));
    const float sv = float(double(animation->GetFrameHeight()) / double(texture->GetHeight()));
    const SpriteFrame frame = animation->GetFrame(m_CurrentFrame);
    const float column = float(frame.column & 0xFF);
    const float row = float(frame.row & 0xFF);
    matrix = Math::Matrix4x4::Translation(su * column, sv * row, 0.0f) * Math::Matrix4x4::Scale(su, sv, 1.0f);
}

Math::Matrix4x4 Engine::Sprite::QuadMatrix(const Math::Matrix4x4& parent) const
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    const float w = animation ? float(animation->GetFrameWidth()) : 0.0f;
    const float h = animation ? float(animation->GetFrameHeight()) : 0.0f;
    // A flip negates one axis of the scale, mirroring the quad about the parent's origin.
    const float sx = m_FlipHorizontal ? -1.0f : 1.0f;
    const float sy = m_FlipVertical ? -1.0f : 1.0f;
    return parent * Math::Matrix4x4::Scale(sx * w, sy * h, 1.0f);
}

void Engine::Sprite::GetWorldBoundingVolume(Math::BoundingBox& box)
{
    // Without a parent, the identity matrix stands in for the parent's transformation.
    const Math::Matrix4x4 parent = m_Parent ? m_Parent->GetWorldTransformation() : Math::Matrix4x4();
    m_BoundingVolume.Transform(QuadMatrix(parent));
    box = m_BoundingVolume.GetWorldBox();
}

void Engine::Sprite::Render()
{
    Core::SmartPointer<SpriteAnimation> animation = GetCurrentAnimation();
    if (!m_Visible || !animation || !m_Parent)
        return;
    const Math::Matrix4x4 world = QuadMatrix(m_Parent->GetWorldMatrix());
    // Screen-space sprites are never culled.
    if (!m_ScreenSpace)
    {
        m_BoundingVolume.Transform(world);
        const SceneGraph* scene = GetCurrentSceneGraph();
        if (scene && scene->GetFrustum().ClassifyBox(m_BoundingVolume.GetWorldBox()) == Math::Outside)
            return;
    }
    RenderEntry entry;
    entry.worldMatrix = world;
    GetFrameTextureMatrix(entry.textureMatrix);
    entry.texture = animation->GetTexture();
    // The sprite's opacity replaces the alpha of the modulation colour.
    entry.color = Math::Color(m_ModulationColor.r, m_ModulationColor.g, m_ModulationColor.b, m_Opacity);
    entry.primitiveType = Renderer::PrimitiveTriangles;
    entry.meshPart = 0;
    entry.sprite = true;
    entry.screenSpace = m_ScreenSpace;
    SubmitToRenderQueue(entry);
}
