#pragma once

// The one interface through which everything draws: a thin mirror of
// fixed-function OpenGL 1.x (state in, arrays in, draw, swap). There is one
// implementation, Renderer::OGLRenderer, and one live renderer, made by
// Renderer::CreateRenderer and fetched with Renderer::GetRenderer.

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"

#include <cstdint>
#include <vector>

namespace PAL
{
class Window;
} // namespace PAL

namespace Renderer
{
class ITexture;
class Surface;
class Light;
class VertexBuffer;
class IndexBuffer;

class Material;
class NormalizeNormalsState;
class LightingState;
class TextureUnit0State;
class TextureUnit1State;
class TextureUnit2State;
class TextureUnit3State;
class TextureUnit4State;
class TextureUnit5State;
class TextureUnit6State;
class TextureUnit7State;
class LineState;
class PointState;
class DitheringState;
class TriangleOffsetState;
class StencilBufferState;
class DepthBufferState;
class ShadingState;
class FillingState;
class FogState;
class CullingState;
class AlphaTestingState;
class AlphaBlendingState;
class ScissorState;
class ColorMaskState;

typedef std::vector<std::uint8_t, Core::PoolAllocator<std::uint8_t>> ByteVector;

// The display request the renderer is made from.
struct DisplayMode
{
    // All zero, no window.
    DisplayMode();
    // Refresh rate and colour bits of the desktop's current mode, depth 24,
    // stencil 8, everything else zero.
    DisplayMode(std::uint32_t width, std::uint32_t height);

    std::uint32_t width; // back buffer and client width in pixels
    std::uint32_t height;
    std::uint32_t refreshRate; // Hz
    std::uint32_t sampleCount; // multisample samples per pixel; 0: none
    std::uint32_t colorBits;
    std::uint32_t depthBits;
    std::uint32_t stencilBits;
    PAL::Window* window; // the rendering window; not owned
    bool fullScreen;
    bool verticalSync;
};

// Viewport rectangle and depth range.
struct Viewport
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    float nearZ;
    float farZ;
};

struct Capabilities
{
    bool multitexture;
    std::int32_t textureUnits;
    bool swapControl;
};

// Primitive type codes of every draw operation; 3 and any other value
// draw nothing.
enum PrimitiveType
{
    PrimitivePoints = 0,
    PrimitiveLines = 1,
    PrimitiveLineStrip = 2,
    PrimitiveTriangles = 4,
    PrimitiveTriangleStrip = 5,
    PrimitiveTriangleFan = 6
};

enum
{
    MaxTextureSlots = 32,
    MaxTextureMatrices = 8,
    MaxLights = 8,
    MaxVertexStreams = 16
};

// A vertex buffer handed to SetVertexBuffer. The system defines none; the
// renderer relies only on these operations.
class VertexBuffer : public Core::Object
{
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

class IndexBuffer : public Core::Object
{
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // True for 32-bit indices, false for 16-bit ones.
    virtual bool Is32Bit() const = 0;
    // Where the index data begins (an offset when it lives in a buffer
    // object of the driver).
    virtual const void* GetIndexData() const = 0;
};

class IRenderer : public Core::Object
{
public:
    // States: a Set copies every field into the renderer's own record and
    // into the graphics library; a Get copies the record back.
    virtual void SetMaterial(const Material& state) = 0;
    virtual void SetNormalizeNormalsState(const NormalizeNormalsState& state) = 0;
    virtual void SetLightingState(const LightingState& state) = 0;
    virtual void SetTextureUnit7State(const TextureUnit7State& state) = 0;
    virtual void SetTextureUnit6State(const TextureUnit6State& state) = 0;
    virtual void SetTextureUnit5State(const TextureUnit5State& state) = 0;
    virtual void SetTextureUnit4State(const TextureUnit4State& state) = 0;
    virtual void SetTextureUnit3State(const TextureUnit3State& state) = 0;
    virtual void SetTextureUnit2State(const TextureUnit2State& state) = 0;
    virtual void SetTextureUnit1State(const TextureUnit1State& state) = 0;
    virtual void SetTextureUnit0State(const TextureUnit0State& state) = 0;
    virtual void SetLineState(const LineState& state) = 0;
    virtual void SetPointState(const PointState& state) = 0;
    virtual void SetDitheringState(const DitheringState& state) = 0;
    virtual void SetTriangleOffsetState(const TriangleOffsetState& state) = 0;
    virtual void SetStencilBufferState(const StencilBufferState& state) = 0;
    virtual void SetDepthBufferState(const DepthBufferState& state) = 0;
    virtual void SetShadingState(const ShadingState& state) = 0;
    virtual void SetFillingState(const FillingState& state) = 0;
    virtual void SetFogState(const FogState& state) = 0;
    virtual void SetCullingState(const CullingState& state) = 0;
    virtual void SetAlphaTestingState(const AlphaTestingState& state) = 0;
    virtual void SetAlphaBlendingState(const AlphaBlendingState& state) = 0;
    virtual void SetScissorState(const ScissorState& state) = 0;
    virtual void SetColorMaskState(const ColorMaskState& state) = 0;

    virtual void GetMaterial(Material& state) = 0;
    virtual void GetNormalizeNormalsState(NormalizeNormalsState& state) = 0;
    virtual void GetLightingState(LightingState& state) = 0;
    virtual void GetTextureUnit7State(TextureUnit7State& state) = 0;
    virtual void GetTextureUnit6State(TextureUnit6State& state) = 0;
    virtual void GetTextureUnit5State(TextureUnit5State& state) = 0;
    virtual void GetTextureUnit4State(TextureUnit4State& state) = 0;
    virtual void GetTextureUnit3State(TextureUnit3State& state) = 0;
    virtual void GetTextureUnit2State(TextureUnit2State& state) = 0;
    virtual void GetTextureUnit1State(TextureUnit1State& state) = 0;
    virtual void GetTextureUnit0State(TextureUnit0State& state) = 0;
    virtual void GetLineState(LineState& state) = 0;
    virtual void GetPointState(PointState& state) = 0;
    virtual void GetDitheringState(DitheringState& state) = 0;
    virtual void GetTriangleOffsetState(TriangleOffsetState& state) = 0;
    virtual void GetStencilBufferState(StencilBufferState& state) = 0;
    virtual void GetDepthBufferState(DepthBufferState& state) = 0;
    virtual void GetShadingState(ShadingState& state) = 0;
    virtual void GetFillingState(FillingState& state) = 0;
    virtual void GetFogState(FogState& state) = 0;
    virtual void GetCullingState(CullingState& state) = 0;
    virtual void GetAlphaTestingState(AlphaTestingState& state) = 0;
    virtual void GetAlphaBlendingState(AlphaBlendingState& state) = 0;
    virtual void GetScissorState(ScissorState& state) = 0;
    virtual void GetColorMaskState(ColorMaskState& state) = 0;

    // Binds the texture (or nothing) on unit 0..31; the renderer keeps
    // the reference.
    virtual void SetTexture(int unit, const Core::SmartPointer<ITexture>& texture) = 0;
    virtual Core::SmartPointer<ITexture> GetTexture(int unit) = 0;
    // Fixed-function light 0..7; null switches it off.
    virtual void SetLight(int index, const Core::SmartPointer<Light>& light) = 0;
    virtual Core::SmartPointer<Light> GetLight(int index) = 0;
    // Object-space plane for the s coordinate of one-dimensional textures.
    virtual void SetTextureGenerationPlane(float a, float b, float c, float d) = 0;
    virtual void SetColor(const Math::Color& color) = 0;
    virtual Math::Color GetColor() = 0;

    // Client arrays, tightly packed; null disables an array. Positions and
    // normals have 3 floats per vertex, colours 4, secondary colours 3,
    // texture coordinates 2.
    virtual void SetVertexArray(const float* positions) = 0;
    virtual void SetNormalArray(const float* normals) = 0;
    virtual void SetColorArray(const float* colors) = 0;
    virtual void SetSecondaryColorArray(const float* colors) = 0;
    virtual void SetTextureCoordinateArray(int unit, const float* coordinates) = 0;
    // Null means non-indexed drawing.
    virtual void SetIndexArray32(const std::uint32_t* indices) = 0;
    virtual void SetIndexArray16(const std::uint16_t* indices) = 0;
    virtual void SetPrimitiveType(int type) = 0;
    virtual int GetPrimitiveType() = 0;
    // Elements first..last inclusive of the current arrays.
    virtual void DrawIndexRange(int first, int last) = 0;
    // The first count elements of the current arrays.
    virtual void DrawPrimitives(int count) = 0;
    // How fast unit 0's texture coordinates (after the texture matrix)
    // change per window pixel in the triangles drawn next: the largest
    // |ds/dx|, |dt/dx|, |ds/dy| and |dt/dy| over them; null (the start)
    // when not known. A draw whose mipmapped texture then shows no texel
    // smaller than a pixel is sampled from its full-size level alone:
    // the level the mipmapped filter would take, at less cost. The
    // renderer keeps a copy of the four values.
    virtual void SetTexCoordRates(const float* rates);
    // Non-indexed; the primitive count is turned into a vertex count.
    virtual void DrawArrays(int type, int firstVertex, int primitiveCount) = 0;
    // Indexed, from the current index buffer.
    virtual void DrawIndexedPrimitives(int type, int firstIndex, int primitiveCount) = 0;
    virtual void SetVertexBuffer(int stream, const Core::SmartPointer<VertexBuffer>& buffer) = 0;
    virtual void SetIndexBuffer(const Core::SmartPointer<IndexBuffer>& buffer) = 0;

    // Queues a copy of the surface to the screen; it is drawn by the next
    // Present, just before the swap.
    virtual void DrawSurface(const Core::SmartPointer<Surface>& surface, int x, int y, int sourceX, int sourceY,
                             int width, int height, bool flipHorizontally, bool flipVertically) = 0;
    virtual void DrawRectangle(float x1, float y1, float x2, float y2) = 0;
    virtual void SetLineStipple(bool enabled) = 0;
    virtual bool IsLineStipple() = 0;
    virtual void SetLineStipplePattern(std::uint16_t pattern) = 0;
    virtual std::uint16_t GetLineStipplePattern() = 0;
    virtual void SetLineStippleFactor(int factor) = 0;
    virtual int GetLineStippleFactor() = 0;
    // Runs the queued raster commands, then swaps the buffers.
    virtual int Present() = 0;

    virtual void SetViewport(const Viewport& viewport) = 0;
    // Read back from the graphics library, not from the record.
    virtual Viewport GetViewport() = 0;
    virtual void SetWorldMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetViewMatrix() = 0;
    virtual void SetProjectionMatrix(const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetProjectionMatrix() = 0;
    // Units 0..7.
    virtual void SetTextureMatrix(int unit, const Math::Matrix4x4& matrix) = 0;
    virtual Math::Matrix4x4 GetTextureMatrix(int unit) = 0;
    // Object space to window coordinates with the current transforms and
    // viewport; the output is written only on success.
    virtual bool Project(Math::Vector3D& window, const Math::Vector3D& object) = 0;
    virtual bool Unproject(Math::Vector3D& object, const Math::Vector3D& window) = 0;

    virtual void ClearColorBuffer(const Math::Color& color) = 0;
    virtual void ClearDepthBuffer(float depth) = 0;
    virtual void ClearStencilBuffer(int value) = 0;
    virtual void ClearBuffers(const Math::Color& color, float depth, int stencil) = 0;
    // The back buffer, display width by height, as RGB rows bottom-up,
    // each row padded to a multiple of 4 bytes; the vector is sized here.
    virtual void ReadPixels(ByteVector& pixels) = 0;

    // Replaces the stored record; nothing else happens.
    virtual void SetDisplayMode(const DisplayMode& mode) = 0;
    virtual DisplayMode GetDisplayMode() = 0;
    // Always {false, 1, false}, whatever the context offers.
    virtual Capabilities GetCapabilities() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void SetVSync(bool enabled) = 0;
    virtual bool GetVSync() = 0;
};

// Creates the OpenGL renderer for the request, records it as the global
// renderer (without a reference of its own) and returns a counted
// reference that the caller keeps for the renderer's life.
Core::SmartPointer<IRenderer> CreateRenderer(const DisplayMode& mode);
// The global renderer; null once it is gone.
Core::SmartPointer<IRenderer> GetRenderer();
} // namespace Renderer
