/*
 * Sets up and resets a text run's screen object to the same empty state: no glyph arrays, effect
 * or texture, identity matrices, opaque black, depth 0, visible, drawn as triangles.
 */
#include "Engine_StringRenderContext.h"
#include "Renderer_IRenderer.h"

Engine::StringRenderContext::StringRenderContext() : color(0.0f, 0.0f, 0.0f, 1.0f), depth(0.0f), visible(true)
{
}

Engine::StringRenderContext::~StringRenderContext()
{
}

void Engine::StringRenderContext::Reset()
{
    vertices.clear();
    texCoords.clear();
    indices.clear();
    effect.Reset();
    texture.Reset();
    depth = 0.0f;
    transformation.SetIdentity();
    textureMatrix.SetIdentity();
    color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    visible = true;
}

std::int32_t Engine::StringRenderContext::GetPrimitiveKind()
{
    return Renderer::PrimitiveTriangles;
}
