/*
 * Lays out a string as a bitmap-font mesh and queues it as one render entry. Each character takes
 * six vertices, with empty quads for whitespace, so the single mesh part always covers six
 * vertices per character. Render lays the text out again every call, culls the text's box against
 * the scene graph's frustum outside screen space, and submits the mesh with its effect. Save
 * stores the font by name only, and Load recreates the font, the effect and the mesh part from the
 * loaded fields.
 */
#include "Engine_Text.h"
#include "Core_File.h"
#include "Engine_BoundingVolume.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"
#include "Engine_SceneGraph.h"
#include "Math_Matrix4x4.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_State.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

LUMORA_IMPLEMENT_CLASS(Engine::Text, "Engine::Text")

namespace
{
    // Screen-space text uses the textured screen effect; all other text uses the plain textured
    // effect.
    Core::SmartPointer<Renderer::Effect> EffectFor(bool screenSpaceText)
    {
        return screenSpaceText ? Renderer::CreateTexturedScreenEffect() : Renderer::CreateTexturedEffect();
    }
}

Engine::Text::Text() : Text(Core::String(), false)
{
}

// The mesh gets its part and the effect right away, so a text can be queued before any load.
Engine::Text::Text(const Core::BasicString& text, bool screenSpaceText)
    : m_Text(text), m_Mesh(LUMORA_NEW Mesh), m_Color(Renderer::g_DefaultColor), m_Opacity(1.0f),
      m_ScreenSpaceText(screenSpaceText), m_Reserved1(0), m_Reserved2(0), m_Effect(EffectFor(screenSpaceText)),
      m_Reserved3(1.0f), m_Reserved4(0)
{
    ResetMesh();
    m_Mesh->AddEffect(m_Effect);
}

// The copy gets its own cloned mesh, so both can lay out text independently, while the font and
// the effect are shared.
Engine::Text::Text(const Text& other)
    : Node(other), m_Text(other.m_Text), m_Mesh(static_cast<Mesh*>(other.m_Mesh->Clone())), m_Font(other.m_Font),
      m_Color(other.m_Color), m_Opacity(other.m_Opacity), m_ReservedVector(other.m_ReservedVector),
      m_ScreenSpaceText(other.m_ScreenSpaceText), m_Reserved1(other.m_Reserved1), m_Reserved2(other.m_Reserved2),
      m_Effect(other.m_Effect), m_Reserved3(other.m_Reserved3), m_Reserved4(other.m_Reserved4)
{
}

Engine::Text::~Text()
{
}

Core::Object* Engine::Text::Clone() const
{
    return LUMORA_NEW Text(*this);
}

void Engine::Text::ResetMesh()
{
    // One part over six vertices per character, the count always matching
    // the string's length.
    m_Mesh->AddPart(MeshPart(0, std::int32_t(6 * m_Text.size()) - 1, true));
}

void Engine::Text::Save(Core::File* file)
{
    Node::Save(file);
    Core::WriteString(*file, m_Text);
    // Only the font's name is stored; Load builds a new font from it.
    Core::WriteString(*file, m_Font ? m_Font->GetFontName() : Core::String());
    *file << m_Color;
    file->WriteValue<float>(m_Opacity);
    *file << m_ReservedVector;
    WriteFlag(*file, m_ScreenSpaceText);
    file->WriteValue<std::int32_t>(m_Reserved1);
    file->WriteValue<std::int32_t>(m_Reserved2);
    file->WriteValue<float>(m_Reserved3);
    file->WriteValue<std::int32_t>(m_Reserved4);
}

void Engine::Text::Load(Core::File* file)
{
    Node::Load(file);
    Core::ReadString(*file, m_Text);
    Core::String fontName;
    Core::ReadString(*file, fontName);
    *file >> m_Color;
    file->ReadValue(m_Opacity);
    *file >> m_ReservedVector;
    m_ScreenSpaceText = ReadFlag(*file);
    file->ReadValue(m_Reserved1);
    file->ReadValue(m_Reserved2);
    file->ReadValue(m_Reserved3);
    file->ReadValue(m_Reserved4);

    // A text saved without a font comes back without one, rather than with
    // the default font that the empty name would load.
    m_Font.Reset();
    if (!fontName.empty() && !file->HasError())
        m_Font = LUMORA_NEW BitmapFont(fontName);
    // The effect follows the loaded screen-space flag. The mesh is cleared and rebuilt so its part
    // and effect match the loaded text.
    m_Effect = EffectFor(m_ScreenSpaceText);
    m_Mesh->Clear();
    ResetMesh();
    m_Mesh->AddEffect(m_Effect);
}

void Engine::Text::Update(float seconds)
{
    // Text has no animation, so an update only runs the callback.
    RunUpdateCallback(seconds);
}

void Engine::Text::Collect(Math::Frustum*)
{
    Render();
}

void Engine::Text::RenderRecursive()
{
    Render();
}

// Fills extents with the minimum x, minimum y, maximum x and maximum y of the glyph quads, in text
// units before the parent's matrix. Without a font, it leaves them at their starting values and
// the mesh untouched.
void Engine::Text::Layout(float extents[4])
{
    // The extents start from the largest float and the smallest positive
    // normal float, so a text of control characters keeps them.
    extents[0] = extents[1] = FLT_MAX;
    extents[2] = extents[3] = FLT_MIN;
    if (!m_Font)
        return;
    const float cell = float(m_Font->GetCellSize());
    const std::size_t length = m_Text.size();
    // The mesh is rebuilt from scratch on every layout, so the part's vertex range matches the
    // current string.
    m_Mesh->Clear();
    ResetMesh();
    m_Effect->SetTexture(Renderer::Effect::DiffuseTextureSlot, m_Font->GetTexture());
    m_Mesh->ReserveVertices(int(6 * length));
    m_Mesh->ReserveTexCoords(int(6 * length));

    Glyph space;
    // The space glyph's advance moves the pen for both spaces and tabs.
    m_Font->GetGlyph(' ', space);
    // The pen moves by metrics read from the glyph file as they are: in 64
    // bits no text the engine can hold takes it out of range.
    const std::int64_t lineAdvance = m_Font->GetHeader(7);
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (char c : m_Text)
    {
        // Newlines, spaces, tabs and carriage returns move the pen but draw nothing. A carriage
        // return does not even move it.
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r')
        {
            if (c == '\n')
            {
                y -= lineAdvance;
                x = 0;
            }
            else if (c == ' ')
            {
                x += space.advance;
            }
            else if (c == '\t')
            {
                x += 4 * space.advance;
            }
            // An empty quad keeps six vertices per character.
            for (int i = 0; i < 6; ++i)
            {
                m_Mesh->AddVertex(Math::Vector3D());
                m_Mesh->AddTexCoord(TexCoord());
            }
            continue;
        }
        Glyph glyph;
        GlyphTexCoords cellCoordinates;
        m_Font->GetGlyph(c, glyph);
        m_Font->GetGlyphTexCoords(c, cellCoordinates);
        // A glyph that does not start a line is placed by its rounded-up
        // offset after its own spacing; the previous glyph's spacing comes
        // off its advance.
        float offset = glyph.xOffset;
        // With a first glyph of advance 10 and spacing 2, x becomes 8. A second glyph with spacing
        // 2 then starts at origin 10, and an xOffset of 1.3 rounds up to 2, so its left edge is at
        // 8.
        if (x != 0)
        {
            offset = std::ceil(glyph.xOffset);
            x += glyph.spacing;
        }
        const std::int64_t origin = x;
        x = origin + glyph.advance;
        if (x != 0)
            x -= glyph.spacing;

        const float left = float(origin) - offset;
        const float bottom = float(y);
        const Math::Vector3D v0(left, bottom, 0.0f);
        const Math::Vector3D v1(left + cell, bottom, 0.0f);
        const Math::Vector3D v2(left + cell, bottom + cell, 0.0f);
        const Math::Vector3D v3(left, bottom + cell, 0.0f);
        // Only drawn glyphs widen the extents, so whitespace never counts towards the box.
        extents[0] = std::min(extents[0], v0.x);
        extents[2] = std::max(extents[2], v1.x);
        extents[1] = std::min(extents[1], v0.y);
        extents[3] = std::max(extents[3], v3.y);
        // The two triangles (v0, v1, v2) and (v2, v3, v0) cover the cell, and each vertex takes
        // the texture corner with the same index.
        const Math::Vector3D vertices[6] = {v0, v1, v2, v2, v3, v0};
        const int corners[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
        {
            m_Mesh->AddVertex(vertices[i]);
            m_Mesh->AddTexCoord(cellCoordinates.corners[corners[i]]);
        }
    }
}

void Engine::Text::Render()
{
    // Screen-space text, empty text and text without a font or parent are never queued.
    if (!m_Visible || m_Text.empty() || m_ScreenSpaceText || !m_Font || !m_Parent)
        return;
    float extents[4];
    // Layout runs before culling because the culling box is built from the extents it returns.
    Layout(extents);
    const Math::Matrix4x4& world = m_Parent->GetWorldMatrix();
    if (!m_ScreenSpace)
    {
        const float minX = extents[0], minY = extents[1], maxX = extents[2], maxY = extents[3];
        const Math::Vector3D corners[8] = {Math::Vector3D(minX, minY, 0),  Math::Vector3D(maxX, minY, 0),
                                           Math::Vector3D(maxX, maxY, 0),  Math::Vector3D(minX, maxY, 0),
                                           Math::Vector3D(minX, minY, -1), Math::Vector3D(maxX, minY, -1),
                                           Math::Vector3D(maxX, maxY, -1), Math::Vector3D(minX, maxY, -1)};
        Math::BoundingBox box = MakeBox(corners);
        // The box's corners are moved into world space one by one before the frustum test.
        for (Math::Vector3D& corner : box.corners)
            corner = world * corner;
        const SceneGraph* scene = GetCurrentSceneGraph();
        if (scene && scene->GetFrustum().ClassifyBox(box) == Math::Outside)
            return;
    }
    RenderEntry entry;
    entry.effect = m_Effect;
    entry.mesh = m_Mesh;
    // The text's opacity replaces the alpha of its colour.
    entry.color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    entry.worldMatrix = world;
    entry.primitiveType = Renderer::PrimitiveTriangles;
    entry.meshPart = 0;
    entry.screenSpace = m_ScreenSpace;
    SubmitToRenderQueue(entry);
}
