/*
 * Every state setter and getter goes through one of two templates that log the call's name with
 * the state's values as text, then copy the state into or out of a member record of the same type.
 * Each draw call also goes through RecordDraw, which copies the matrices, array pointers, texture
 * 0, colour, viewport and a Snapshot of every state record into draws. The logging flag controls
 * both calls and draws, while the records, arrays, matrices and texture slots are updated whether
 * it is on or off. Tests read the log through Count, Names and LastValues, and read the draws
 * directly.
 */
#pragma once
// A Renderer::IRenderer double for tests that need no graphics context. It
// keeps a record of every state class, texture, matrix, array and the
// viewport the way the OpenGL renderer does (same starting values), logs
// every call with the values it carried, and takes a snapshot of what
// matters at every draw call.
//
// Header only, so that the shared test-support library does not have to link
// the renderer: a test executable that includes it links renderer itself.
// Create it with LUMORA_NEW and hold it in a Core::SmartPointer, like any
// counted engine object.
#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Light.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_MaterialState.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_PointState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TexturingState.h"
#include "Renderer_TriangleOffsetState.h"
#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Testing
{
    // A texture that is only a size and a name.
    class FakeTexture : public Renderer::ITexture
    {
    public:
        // The name defaults to "fake". GetFileName returns a reference to the member, so it is
        // valid only while the texture lives. The handle is 0, the dimension 1, there are no
        // mipmaps, and Reload and ReleaseHandle do nothing.
        FakeTexture(int width, int height, const char* name = "fake") : m_Width(width), m_Height(height), m_Name(name)
        {
        }
        int GetWidth() override { return m_Width; }
        int GetHeight() override { return m_Height; }
        int GetPixelFormat() override { return 0; }
        int GetDimension() override { return 1; }
        unsigned int GetHandle() override { return 0; }
        void Reload() override {}
        void ReleaseHandle() override {}
        bool HasMipmaps() override { return false; }
        const Core::String& GetFileName() override { return m_Name; }

    private:
        int m_Width;
        int m_Height;
        Core::String m_Name;
    };

    // Writes r g b a with the stream's default formatting, so an opaque black colour reads "0 0 0
    // 1" and 0.2f reads "0.2".
    inline std::string Values(const Math::Color& c)
    {
        std::ostringstream out;
        out << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a;
        return out.str();
    }

    // The fields of each state class, in declaration order, as one line.
    template <class... T>
    std::string Join(const T&... values)
    {
        std::ostringstream out;
        bool first = true;
        // The fold calls this once per value, left to right, and puts a space only between values.
        // Join(3, true, 0.5f) gives "3 1 0.5", since bools print as 1 or 0 without boolalpha, and
        // an empty pack gives "". A nested Values string brings its own spaces, so a colour adds
        // four fields.
        auto one = [&](const auto& value)
        {
            if (!first)
                out << ' ';
            first = false;
            out << value;
        };
        (one(values), ...);
        return out.str();
    }
    inline std::string Values(const Renderer::Material& s)
    {
        // Four colours of four fields each, then shininess: 17 fields in all.
        return Join(Values(s.ambient), Values(s.diffuse), Values(s.specular), Values(s.emission), s.shininess);
    }
    inline std::string Values(const Renderer::NormalizeNormalsState& s) { return Join(s.enabled); }
    inline std::string Values(const Renderer::LightingState& s)
    {
        return Join(Values(s.ambient), s.localViewer, s.enabled);
    }
    inline std::string Values(const Renderer::TexturingState& s)
    {
        // coordinateGeneration goes through int so that it prints as a number.
        return Join(s.environmentMode, s.filter, s.wrapS, s.wrapT, s.enabled, int(s.coordinateGeneration),
                    s.oneDimensional);
    }
    inline std::string Values(const Renderer::LineState& s) { return Join(s.width); }
    inline std::string Values(const Renderer::PointState& s) { return Join(s.size); }
    inline std::string Values(const Renderer::DitheringState& s) { return Join(s.enabled); }
    inline std::string Values(const Renderer::TriangleOffsetState& s) { return Join(s.factor, s.units, s.enabled); }
    inline std::string Values(const Renderer::StencilBufferState& s)
    {
        return Join(s.function, s.failOperation, s.depthFailOperation, s.depthPassOperation, s.reference,
                    s.compareMask, s.writeMask, s.enabled);
    }
    inline std::string Values(const Renderer::DepthBufferState& s)
    {
        return Join(s.function, s.testEnabled, s.writeEnabled);
    }
    inline std::string Values(const Renderer::ShadingState& s) { return Join(s.shading); }
    inline std::string Values(const Renderer::FillingState& s) { return Join(s.mode); }
    inline std::string Values(const Renderer::FogState& s)
    {
        return Join(s.mode, Values(s.color), s.start, s.end, s.density, s.enabled);
    }
    inline std::string Values(const Renderer::CullingState& s) { return Join(s.face, s.enabled); }
    inline std::string Values(const Renderer::AlphaTestingState& s) { return Join(s.function, s.reference, s.enabled); }
    inline std::string Values(const Renderer::AlphaBlendingState& s)
    {
        return Join(s.source, s.destination, s.enabled);
    }
    inline std::string Values(const Renderer::ScissorState& s)
    {
        return Join(s.x, s.y, s.width, s.height, s.enabled);
    }
    inline std::string Values(const Renderer::ColorMaskState& s) { return Join(s.red, s.green, s.blue, s.alpha); }
    inline std::string Values(const Renderer::Viewport& v)
    {
        // Example: the constructor's default viewport at 800 by 600 reads "0 0 800 600 0 1".
        return Join(v.x, v.y, v.width, v.height, v.nearZ, v.farZ);
    }

    // Each record is replaced whole by its setter and handed back whole by its getter. Nothing is
    // checked or merged, so a test sees exactly what the code under test last set.
    class RecordingRenderer : public Renderer::IRenderer
    {
    public:
        // One logged call: the operation's name and the values it carried.
        struct Call
        {
            std::string name;
            std::string values;
        };

        // What was in place when a draw call was made.
        struct Draw
        {
            // The string is the name of the draw method that made this record. Only
            // DrawIndexRange, DrawPrimitives, DrawArrays and DrawIndexedPrimitives add records.
            std::string call; // "DrawIndexRange", "DrawPrimitives", ...
            int primitiveType;
            int first;
            int last;  // DrawIndexRange's last, else -1
            int count; // element or primitive count
            Math::Matrix4x4 world;
            Math::Matrix4x4 view;
            Math::Matrix4x4 projection;
            Math::Matrix4x4 textureMatrix0;
            Math::Color color;
            // Only the address of the texture bound to slot 0 at draw time, for identity checks;
            // this field holds no reference.
            Renderer::ITexture* texture0;
            // The array pointers are the addresses last set, not copies of the data.
            const float* vertices;
            const float* colors;
            const float* texCoords0;
            const std::uint32_t* indices32;
            const std::uint16_t* indices16;
            Renderer::Viewport viewport;
            // Every state class's record at the time of the draw.
            std::map<std::string, std::string> states;
        };

        // The material starts at ambient 0.2 grey, diffuse 0.8 grey, black specular and emission
        // and shininess 0, and the current colour at opaque black. The viewport covers the whole
        // mode with depth range 0 to 1.
        explicit RecordingRenderer(std::uint32_t width = 800, std::uint32_t height = 600)
            : m_Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                         Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f),
              m_Color(0.0f, 0.0f, 0.0f, 1.0f)
        {
            m_Mode.width = width;
            m_Mode.height = height;
            m_Viewport = Renderer::Viewport{0, 0, std::int32_t(width), std::int32_t(height), 0.0f, 1.0f};
        }

        // The log. Benchmarks turn logging off and keep only the records.
        std::vector<Call> calls;
        // Filled by RecordDraw, and only while logging is on.
        std::vector<Draw> draws;
        // When false, no calls and no draws are added, but every setter still updates its record.
        // Snapshot, the getters and the Record accessors then still show the latest state.
        bool logging = true;

        // Empties the log and the draws only; the state records, textures, matrices and arrays
        // keep their values.
        void ClearLog()
        {
            calls.clear();
            draws.clear();
        }
        int Count(const std::string& name) const
        {
            // Counts exact name matches only; use Names with a prefix for a family of calls.
            return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
        }
        // The names of the logged calls, in order, keeping those that start
        // with one of the prefixes (all when none is given).
        std::vector<std::string> Names(const std::vector<std::string>& prefixes = {}) const
        {
            std::vector<std::string> names;
            for (const Call& c : calls)
            {
                // With no prefixes every name is kept. A prefix keeps every name it begins:
                // "SetTexture" also keeps SetTextureUnit0State, SetTextureMatrix,
                // SetTextureCoordinateArray and SetTextureGenerationPlane. An empty prefix keeps
                // everything.
                bool keep = prefixes.empty();
                for (const std::string& p : prefixes)
                    keep = keep || c.name.compare(0, p.size(), p) == 0;
                if (keep)
                    names.push_back(c.name);
            }
            return names;
        }
        // The values of the last call of that name ("" when none).
        std::string LastValues(const std::string& name) const
        {
            // Walks from the end, so the most recent call of that name wins.
            for (auto it = calls.rbegin(); it != calls.rend(); ++it)
                if (it->name == name)
                    return it->values;
            return std::string();
        }

        // The record of every state class, by class name ("DepthBufferState",
        // "TextureUnit0State", "Color" for the current colour ...).
        std::map<std::string, std::string> Snapshot() const
        {
            // Builds a new map on each call, and RecordDraw calls it for every logged draw.
            // Textures, lights, matrices, the viewport and the line stipple settings are not in
            // it; a Draw carries the matrices, texture 0 and the viewport in fields of their own.
            std::map<std::string, std::string> s;
            s["Material"] = Values(m_Material);
            s["NormalizeNormalsState"] = Values(m_NormalizeNormals);
            s["LightingState"] = Values(m_Lighting);
            // The eight unit records are reached through Unit, which maps 0 to 7 onto m_Unit0 to
            // m_Unit7.
            for (int unit = 0; unit < 8; ++unit)
                s["TextureUnit" + std::to_string(unit) + "State"] = Values(*Unit(unit));
            s["LineState"] = Values(m_Line);
            s["PointState"] = Values(m_Point);
            s["DitheringState"] = Values(m_Dithering);
            s["TriangleOffsetState"] = Values(m_TriangleOffset);
            s["StencilBufferState"] = Values(m_Stencil);
            s["DepthBufferState"] = Values(m_Depth);
            s["ShadingState"] = Values(m_Shading);
            s["FillingState"] = Values(m_Filling);
            s["FogState"] = Values(m_Fog);
            s["CullingState"] = Values(m_Culling);
            s["AlphaTestingState"] = Values(m_AlphaTesting);
            s["AlphaBlendingState"] = Values(m_AlphaBlending);
            s["ScissorState"] = Values(m_Scissor);
            s["ColorMaskState"] = Values(m_ColorMask);
            s["Color"] = Values(m_Color);
            return s;
        }

        // Direct access to the records, for setting up a test.
        Renderer::DepthBufferState& DepthRecord() { return m_Depth; }
        // Writing through these references is not logged. It shows up in the next getter, Snapshot
        // and draw record.
        Renderer::AlphaBlendingState& BlendingRecord() { return m_AlphaBlending; }
        Renderer::CullingState& CullingRecord() { return m_Culling; }
        Renderer::ScissorState& ScissorRecord() { return m_Scissor; }
        Renderer::TextureUnit0State& TextureUnit0Record() { return m_Unit0; }
        const Renderer::Viewport& ViewportRecord() const { return m_Viewport; }
        // The slot's raw pointer, for comparing with the texture a test set.
        Renderer::ITexture* BoundTexture(int unit) const { return m_Textures[unit].Get(); }

        // States.
        void SetMaterial(const Renderer::Material& s) override { Set("SetMaterial", m_Material, s); }
        // Every setter logs its name with the new values and then overwrites its record; see Set.
        void SetNormalizeNormalsState(const Renderer::NormalizeNormalsState& s) override
        {
            Set("SetNormalizeNormalsState", m_NormalizeNormals, s);
        }
        void SetLightingState(const Renderer::LightingState& s) override { Set("SetLightingState", m_Lighting, s); }
        // Each texture unit has its own record and its own setter and getter, so setting unit 7
        // leaves unit 0's record as it was.
        void SetTextureUnit7State(const Renderer::TextureUnit7State& s) override { Set("SetTextureUnit7State", m_Unit7, s); }
        void SetTextureUnit6State(const Renderer::TextureUnit6State& s) override { Set("SetTextureUnit6State", m_Unit6, s); }
        void SetTextureUnit5State(const Renderer::TextureUnit5State& s) override { Set("SetTextureUnit5State", m_Unit5, s); }
        void SetTextureUnit4State(const Renderer::TextureUnit4State& s) override { Set("SetTextureUnit4State", m_Unit4, s); }
        void SetTextureUnit3State(const Renderer::TextureUnit3State& s) override { Set("SetTextureUnit3State", m_Unit3, s); }
        void SetTextureUnit2State(const Renderer::TextureUnit2State& s) override { Set("SetTextureUnit2State", m_Unit2, s); }
        void SetTextureUnit1State(const Renderer::TextureUnit1State& s) override { Set("SetTextureUnit1State", m_Unit1, s); }
        void SetTextureUnit0State(const Renderer::TextureUnit0State& s) override { Set("SetTextureUnit0State", m_Unit0, s); }
        void SetLineState(const Renderer::LineState& s) override { Set("SetLineState", m_Line, s); }
        void SetPointState(const Renderer::PointState& s) override { Set("SetPointState", m_Point, s); }
        void SetDitheringState(const Renderer::DitheringState& s) override { Set("SetDitheringState", m_Dithering, s); }
        void SetTriangleOffsetState(const Renderer::TriangleOffsetState& s) override
        {
            Set("SetTriangleOffsetState", m_TriangleOffset, s);
        }
        void SetStencilBufferState(const Renderer::StencilBufferState& s) override
        {
            Set("SetStencilBufferState", m_Stencil, s);
        }
        void SetDepthBufferState(const Renderer::DepthBufferState& s) override { Set("SetDepthBufferState", m_Depth, s); }
        void SetShadingState(const Renderer::ShadingState& s) override { Set("SetShadingState", m_Shading, s); }
        void SetFillingState(const Renderer::FillingState& s) override { Set("SetFillingState", m_Filling, s); }
        void SetFogState(const Renderer::FogState& s) override { Set("SetFogState", m_Fog, s); }
        void SetCullingState(const Renderer::CullingState& s) override { Set("SetCullingState", m_Culling, s); }
        void SetAlphaTestingState(const Renderer::AlphaTestingState& s) override
        {
            Set("SetAlphaTestingState", m_AlphaTesting, s);
        }
        void SetAlphaBlendingState(const Renderer::AlphaBlendingState& s) override
        {
            Set("SetAlphaBlendingState", m_AlphaBlending, s);
        }
        void SetScissorState(const Renderer::ScissorState& s) override { Set("SetScissorState", m_Scissor, s); }
        void SetColorMaskState(const Renderer::ColorMaskState& s) override { Set("SetColorMaskState", m_ColorMask, s); }

        // Every getter logs the values it hands back, read from the record, and then copies the
        // record out; see Get.
        void GetMaterial(Renderer::Material& s) override { Get("GetMaterial", m_Material, s); }
        void GetNormalizeNormalsState(Renderer::NormalizeNormalsState& s) override
        {
            Get("GetNormalizeNormalsState", m_NormalizeNormals, s);
        }
        void GetLightingState(Renderer::LightingState& s) override { Get("GetLightingState", m_Lighting, s); }
        void GetTextureUnit7State(Renderer::TextureUnit7State& s) override { Get("GetTextureUnit7State", m_Unit7, s); }
        void GetTextureUnit6State(Renderer::TextureUnit6State& s) override { Get("GetTextureUnit6State", m_Unit6, s); }
        void GetTextureUnit5State(Renderer::TextureUnit5State& s) override { Get("GetTextureUnit5State", m_Unit5, s); }
        void GetTextureUnit4State(Renderer::TextureUnit4State& s) override { Get("GetTextureUnit4State", m_Unit4, s); }
        void GetTextureUnit3State(Renderer::TextureUnit3State& s) override { Get("GetTextureUnit3State", m_Unit3, s); }
        void GetTextureUnit2State(Renderer::TextureUnit2State& s) override { Get("GetTextureUnit2State", m_Unit2, s); }
        void GetTextureUnit1State(Renderer::TextureUnit1State& s) override { Get("GetTextureUnit1State", m_Unit1, s); }
        void GetTextureUnit0State(Renderer::TextureUnit0State& s) override { Get("GetTextureUnit0State", m_Unit0, s); }
        void GetLineState(Renderer::LineState& s) override { Get("GetLineState", m_Line, s); }
        void GetPointState(Renderer::PointState& s) override { Get("GetPointState", m_Point, s); }
        void GetDitheringState(Renderer::DitheringState& s) override { Get("GetDitheringState", m_Dithering, s); }
        void GetTriangleOffsetState(Renderer::TriangleOffsetState& s) override
        {
            Get("GetTriangleOffsetState", m_TriangleOffset, s);
        }
        void GetStencilBufferState(Renderer::StencilBufferState& s) override
        {
            Get("GetStencilBufferState", m_Stencil, s);
        }
        void GetDepthBufferState(Renderer::DepthBufferState& s) override { Get("GetDepthBufferState", m_Depth, s); }
        void GetShadingState(Renderer::ShadingState& s) override { Get("GetShadingState", m_Shading, s); }
        void GetFillingState(Renderer::FillingState& s) override { Get("GetFillingState", m_Filling, s); }
        void GetFogState(Renderer::FogState& s) override { Get("GetFogState", m_Fog, s); }
        void GetCullingState(Renderer::CullingState& s) override { Get("GetCullingState", m_Culling, s); }
        void GetAlphaTestingState(Renderer::AlphaTestingState& s) override
        {
            Get("GetAlphaTestingState", m_AlphaTesting, s);
        }
        void GetAlphaBlendingState(Renderer::AlphaBlendingState& s) override
        {
            Get("GetAlphaBlendingState", m_AlphaBlending, s);
        }
        void GetScissorState(Renderer::ScissorState& s) override { Get("GetScissorState", m_Scissor, s); }
        void GetColorMaskState(Renderer::ColorMaskState& s) override { Get("GetColorMaskState", m_ColorMask, s); }

        // Textures and lights.
        void SetTexture(int unit, const Core::SmartPointer<Renderer::ITexture>& texture) override
        {
            // The call is logged before the range check, so an out-of-range unit still shows in
            // the log but stores nothing. A texture is logged by its address and an empty pointer
            // as "null".
            if (logging)
                Log("SetTexture", Join(unit, texture ? PointerName(texture.Get()) : std::string("null")));
            if (unit >= 0 && unit < Renderer::MaxTextureSlots)
                m_Textures[unit] = texture;
        }
        Core::SmartPointer<Renderer::ITexture> GetTexture(int unit) override
        {
            if (logging)
                Log("GetTexture", Join(unit));
            // An out-of-range unit gives an empty pointer rather than touching the array.
            return unit >= 0 && unit < Renderer::MaxTextureSlots ? m_Textures[unit]
                                                                 : Core::SmartPointer<Renderer::ITexture>();
        }
        void SetLight(int index, const Core::SmartPointer<Renderer::Light>& light) override
        {
            // Only the index is logged, not the light's values.
            if (logging)
                Log("SetLight", Join(index));
            if (index >= 0 && index < Renderer::MaxLights)
                m_Lights[index] = light;
        }
        // Not logged, unlike GetTexture.
        Core::SmartPointer<Renderer::Light> GetLight(int index) override
        {
            return index >= 0 && index < Renderer::MaxLights ? m_Lights[index] : Core::SmartPointer<Renderer::Light>();
        }
        // Only logged; the plane is not stored anywhere.
        void SetTextureGenerationPlane(float a, float b, float c, float d) override
        {
            if (logging)
                Log("SetTextureGenerationPlane", Join(a, b, c, d));
        }
        void SetColor(const Math::Color& color) override
        {
            if (logging)
                Log("SetColor", Values(color));
            // m_Color is what the next draw copies and what Snapshot reports under "Color".
            m_Color = color;
        }
        Math::Color GetColor() override
        {
            if (logging)
                Log("GetColor", Values(m_Color));
            return m_Color;
        }

        // Arrays and draws.
        void SetVertexArray(const float* p) override { LogPointer("SetVertexArray", m_Vertices = p); }
        // The assignment inside the argument stores the pointer before LogPointer runs, so it is
        // stored even with logging off. Normals and secondary colours are kept but never copied
        // into a Draw.
        void SetNormalArray(const float* p) override { LogPointer("SetNormalArray", m_Normals = p); }
        void SetColorArray(const float* p) override { LogPointer("SetColorArray", m_Colors = p); }
        void SetSecondaryColorArray(const float* p) override { LogPointer("SetSecondaryColorArray", m_SecondaryColors = p); }
        // Only unit 0's coordinates are kept, for Draw::texCoords0; other units are only logged.
        void SetTextureCoordinateArray(int unit, const float* p) override
        {
            if (logging)
                Log("SetTextureCoordinateArray", Join(unit, p ? "set" : "null"));
            if (unit == 0)
                m_TexCoords0 = p;
        }
        void SetIndexArray32(const std::uint32_t* p) override
        {
            LogPointer("SetIndexArray32", p);
            // Setting one index width clears the other, so a Draw has at most one non-null index
            // pointer, the one set last.
            m_Indices32 = p;
            m_Indices16 = nullptr;
        }
        void SetIndexArray16(const std::uint16_t* p) override
        {
            LogPointer("SetIndexArray16", p);
            m_Indices16 = p;
            m_Indices32 = nullptr;
        }
        void SetPrimitiveType(int type) override
        {
            if (logging)
                Log("SetPrimitiveType", Join(type));
            m_PrimitiveType = type;
        }
        int GetPrimitiveType() override { return m_PrimitiveType; }
        void DrawIndexRange(int first, int last) override
        {
            if (logging)
                Log("DrawIndexRange", Join(first, last));
            // The count includes both ends: first 0 and last 5 give 6.
            RecordDraw("DrawIndexRange", m_PrimitiveType, first, last, last - first + 1);
        }
        void DrawPrimitives(int count) override
        {
            if (logging)
                Log("DrawPrimitives", Join(count));
            // Uses the primitive type last set, with first 0 and last -1.
            RecordDraw("DrawPrimitives", m_PrimitiveType, 0, -1, count);
        }
        void DrawArrays(int type, int firstVertex, int primitiveCount) override
        {
            if (logging)
                Log("DrawArrays", Join(type, firstVertex, primitiveCount));
            // Records the type passed in, and m_PrimitiveType stays as it was.
            RecordDraw("DrawArrays", type, firstVertex, -1, primitiveCount);
        }
        void DrawIndexedPrimitives(int type, int firstIndex, int primitiveCount) override
        {
            if (logging)
                Log("DrawIndexedPrimitives", Join(type, firstIndex, primitiveCount));
            RecordDraw("DrawIndexedPrimitives", type, firstIndex, -1, primitiveCount);
        }
        // Vertex and index buffers are only logged, "set" or "null"; nothing is kept, so a Draw
        // never shows them.
        void SetVertexBuffer(int stream, const Core::SmartPointer<Renderer::VertexBuffer>& buffer) override
        {
            if (logging)
                Log("SetVertexBuffer", Join(stream, buffer ? "set" : "null"));
        }
        void SetIndexBuffer(const Core::SmartPointer<Renderer::IndexBuffer>& buffer) override
        {
            if (logging)
                Log("SetIndexBuffer", buffer ? "set" : "null");
        }
        // Surface and rectangle draws are logged but add no Draw record.
        void DrawSurface(const Core::SmartPointer<Renderer::Surface>&, int x, int y, int sourceX, int sourceY, int width,
                         int height, bool flipH, bool flipV) override
        {
            if (logging)
                Log("DrawSurface", Join(x, y, sourceX, sourceY, width, height, flipH, flipV));
        }
        void DrawRectangle(float x1, float y1, float x2, float y2) override
        {
            if (logging)
                Log("DrawRectangle", Join(x1, y1, x2, y2));
        }
        // The stipple settings are neither logged nor in Snapshot. They start at pattern 0xAAAA
        // and factor 1.
        void SetLineStipple(bool enabled) override { m_Stipple = enabled; }
        bool IsLineStipple() override { return m_Stipple; }
        void SetLineStipplePattern(std::uint16_t pattern) override { m_StipplePattern = pattern; }
        std::uint16_t GetLineStipplePattern() override { return m_StipplePattern; }
        void SetLineStippleFactor(int factor) override { m_StippleFactor = factor; }
        int GetLineStippleFactor() override { return m_StippleFactor; }
        // Always reports 1 and changes no record.
        int Present() override
        {
            if (logging)
                Log("Present", "");
            return 1;
        }

        // Viewport and matrices.
        void SetViewport(const Renderer::Viewport& viewport) override
        {
            if (logging)
                Log("SetViewport", Values(viewport));
            m_Viewport = viewport;
        }
        Renderer::Viewport GetViewport() override
        {
            if (logging)
                Log("GetViewport", Values(m_Viewport));
            return m_Viewport;
        }
        // SetWorldMatrix is logged through SetMatrix, but GetWorldMatrix is not, while the view
        // and projection getters are.
        void SetWorldMatrix(const Math::Matrix4x4& m) override { SetMatrix("SetWorldMatrix", m_World, m); }
        Math::Matrix4x4 GetWorldMatrix() override { return m_World; }
        void SetViewMatrix(const Math::Matrix4x4& m) override { SetMatrix("SetViewMatrix", m_View, m); }
        Math::Matrix4x4 GetViewMatrix() override
        {
            if (logging)
                Log("GetViewMatrix", "");
            return m_View;
        }
        void SetProjectionMatrix(const Math::Matrix4x4& m) override { SetMatrix("SetProjectionMatrix", m_Projection, m); }
        Math::Matrix4x4 GetProjectionMatrix() override
        {
            if (logging)
                Log("GetProjectionMatrix", "");
            return m_Projection;
        }
        void SetTextureMatrix(int unit, const Math::Matrix4x4& m) override
        {
            // An out-of-range unit is neither stored nor logged, since SetMatrix runs only inside
            // the check.
            if (unit >= 0 && unit < Renderer::MaxTextureMatrices)
                SetMatrix("SetTextureMatrix", m_TextureMatrices[unit], m);
        }
        Math::Matrix4x4 GetTextureMatrix(int unit) override
        {
            return unit >= 0 && unit < Renderer::MaxTextureMatrices ? m_TextureMatrices[unit] : Math::Matrix4x4();
        }
        // Both fail and leave the output vector as it was.
        bool Project(Math::Vector3D&, const Math::Vector3D&) override { return false; }
        bool Unproject(Math::Vector3D&, const Math::Vector3D&) override { return false; }
        // The clear calls are only logged and change no record.
        void ClearColorBuffer(const Math::Color& color) override { if (logging) Log("ClearColorBuffer", Values(color)); }
        void ClearDepthBuffer(float depth) override { if (logging) Log("ClearDepthBuffer", Join(depth)); }
        void ClearStencilBuffer(int value) override { if (logging) Log("ClearStencilBuffer", Join(value)); }
        void ClearBuffers(const Math::Color& color, float depth, int stencil) override
        {
            if (logging)
                Log("ClearBuffers", Join(Values(color), depth, stencil));
        }
        // Always hands back an empty pixel vector.
        void ReadPixels(Renderer::ByteVector& pixels) override { pixels.clear(); }
        void SetDisplayMode(const Renderer::DisplayMode& mode) override { m_Mode = mode; }
        Renderer::DisplayMode GetDisplayMode() override { return m_Mode; }
        // A fixed value, whatever has been set.
        Renderer::Capabilities GetCapabilities() override { return Renderer::Capabilities{false, 1, false}; }
        // Flips the flag in the stored mode without logging. SetDisplayMode replaces the whole
        // mode, including the width and height set by the constructor.
        void ToggleFullScreen() override { m_Mode.fullScreen = !m_Mode.fullScreen; }
        void SetVSync(bool enabled) override { m_Mode.verticalSync = enabled; }
        bool GetVSync() override { return m_Mode.verticalSync; }

    private:
        // The stream's text for an address, whose form depends on the platform. Compare it only
        // with another PointerName, never with fixed text.
        static std::string PointerName(const void* p)
        {
            std::ostringstream out;
            out << p;
            return out.str();
        }
        // Checks logging again, so a caller that skipped the check still adds nothing while it is
        // off.
        void Log(const std::string& name, const std::string& values)
        {
            if (logging)
                calls.push_back(Call{name, values});
        }
        // Logs only "set" or "null", never the address.
        void LogPointer(const char* name, const void* p)
        {
            if (logging)
                Log(name, p ? "set" : "null");
        }
        // S picks the Values overload at compile time. The TextureUnitNState types convert to
        // TexturingState, which Unit also relies on. The record is stored after the log line, and
        // stored even when logging is off.
        template <class S>
        void Set(const char* name, S& record, const S& state)
        {
            if (logging)
                Log(name, Values(state));
            record = state;
        }
        // The logged values are the record's, which are exactly what the caller receives.
        template <class S>
        void Get(const char* name, const S& record, S& state)
        {
            if (logging)
                Log(name, Values(record));
            state = record;
        }
        void SetMatrix(const char* name, Math::Matrix4x4& record, const Math::Matrix4x4& m)
        {
            // Stored first so that the early return below still keeps the matrix. The log line
            // lists all 16 elements of m.m in storage order.
            record = m;
            if (!logging)
                return;
            std::ostringstream out;
            for (int i = 0; i < 16; ++i)
                out << (i ? " " : "") << m.m[i];
            Log(name, out.str());
        }
        // unit must lie in 0 to 7, as Snapshot's loop keeps it; nothing here checks it.
        const Renderer::TexturingState* Unit(int unit) const
        {
            const Renderer::TexturingState* units[8] = {&m_Unit0, &m_Unit1, &m_Unit2, &m_Unit3,
                                                        &m_Unit4, &m_Unit5, &m_Unit6, &m_Unit7};
            return units[unit];
        }
        void RecordDraw(const char* call, int type, int first, int last, int count)
        {
            // With logging off no draw is recorded at all, even though the state records keep
            // changing.
            if (!logging)
                return;
            Draw d;
            d.call = call;
            d.primitiveType = type;
            d.first = first;
            d.last = last;
            d.count = count;
            d.world = m_World;
            d.view = m_View;
            d.projection = m_Projection;
            d.textureMatrix0 = m_TextureMatrices[0];
            d.color = m_Color;
            // Only the address is kept, so a later SetTexture on slot 0 can release what this
            // pointer names.
            d.texture0 = m_Textures[0].Get();
            d.vertices = m_Vertices;
            d.colors = m_Colors;
            d.texCoords0 = m_TexCoords0;
            d.indices32 = m_Indices32;
            d.indices16 = m_Indices16;
            d.viewport = m_Viewport;
            // The full snapshot per draw lets a test check the state in force at any one draw, not
            // only at the end.
            d.states = Snapshot();
            draws.push_back(d);
        }

        // The state records start default-constructed, except the material and colour given in the
        // constructor.
        Renderer::Material m_Material;
        Renderer::NormalizeNormalsState m_NormalizeNormals;
        Renderer::LightingState m_Lighting;
        Renderer::TextureUnit0State m_Unit0;
        Renderer::TextureUnit1State m_Unit1;
        Renderer::TextureUnit2State m_Unit2;
        Renderer::TextureUnit3State m_Unit3;
        Renderer::TextureUnit4State m_Unit4;
        Renderer::TextureUnit5State m_Unit5;
        Renderer::TextureUnit6State m_Unit6;
        Renderer::TextureUnit7State m_Unit7;
        Renderer::LineState m_Line;
        Renderer::PointState m_Point;
        Renderer::DitheringState m_Dithering;
        Renderer::TriangleOffsetState m_TriangleOffset;
        Renderer::StencilBufferState m_Stencil;
        Renderer::DepthBufferState m_Depth;
        Renderer::ShadingState m_Shading;
        Renderer::FillingState m_Filling;
        Renderer::FogState m_Fog;
        Renderer::CullingState m_Culling;
        Renderer::AlphaTestingState m_AlphaTesting;
        Renderer::AlphaBlendingState m_AlphaBlending;
        Renderer::ScissorState m_Scissor;
        Renderer::ColorMaskState m_ColorMask;
        Math::Color m_Color;

        // Sized by the same Renderer constants that bound the checks in the texture, light and
        // texture-matrix methods.
        Core::SmartPointer<Renderer::ITexture> m_Textures[Renderer::MaxTextureSlots];
        Core::SmartPointer<Renderer::Light> m_Lights[Renderer::MaxLights];
        Math::Matrix4x4 m_World;
        Math::Matrix4x4 m_View;
        Math::Matrix4x4 m_Projection;
        Math::Matrix4x4 m_TextureMatrices[Renderer::MaxTextureMatrices];
        Renderer::Viewport m_Viewport;
        Renderer::DisplayMode m_Mode;

        // Addresses from the code under test; they are never read through or freed here.
        const float* m_Vertices = nullptr;
        const float* m_Normals = nullptr;
        const float* m_Colors = nullptr;
        const float* m_SecondaryColors = nullptr;
        const float* m_TexCoords0 = nullptr;
        const std::uint32_t* m_Indices32 = nullptr;
        const std::uint16_t* m_Indices16 = nullptr;
        // Triangles until SetPrimitiveType, and only DrawIndexRange and DrawPrimitives use it.
        int m_PrimitiveType = Renderer::PrimitiveTriangles;
        bool m_Stipple = false;
        std::uint16_t m_StipplePattern = 0xAAAA;
        int m_StippleFactor = 1;
    };
}
