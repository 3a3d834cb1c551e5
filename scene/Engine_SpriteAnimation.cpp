/*
 * Stores a sprite-sheet animation and rebuilds it from a stream. Save writes the frames, the name,
 * the texture's bare file name, the loop frames and the cell size. Load reads them back in that
 * order and loads the sheet again from the rendering application's animation image directory.
 * GetLoopRange and GetFrame turn stored values that may be out of range into valid frames for
 * playback.
 */
#include "Engine_SpriteAnimation.h"
#include "Core_File.h"
#include "Engine_RenderingApplication.h"
#include "Renderer_TextureOGL.h"
#include <algorithm>

LUMORA_IMPLEMENT_CLASS(Engine::SpriteAnimation, "Engine::SpriteAnimation")

Engine::SpriteAnimation::SpriteAnimation()
    : m_LoopStartingFrame(0), m_LoopEndingFrame(0), m_FrameWidth(0), m_FrameHeight(0)
{
}

Engine::SpriteAnimation::SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture,
                                         std::int32_t frameWidth, std::int32_t frameHeight,
                                         const SpriteFrameVector& frames)
    : m_Frames(frames), m_Texture(texture), m_LoopStartingFrame(0),
      m_LoopEndingFrame(frames.empty() ? 0 : std::int32_t(frames.size()) - 1), m_FrameWidth(frameWidth),
      m_FrameHeight(frameHeight)
{
}

Engine::SpriteAnimation::~SpriteAnimation()
{
}

void Engine::SpriteAnimation::Save(Core::File* file)
{
    file->WriteValue<std::uint32_t>(std::uint32_t(m_Frames.size()));
    for (const SpriteFrame& frame : m_Frames)
    {
        file->WriteValue<std::uint32_t>(std::uint32_t(frame.column));
        file->WriteValue<std::uint32_t>(std::uint32_t(frame.row));
        file->WriteValue<float>(frame.delay);
    }
    Core::WriteString(*file, m_Name);
    Core::WriteString(*file, m_Texture ? Core::GetFileName(m_Texture->GetFileName()) : Core::String());
    file->WriteValue<std::int32_t>(m_LoopStartingFrame);
    file->WriteValue<std::int32_t>(m_LoopEndingFrame);
    file->WriteValue<std::int32_t>(m_FrameWidth);
    file->WriteValue<std::int32_t>(m_FrameHeight);
}

void Engine::SpriteAnimation::Load(Core::File* file)
{
    std::uint32_t count = 0;
    file->ReadValue(count);
    m_Frames.clear();
    // The count comes from the stream: the frames grow one read at a time
    // and stop at the stream's end.
    for (std::uint32_t i = 0; i < count && !file->HasError(); ++i)
    {
        std::uint32_t column = 0, row = 0;
        float delay = 0.0f;
        file->ReadValue(column);
        file->ReadValue(row);
        file->ReadValue(delay);
        // A frame whose fields failed to read is dropped instead of being kept half-filled.
        if (!file->HasError())
            m_Frames.push_back(SpriteFrame{std::int32_t(column), std::int32_t(row), delay});
    }
    Core::ReadString(*file, m_Name);
    Core::String fileName;
    Core::ReadString(*file, fileName);
    file->ReadValue(m_LoopStartingFrame);
    file->ReadValue(m_LoopEndingFrame);
    file->ReadValue(m_FrameWidth);
    file->ReadValue(m_FrameHeight);

    // An animation saved without a sheet gets none back.
    m_Texture.Reset();
    // After a stream error, or when no file name was saved, the animation keeps no texture.
    if (fileName.empty() || file->HasError())
        return;
    RenderingApplication* application = GetRenderingApplication();
    Core::String path = application ? application->GetAnimationImageDirectory() : Core::String();
    path += "\\";
    path += fileName;
    m_Texture = Renderer::CreateTexture(path, true);
}

void Engine::SpriteAnimation::GetLoopRange(std::uint32_t& start, std::uint32_t& end) const
{
    const std::int32_t last = m_Frames.empty() ? 0 : std::int32_t(m_Frames.size()) - 1;
    // With 3 frames, a loop start of -2 and a loop end of 9 give the range 0 to 2. Without frames,
    // both ends are 0.
    start = std::uint32_t(std::clamp(m_LoopStartingFrame, 0, last));
    end = std::uint32_t(std::clamp(m_LoopEndingFrame, 0, last));
}

Engine::SpriteFrame Engine::SpriteAnimation::GetFrame(std::uint32_t index) const
{
    return index < m_Frames.size() ? m_Frames[index] : SpriteFrame{0, 0, 0.0f};
}
