#pragma once
// A named frame animation cut from a sprite sheet: the sheet is a grid of
// equal cells, each frame shows one cell for its own display time, and the
// engine animation built from them is what engine sprites play. The level
// builders make one per sheet, name it after the sheet and build sprites
// from lists of them.
//
// Frame i shows the cell at column i mod columns and row i / columns, rows
// counted from the bottom edge of the image: frames run from the bottom-left
// cell to the right, then along the row above.
//
// Not registered and not part of any stream: saved sprites carry their
// engine animations instead.

#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_SpriteAnimation.h"

namespace Lumora
{

class SpriteAnimation : public Core::Object
{
public:
    typedef std::vector<float, Core::PoolAllocator<float>> DelayVector;

    // Loads the sheet (with mipmaps; a sheet already loaded under the path is
    // shared) and makes one frame per delay, in seconds. The frame size is
    // the sheet's size divided by the columns and rows, any fraction dropped.
    // A grid side below 1 gives no frames and a frame size of 0. The engine
    // animation loops over every frame.
    SpriteAnimation(const Core::String& sheetPath, std::int32_t columns, std::int32_t rows,
                    const DelayVector& delays);
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() override;

    void PushToScript(lua_State* state) override; // metatable "SpriteAnimation"

    // Names this animation and its engine animation: sprites select
    // animations by this name.
    void SetName(const Core::String& name);
    // The engine animation's name.
    const Core::String& GetName() const;

    Engine::SpriteAnimation* GetEngineAnimation() const { return m_EngineAnimation.Get(); }
    const Engine::SpriteFrameVector& GetFrames() const { return m_Frames; }
    // The file path the sheet texture reports for itself.
    const Core::String& GetTexturePath() const { return m_TexturePath; }
    std::int32_t GetFrameWidth() const { return m_FrameWidth; }
    std::int32_t GetFrameHeight() const { return m_FrameHeight; }

    // Stored here and in the engine animation; read from the engine
    // animation.
    void SetLoopStartingFrame(std::int32_t frame);
    std::int32_t GetLoopStartingFrame() const;
    void SetLoopEndingFrame(std::int32_t frame);
    std::int32_t GetLoopEndingFrame() const;

private:
    Core::SmartPointer<Engine::SpriteAnimation> m_EngineAnimation;
    Engine::SpriteFrameVector m_Frames;
    Core::String m_TexturePath;
    Core::String m_Name;
    std::int32_t m_FrameWidth;
    std::int32_t m_FrameHeight;
    std::int32_t m_LoopStartingFrame;
    std::int32_t m_LoopEndingFrame;
};

typedef std::vector<Core::SmartPointer<SpriteAnimation>, Core::PoolAllocator<Core::SmartPointer<SpriteAnimation>>>
    SpriteAnimationList;

} // namespace Lumora
