/*
 * The constructor and Reset both finish by writing the standard index order, so a context from
 * either is drawn as two triangles over its four corners once it has an effect.
 */
#include "Engine_TextRenderContext.h"
#include "Renderer_State.h"

Engine::TextRenderContext::TextRenderContext()
    : color(0.0f, 0.0f, 0.0f, 1.0f), depth(0.0f), visible(true), primitiveType(Renderer::PrimitiveTriangles)
{
    SetStandardIndices();
}

Engine::TextRenderContext::~TextRenderContext()
{
}

void Engine::TextRenderContext::Reset()
{
    effect.Reset();
    texture.Reset();
    transformation.SetIdentity();
    textureMatrix.SetIdentity();
    for (int i = 0; i < CornerCount; ++i)
    {
        corners[i] = Math::Vector3D();
        texCoords[i] = TexCoord();
    }
    color = Renderer::g_DefaultColor;
    // The owner may have rewritten the public indices, so they are restored along with the
    // geometry.
    SetStandardIndices();
    depth = 0.0f;
    visible = true;
    primitiveType = Renderer::PrimitiveTriangles;
}

void Engine::TextRenderContext::SetStandardIndices()
{
    // Corners given bottom left, bottom right, top right, top left: both
    // triangles wind counter-clockwise.
    static const std::uint16_t standard[IndexCount] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < IndexCount; ++i)
        indices[i] = standard[i];
}
