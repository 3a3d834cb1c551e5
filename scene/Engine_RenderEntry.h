#pragma once
// What a drawable hands the render queue for one draw. Copied by value:
// a copy holds its own references to effect, mesh and texture, so an entry
// keeps them alive until the queue's lists are cleared.
#include "Core_SmartPointer.h"
#include "Engine_Mesh.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"
#include "Renderer_State.h"
#include <cstdint>

namespace Engine
{
    struct RenderEntry
    {
        RenderEntry()
            : color(Renderer::g_DefaultColor), primitiveType(Renderer::PrimitiveTriangles), colorArray(nullptr),
              vertexArray(nullptr), depth(0.0f), meshPart(-1), elementCount(0), sourceBlend(6), destinationBlend(7),
              identityView(false), sprite(false), screenSpace(false), effectOverride(false)
        {
        }

        Math::Matrix4x4 worldMatrix;   // placement of the geometry
        Math::Matrix4x4 textureMatrix; // texture unit 0's matrix while drawing
        Math::Color color;             // current colour while drawing
        // How to draw; every entry that is neither a sprite nor a line or
        // point entry carries one.
        Core::SmartPointer<Renderer::Effect> effect;
        // The geometry; empty for line and point entries.
        Core::SmartPointer<Mesh> mesh;
        Core::SmartPointer<Renderer::ITexture> texture; // a sprite's texture
        std::int32_t primitiveType; // 0 points, 1 lines, 4 triangles
        const float* colorArray;    // per-vertex colours, four floats each
        // The vertices of a line or point entry, three floats each; the
        // drawable keeps them unchanged until the queue is flushed.
        const float* vertexArray;
        float depth;               // sort key; the queue sets it
        std::int32_t meshPart;     // the part of the mesh to draw
        std::int32_t elementCount; // vertices drawn for an entry without mesh
        std::int32_t sourceBlend;      // blend factor codes used with effectOverride
        std::int32_t destinationBlend;
        bool identityView;   // draw with an identity view matrix
        bool sprite;         // the queue supplies the sprite quad and effect
        bool screenSpace;    // for the screen-space pass of the last viewport
        bool effectOverride; // draw with the queue's particle effect and this entry's factors
    };
}
