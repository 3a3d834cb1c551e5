#pragma once
// A scene-graph leaf that lays a string out with a bitmap font, one quad of
// a whole atlas cell per character (control characters included, as empty
// quads), and hands the mesh to the render queue. The mesh is rebuilt every
// time the text is drawn. The text grows down: the first line's cells lie
// between y = 0 and y = cell size, each further line one line advance lower.
//
// Its own screen-space flag chooses the effect (the textured screen effect,
// else the textured effect); a text with that flag set draws nothing through
// the scene pass. The node's screen-space flag (the framework's HUD flag)
// spares it the culling and sends it to the screen-space pass.
#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "Renderer_Effect.h"
#include <cstdint>

namespace Engine
{
    class Text : public Node
    {
        LUMORA_DECLARE_CLASS(Text)

    public:
        // An empty text in world space.
        Text();
        // A mesh with one blended part of six vertices per character and the
        // effect chosen by the flag; no font.
        Text(const Core::BasicString& text, bool screenSpaceText);
        // The node part, a clone of the mesh; font and effect shared.
        Text(const Text& other);
        ~Text() override;

        Core::Object* Clone() const override;
        // The node's form, then the string, the font's base path (empty
        // without a font), colour, opacity, the reserved values and the flag.
        // Load builds a new font from the base path, not through the cache.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        // The update callback only.
        void Update(float seconds) override;
        void Collect(Math::Frustum* frustum) override;
        // Lays the text out and queues it, unless invisible, empty, without a
        // font or parent, screen-space text, or culled.
        void Render() override;
        void RenderRecursive() override;

        // Rebuilds the mesh from the string and the font and returns the
        // extents of the drawn quads (minimum x, minimum y, maximum x,
        // maximum y). Nothing without a font.
        void Layout(float extents[4]);

        void SetText(const Core::BasicString& text) { m_Text = text; }
        const Core::String& GetText() const { return m_Text; }
        void SetFont(const Core::SmartPointer<BitmapFont>& font) { m_Font = font; }
        Core::SmartPointer<BitmapFont> GetFont() const { return m_Font; }
        void SetColor(const Math::Color& color) { m_Color = color; }
        const Math::Color& GetColor() const { return m_Color; }
        void SetOpacity(float opacity) { m_Opacity = opacity; }
        float GetOpacity() const { return m_Opacity; }
        bool IsScreenSpaceText() const { return m_ScreenSpaceText; }
        Core::SmartPointer<Mesh> GetMesh() const { return m_Mesh; }
        Core::SmartPointer<Renderer::Effect> GetEffect() const { return m_Effect; }

    private:
        void ResetMesh();

        Core::String m_Text;
        Core::SmartPointer<Mesh> m_Mesh;
        Core::SmartPointer<BitmapFont> m_Font;
        Math::Color m_Color;
        float m_Opacity;
        Math::Vector2D m_ReservedVector; // streamed only
        bool m_ScreenSpaceText;
        std::int32_t m_Reserved1; // streamed only
        std::int32_t m_Reserved2;
        Core::SmartPointer<Renderer::Effect> m_Effect;
        float m_Reserved3;
        std::int32_t m_Reserved4;
    };
}
