#pragma once
// A leaf of the scene graph that holds several sprite animations, plays one
// of them at a time with a frame timer, and draws the current frame as a
// textured quad: one render entry per frame, for which the render queue
// supplies the shared quad and sprite effect. The sprite draws at its
// parent's transformation, scaled to the frame size (one unit per texel).
//
// A new sprite is stopped on frame 0 of animation 0 with looping on.
// Playback states: stopped (not playing, not paused), playing, paused.
#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Engine_Node.h"
#include "Engine_SpriteAnimation.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include <cstdint>

namespace Engine
{
    typedef PoolVector<Core::SmartPointer<SpriteAnimation>> SpriteAnimationVector;

    class Sprite : public Node
    {
        LUMORA_DECLARE_CLASS(Sprite)

    public:
        // No animations (Load fills them).
        Sprite();
        explicit Sprite(const SpriteAnimationVector& animations);
        // The node part and every field, sharing the animations.
        Sprite(const Sprite& other);
        ~Sprite() override;

        Core::Object* Clone() const override;
        // The node's form, then the animations (each as an object reference,
        // so an animation shared by several sprites is written once), the
        // colour, opacity, timer, speed, frame and animation indices and the
        // six flags.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        // The update callback, then the animation; the sprite takes no matrix.
        void Update(float seconds) override;
        void Collect(Math::Frustum* frustum) override;
        // Queues the current frame unless invisible or, outside screen space,
        // outside the current scene graph's frustum. A sprite without an
        // animation or without a parent draws nothing.
        void Render() override;
        void RenderRecursive() override;

        // Playback.
        // Restarts from frame 0 only when stopped with the end flag set.
        void Play(bool play);
        void Pause();
        bool IsPlaying() const { return m_Playing; }
        bool IsPaused() const { return m_Paused; }
        void SetLoop(bool loop) { m_Loop = loop; }
        bool GetLoop() const { return m_Loop; }
        bool IsEndOfAnimation() const { return m_EndOfAnimation; }
        void SetAnimationSpeed(float speed) { m_AnimationSpeed = speed; }
        float GetAnimationSpeed() const { return m_AnimationSpeed; }
        // Advances the timer by speed x seconds while playing; at most one
        // frame per update, when the frame's delay is strictly below the timer.
        void UpdateAnimation(float seconds);

        // Selection. Indices outside the animations change nothing; a name no
        // animation has selects animation 0.
        std::uint32_t GetAnimationsCount() const { return std::uint32_t(m_Animations.size()); }
        // The animation at index; empty when there is none.
        Core::SmartPointer<SpriteAnimation> GetAnimation(std::uint32_t index) const;
        Core::SmartPointer<SpriteAnimation> GetCurrentAnimation() const;
        std::uint32_t GetCurrentAnimationIndex() const { return m_CurrentAnimation; }
        // Empty without animations.
        Core::String GetCurrentAnimationName() const;
        void SetCurrentAnimationIndex(std::uint32_t index, bool force);
        void SetCurrentAnimationName(const Core::BasicString& name, bool force);
        // The first animation with the name, else 0.
        std::uint32_t FindAnimation(const Core::BasicString& name) const;

        // Frames.
        std::uint32_t GetCurrentFrameIndex() const { return m_CurrentFrame; }
        // A zero frame without a current frame.
        SpriteFrame GetCurrentFrame() const;
        void SetCurrentFrameIndex(std::uint32_t index, bool force);
        void GoToFirstFrame(bool force);
        void GoToLastFrame(bool force);

        // Look.
        void SetFlipHorizontal(bool flip) { m_FlipHorizontal = flip; }
        bool GetFlipHorizontal() const { return m_FlipHorizontal; }
        void SetFlipVertical(bool flip) { m_FlipVertical = flip; }
        bool GetFlipVertical() const { return m_FlipVertical; }
        // Red, green and blue multiply the texels; its alpha is not used.
        void SetModulationColor(const Math::Color& color) { m_ModulationColor = color; }
        const Math::Color& GetModulationColor() const { return m_ModulationColor; }
        // The alpha of the drawn quad.
        void SetOpacity(float opacity) { m_Opacity = opacity; }
        float GetOpacity() const { return m_Opacity; }
        float GetFrameTimer() const { return m_FrameTimer; }

        // Translation (su x column, sv x row, 0) x Scale (su, sv, 1) with su and
        // sv the cell's share of the sheet: maps the quad onto the current
        // frame's cell, upright. Identity without a sheet.
        void GetFrameTextureMatrix(Math::Matrix4x4& matrix) const;
        // The volume's world box for the drawn quad (the parent's world
        // transformation by its virtual query, scaled to the frame).
        void GetWorldBoundingVolume(Math::BoundingBox& box);

    private:
        // The parent's matrix scaled to the frame size, mirrored by the flips.
        Math::Matrix4x4 QuadMatrix(const Math::Matrix4x4& parent) const;
        void ResetTimer();
        void SetUnitBox();

        SpriteAnimationVector m_Animations;
        Math::Color m_ModulationColor;
        float m_Opacity;
        float m_FrameTimer;
        float m_AnimationSpeed;
        std::uint32_t m_CurrentFrame;
        std::uint32_t m_CurrentAnimation;
        bool m_EndOfAnimation;
        bool m_Loop;
        bool m_Playing;
        bool m_Paused;
        bool m_FlipHorizontal;
        bool m_FlipVertical;
    };
}
