#pragma once
// A rectangle of the window with its clear colour and an optional background
// picture. The scene graph draws each level viewport through one: Begin,
// camera set-up, collection, Clear, DrawBackground, flush, camera end, End.
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_ScissorState.h"
#include <cstdint>

namespace Engine
{
    class Viewport : public Core::Object
    {
    public:
        // Clear colour (0, 0, 0, 1), no background.
        Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
        ~Viewport() override;

        void SetClearColor(const Math::Color& color) { m_ClearColor = color; }
        const Math::Color& GetClearColor() const { return m_ClearColor; }
        // The background becomes the texture of the image at path, without
        // mipmaps.
        void SetBackground(const Core::String& path);
        void SetBackgroundTexture(const Core::SmartPointer<Renderer::ITexture>& texture) { m_Background = texture; }
        Core::SmartPointer<Renderer::ITexture> GetBackground() const { return m_Background; }

        // Saves the renderer's viewport and scissor state, then sets both to
        // this rectangle with the scissor test on.
        void Begin(Renderer::IRenderer& renderer);
        // Puts back what Begin saved.
        void End(Renderer::IRenderer& renderer);
        // Colour to the clear colour, depth to 1, stencil to 0.
        void Clear(Renderer::IRenderer& renderer);
        // Only the colour buffer, to the clear colour.
        void ClearColorBuffer(Renderer::IRenderer& renderer);
        // Queues the background picture over the whole rectangle in the render
        // queue's background list; nothing without a background.
        void DrawBackground();

        // Lower-left corner and size in window pixels (origin at the bottom
        // left); the owner reads and writes them.
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;

    private:
        Math::Color m_ClearColor;
        Renderer::Viewport m_SavedViewport;
        Renderer::ScissorState m_SavedScissor;
        Core::SmartPointer<Renderer::ITexture> m_Background;
    };
}
