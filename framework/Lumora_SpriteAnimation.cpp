/*
 * Builds the framework's sprite-sheet animation. The constructor loads the sheet texture, derives
 * the frame size and one grid cell per delay, and hands them to a new engine animation. The name
 * and loop bounds are kept both here and in the engine animation, and the getters read the engine
 * animation's values, using the local copies only when it is null.
 */
#include "Lumora_SpriteAnimation.h"

#include "Renderer_TextureOGL.h"

namespace Lumora
{

SpriteAnimation::SpriteAnimation(const Core::String& sheetPath, std::int32_t columns, std::int32_t rows,
                                 const DelayVector& delays)
    : m_FrameWidth(0), m_FrameHeight(0), m_LoopStartingFrame(0), m_LoopEndingFrame(0)
{
    Core::SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(sheetPath, true);
    if (columns >= 1 && rows >= 1)
    {
        if (texture)
        {
            // For example, a 256 by 128 sheet with 4 columns and 2 rows gives 64 by 64 frames,
            // with integer division dropping any remainder.
            m_FrameWidth = texture->GetWidth() / columns;
            m_FrameHeight = texture->GetHeight() / rows;
        }
        m_Frames.reserve(delays.size());
        for (std::size_t i = 0; i < delays.size(); ++i)
        {
            const std::int32_t index = std::int32_t(i);
            // With 4 columns, frame 5 maps to column 1, row 1.
            m_Frames.push_back(Engine::SpriteFrame{index % columns, index / columns, delays[i]});
        }
    }
    if (texture)
        m_TexturePath = texture->GetFileName();
    // Built even with a null texture or no frames, so an engine animation exists after
    // construction.
    m_EngineAnimation = LUMORA_NEW Engine::SpriteAnimation(texture, m_FrameWidth, m_FrameHeight, m_Frames);
}

SpriteAnimation::~SpriteAnimation()
{
}

void SpriteAnimation::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "SpriteAnimation");
}

void SpriteAnimation::SetName(const Core::String& name)
{
    m_Name = name;
    if (m_EngineAnimation)
        m_EngineAnimation->SetName(name);
}

const Core::String& SpriteAnimation::GetName() const
{
    return m_EngineAnimation ? m_EngineAnimation->GetName() : m_Name;
}

void SpriteAnimation::SetLoopStartingFrame(std::int32_t frame)
{
    m_LoopStartingFrame = frame;
    if (m_EngineAnimation)
        m_EngineAnimation->SetLoopStartingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopStartingFrame() const
{
    return m_EngineAnimation ? m_EngineAnimation->GetLoopStartingFrame() : m_LoopStartingFrame;
}

void SpriteAnimation::SetLoopEndingFrame(std::int32_t frame)
{
    m_LoopEndingFrame = frame;
    if (m_EngineAnimation)
        m_EngineAnimation->SetLoopEndingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopEndingFrame() const
{
    return m_EngineAnimation ? m_EngineAnimation->GetLoopEndingFrame() : m_LoopEndingFrame;
}

} // namespace Lumora
