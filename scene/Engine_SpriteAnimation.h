#pragma once
// One frame animation over one texture used as a sprite sheet: the frames,
// each a cell of the sheet with its own display time, and a loop range.
// Sprites select animations by name and play one at a time.
#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_Mesh.h"
#include "Renderer_ITexture.h"
#include <cstdint>

namespace Engine
{
    struct SpriteFrame
    {
        // The cell: column from the left, row from the bottom edge of the
        // image, both from 0; only their low 8 bits choose the cell.
        std::int32_t column;
        std::int32_t row;
        float delay; // seconds of animation time the frame stays on screen
    };

    typedef PoolVector<SpriteFrame> SpriteFrameVector;

    class SpriteAnimation : public Core::Object
    {
        LUMORA_DECLARE_CLASS(SpriteAnimation)

    public:
        // No frames, no texture (Load fills it).
        SpriteAnimation();
        // Copies the frames; loop over all of them (0 to count - 1, or 0 to 0
        // without frames); no name.
        SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t frameWidth,
                        std::int32_t frameHeight, const SpriteFrameVector& frames);
        ~SpriteAnimation() override;

        // Frames, name, the texture's file name (after its last backslash),
        // loop range and cell size. Load takes the sheet from the rendering
        // application's animation image directory + "\" + that file name.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        void SetName(const Core::BasicString& name) { m_Name = name; }
        const Core::String& GetName() const { return m_Name; }
        Core::SmartPointer<Renderer::ITexture> GetTexture() const { return m_Texture; }

        // Plain accessors: the values are kept as given. Playback uses them
        // clamped into the frames (GetLoopRange).
        void SetLoopStartingFrame(std::int32_t frame) { m_LoopStartingFrame = frame; }
        std::int32_t GetLoopStartingFrame() const { return m_LoopStartingFrame; }
        void SetLoopEndingFrame(std::int32_t frame) { m_LoopEndingFrame = frame; }
        std::int32_t GetLoopEndingFrame() const { return m_LoopEndingFrame; }
        // Both loop frames clamped into 0 to count - 1 (0 without frames).
        void GetLoopRange(std::uint32_t& start, std::uint32_t& end) const;

        std::int32_t GetFrameWidth() const { return m_FrameWidth; }
        std::int32_t GetFrameHeight() const { return m_FrameHeight; }
        std::uint32_t GetFramesCount() const { return std::uint32_t(m_Frames.size()); }
        // The frame at index; a zero frame when there is none.
        SpriteFrame GetFrame(std::uint32_t index) const;

    private:
        SpriteFrameVector m_Frames;
        Core::String m_Name;
        Core::SmartPointer<Renderer::ITexture> m_Texture;
        std::int32_t m_LoopStartingFrame;
        std::int32_t m_LoopEndingFrame;
        std::int32_t m_FrameWidth;
        std::int32_t m_FrameHeight;
    };
}
