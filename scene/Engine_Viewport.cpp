/*
 * Begin and End bracket drawing into the rectangle: Begin stores the renderer's viewport and
 * scissor in a single saved slot each, and End writes them back, so a second Begin before End
 * overwrites what the first saved. The clears use the stored clear colour, and DrawBackground
 * builds a quad covering the whole rectangle for the render queue.
 */
#include "Engine_Viewport.h"
#include "Engine_RenderQueue.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_State.h"
#include "Renderer_TextureOGL.h"

// Until Begin runs, the saved viewport is this rectangle with depth range 0 to 1, which End would
// then apply.
Engine::Viewport::Viewport(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_)
    : x(x_), y(y_), width(width_), height(height_), m_ClearColor(0.0f, 0.0f, 0.0f, 1.0f),
      m_SavedViewport{x_, y_, width_, height_, 0.0f, 1.0f}
{
}

Engine::Viewport::~Viewport()
{
}

void Engine::Viewport::SetBackground(const Core::String& path)
{
    m_Background = Renderer::CreateTexture(path, false);
}

void Engine::Viewport::Begin(Renderer::IRenderer& renderer)
{
    m_SavedViewport = renderer.GetViewport();
    renderer.GetScissorState(m_SavedScissor);
    renderer.SetViewport(Renderer::Viewport{x, y, width, height, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.x = x;
    scissor.y = y;
    scissor.width = width;
    scissor.height = height;
    scissor.enabled = true;
    renderer.SetScissorState(scissor);
}

void Engine::Viewport::End(Renderer::IRenderer& renderer)
{
    renderer.SetViewport(m_SavedViewport);
    renderer.SetScissorState(m_SavedScissor);
}

void Engine::Viewport::Clear(Renderer::IRenderer& renderer)
{
    renderer.ClearBuffers(m_ClearColor, 1.0f, 0);
}

void Engine::Viewport::ClearColorBuffer(Renderer::IRenderer& renderer)
{
    renderer.ClearColorBuffer(m_ClearColor);
}

void Engine::Viewport::DrawBackground()
{
    if (!m_Background)
        return;
    RenderQueue* queue = GetRenderQueue();
    if (!queue)
        return;
    TextRenderContext context;
    // Corners are in window pixels: x 10, y 20, width 100 and height 50 give left 10, right 110,
    // bottom 20 and top 70.
    const float left = float(x), right = float(x + width), bottom = float(y), top = float(y + height);
    context.corners[0] = Math::Vector3D(left, bottom, 0.0f);
    context.corners[1] = Math::Vector3D(right, bottom, 0.0f);
    context.corners[2] = Math::Vector3D(right, top, 0.0f);
    context.corners[3] = Math::Vector3D(left, top, 0.0f);
    // Texture coordinates run from 0 to 1 on both axes, so the whole picture is stretched once
    // over the rectangle, whatever its own size.
    context.texCoords[0] = TexCoord(0.0f, 0.0f);
    context.texCoords[1] = TexCoord(1.0f, 0.0f);
    context.texCoords[2] = TexCoord(1.0f, 1.0f);
    context.texCoords[3] = TexCoord(0.0f, 1.0f);
    context.color = Renderer::g_DefaultColor;
    context.texture = m_Background;
    queue->AddBackground(context);
}
