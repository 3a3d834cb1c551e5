#pragma once

// The renderer over fixed-function OpenGL 1.x with GLU. It keeps its own
// record of every render state; construction records the defaults without
// sending them to OpenGL, so until a state is applied the record and the
// context may disagree (the record says culling and depth testing are on, the
// fresh context has both off). Engine geometry is wound counter-clockwise so
// that the first applied culling state keeps it visible.
//
// The driver is sent only changes: a value the context already holds (as the
// renderer last sent it) costs no call. The record that callers read back
// stays whatever they set last.

#include "Renderer_GLExtensions.h"
#include "Renderer_GLStateCache.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Light.h"
#include "Renderer_RasterCommand.h"

#include "Core_String.h"

#include <cstdio>
#include <vector>

namespace Renderer
{
class RenderingContext;
class TexturingState;

class OGLRenderer : public IRenderer
{
public:
    explicit OGLRenderer(const DisplayMode& mode);
    ~OGLRenderer() override;

    void SetMaterial(const Material& state) override;
    void SetNormalizeNormalsState(const NormalizeNormalsState& state) override;
    void SetLightingState(const LightingState& state) override;
    void SetTextureUnit7State(const TextureUnit7State& state) override;
    void SetTextureUnit6State(const TextureUnit6State& state) override;
    void SetTextureUnit5State(const TextureUnit5State& state) override;
    void SetTextureUnit4State(const TextureUnit4State& state) override;
    void SetTextureUnit3State(const TextureUnit3State& state) override;
    void SetTextureUnit2State(const TextureUnit2State& state) override;
    void SetTextureUnit1State(const TextureUnit1State& state) override;
    void SetTextureUnit0State(const TextureUnit0State& state) override;
    void SetLineState(const LineState& state) override;
    void SetPointState(const PointState& state) override;
    void SetDitheringState(const DitheringState& state) override;
    void SetTriangleOffsetState(const TriangleOffsetState& state) override;
    void SetStencilBufferState(const StencilBufferState& state) override;
    void SetDepthBufferState(const DepthBufferState& state) override;
    void SetShadingState(const ShadingState& state) override;
    void SetFillingState(const FillingState& state) override;
    void SetFogState(const FogState& state) override;
    void SetCullingState(const CullingState& state) override;
    void SetAlphaTestingState(const AlphaTestingState& state) override;
    void SetAlphaBlendingState(const AlphaBlendingState& state) override;
    void SetScissorState(const ScissorState& state) override;
    void SetColorMaskState(const ColorMaskState& state) override;

    void GetMaterial(Material& state) override;
    void GetNormalizeNormalsState(NormalizeNormalsState& state) override;
    void GetLightingState(LightingState& state) override;
    void GetTextureUnit7State(TextureUnit7State& state) override;
    void GetTextureUnit6State(TextureUnit6State& state) override;
    void GetTextureUnit5State(TextureUnit5State& state) override;
    void GetTextureUnit4State(TextureUnit4State& state) override;
    void GetTextureUnit3State(TextureUnit3State& state) override;
    void GetTextureUnit2State(TextureUnit2State& state) override;
    void GetTextureUnit1State(TextureUnit1State& state) override;
    void GetTextureUnit0State(TextureUnit0State& state) override;
    void GetLineState(LineState& state) override;
    void GetPointState(PointState& state) override;
    void GetDitheringState(DitheringState& state) override;
    void GetTriangleOffsetState(TriangleOffsetState& state) override;
    void GetStencilBufferState(StencilBufferState& state) override;
    void GetDepthBufferState(DepthBufferState& state) override;
    void GetShadingState(ShadingState& state) override;
    void GetFillingState(FillingState& state) override;
    void GetFogState(FogState& state) override;
    void GetCullingState(CullingState& state) override;
    void GetAlphaTestingState(AlphaTestingState& state) override;
    void GetAlphaBlendingState(AlphaBlendingState& state) override;
    void GetScissorState(ScissorState& state) override;
    void GetColorMaskState(ColorMaskState& state) override;

    void SetTexture(int unit, const Core::SmartPointer<ITexture>& texture) override;
    Core::SmartPointer<ITexture> GetTexture(int unit) override;
    void SetLight(int index, const Core::SmartPointer<Light>& light) override;
    Core::SmartPointer<Light> GetLight(int index) override;
    void SetTextureGenerationPlane(float a, float b, float c, float d) override;
    void SetColor(const Math::Color& color) override;
    Math::Color GetColor() override;

    void SetVertexArray(const float* positions) override;
    void SetNormalArray(const float* normals) override;
    void SetColorArray(const float* colors) override;
    void SetSecondaryColorArray(const float* colors) override;
    void SetTextureCoordinateArray(int unit, const float* coordinates) override;
    void SetIndexArray32(const std::uint32_t* indices) override;
    void SetIndexArray16(const std::uint16_t* indices) override;
    void SetPrimitiveType(int type) override;
    int GetPrimitiveType() override;
    void DrawIndexRange(int first, int last) override;
    void DrawPrimitives(int count) override;
    void SetTexCoordRates(const float* rates) override;
    void DrawArrays(int type, int firstVertex, int primitiveCount) override;
    void DrawIndexedPrimitives(int type, int firstIndex, int primitiveCount) override;
    void SetVertexBuffer(int stream, const Core::SmartPointer<VertexBuffer>& buffer) override;
    void SetIndexBuffer(const Core::SmartPointer<IndexBuffer>& buffer) override;

    void DrawSurface(const Core::SmartPointer<Surface>& surface, int x, int y, int sourceX, int sourceY, int width,
                     int height, bool flipHorizontally, bool flipVertically) override;
    void DrawRectangle(float x1, float y1, float x2, float y2) override;
    void SetLineStipple(bool enabled) override;
    bool IsLineStipple() override;
    void SetLineStipplePattern(std::uint16_t pattern) override;
    std::uint16_t GetLineStipplePattern() override;
    void SetLineStippleFactor(int factor) override;
    int GetLineStippleFactor() override;
    int Present() override;

    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() override;
    void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetWorldMatrix() override;
    void SetViewMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetViewMatrix() override;
    void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetProjectionMatrix() override;
    void SetTextureMatrix(int unit, const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetTextureMatrix(int unit) override;
    bool Project(Math::Vector3D& window, const Math::Vector3D& object) override;
    bool Unproject(Math::Vector3D& object, const Math::Vector3D& window) override;

    void ClearColorBuffer(const Math::Color& color) override;
    void ClearDepthBuffer(float depth) override;
    void ClearStencilBuffer(int value) override;
    void ClearBuffers(const Math::Color& color, float depth, int stencil) override;
    void ReadPixels(ByteVector& pixels) override;

    void SetDisplayMode(const DisplayMode& mode) override;
    DisplayMode GetDisplayMode() override;
    Capabilities GetCapabilities() override;
    void ToggleFullScreen() override;
    void SetVSync(bool enabled) override;
    bool GetVSync() override;

    // Runs and empties the queued raster commands without swapping: the
    // first half of Present.
    void RunRasterCommands();
    // How many raster commands wait for the next Present.
    std::size_t GetQueuedRasterCommandCount() const { return m_RasterCommands.size(); }

    const Core::StringVector& GetGLExtensions() const { return m_GLExtensions; }
    const Core::StringVector& GetGLUExtensions() const { return m_GLUExtensions; }
    const Core::StringVector& GetWGLExtensions() const { return m_WGLExtensions; }
    bool HasGLExtension(const char* name) const;
    // What the context offers, as discovered at construction (the
    // interface's GetCapabilities answers fixed values instead).
    const Capabilities& GetDiscoveredCapabilities() const { return m_Capabilities; }
    int GetCurrentTextureUnit() const { return m_CurrentTextureUnit; }
    const RenderingContext* GetRenderingContext() const { return m_RenderingContext.Get(); }
    // What the renderer knows the context holds; code that changes the
    // context without the renderer tells it here.
    GLStateCache& GetGLStateCache() { return m_GL; }

private:
    OGLRenderer(const OGLRenderer&) = delete;
    OGLRenderer& operator=(const OGLRenderer&) = delete;

    void CreateCachedStates();
    void FillExtensions();
    void WriteInformationFile();
    void ApplyVSync();
    void LoadModelView();
    // Selects unit k for a texture-unit state, then translates the state.
    void ApplyTexturingState(TexturingState& cached, const TexturingState& state);
    // The unit selection of SetTexture and SetTextureMatrix.
    void SelectTextureUnit(int unit);
    void SendLight(int index, const Light* light);
    void DrawElements(int first, int count);
    void AfterDraw();
    // Whether the next draw of triangles may sample unit 0's mipmapped
    // texture from its full-size level alone (see SetTexCoordRates).
    bool SamplesTopLevelOnly();

    DisplayMode m_DisplayMode;
    Capabilities m_Capabilities;
    Core::SmartPointer<ITexture> m_Textures[MaxTextureSlots];
    Math::Matrix4x4 m_WorldMatrix;
    Math::Matrix4x4 m_ViewMatrix;
    Math::Matrix4x4 m_ModelViewMatrix;
    Math::Matrix4x4 m_ProjectionMatrix;
    Math::Matrix4x4 m_TextureMatrices[MaxTextureMatrices];
    Viewport m_Viewport;
    int m_CurrentTextureUnit;
    Core::SmartPointer<VertexBuffer> m_VertexBuffers[MaxVertexStreams];
    Core::SmartPointer<IndexBuffer> m_IndexBuffer;

    const float* m_Positions;
    const float* m_Colors;
    const float* m_SecondaryColors;
    const float* m_TextureCoordinates;
    const float* m_Normals;
    const void* m_Indices;
    bool m_Indices16;
    int m_DrawCount;
    int m_DrawFirst;
    int m_DrawLast;
    int m_PrimitiveType;
    float m_TexCoordRates[4];
    bool m_TexCoordRatesKnown;

    Math::Color m_Color;
    Core::SmartPointer<Material> m_Material;
    Core::SmartPointer<Light> m_Lights[MaxLights];
    std::vector<Core::SmartPointer<RasterCommand>, Core::PoolAllocator<Core::SmartPointer<RasterCommand>>>
        m_RasterCommands;
    float m_TextureGenerationPlane[4];

    Core::SmartPointer<ColorMaskState> m_ColorMaskState;
    Core::SmartPointer<ScissorState> m_ScissorState;
    Core::SmartPointer<AlphaBlendingState> m_AlphaBlendingState;
    Core::SmartPointer<AlphaTestingState> m_AlphaTestingState;
    Core::SmartPointer<CullingState> m_CullingState;
    Core::SmartPointer<FogState> m_FogState;
    Core::SmartPointer<FillingState> m_FillingState;
    Core::SmartPointer<ShadingState> m_ShadingState;
    Core::SmartPointer<DepthBufferState> m_DepthBufferState;
    Core::SmartPointer<StencilBufferState> m_StencilBufferState;
    Core::SmartPointer<TriangleOffsetState> m_TriangleOffsetState;
    Core::SmartPointer<DitheringState> m_DitheringState;
    Core::SmartPointer<PointState> m_PointState;
    Core::SmartPointer<LineState> m_LineState;
    Core::SmartPointer<TexturingState> m_TextureUnitStates[8];
    Core::SmartPointer<LightingState> m_LightingState;
    Core::SmartPointer<NormalizeNormalsState> m_NormalizeNormalsState;

    int m_SavedWindowX;
    int m_SavedWindowY;

    bool m_LineStipple;
    std::uint16_t m_LineStipplePattern;
    int m_LineStippleFactor;

    Core::StringVector m_GLExtensions;
    Core::StringVector m_GLUExtensions;
    Core::StringVector m_WGLExtensions;

    Core::SmartPointer<RenderingContext> m_RenderingContext;
    std::FILE* m_ErrorLog;
    GLStateCache m_GL;
};

// Test seam: it replaces what the context reports, so that paths a
// software driver never takes can be exercised. Set it before the
// renderer is created. (The texture-size seam is with the capability
// queries, in Renderer_GLExtensions.h.)
namespace TestHooks
{
// Used instead of glGetString(GL_EXTENSIONS); null: the driver's own.
void SetGLExtensionsOverride(const char* extensions);
} // namespace TestHooks
} // namespace Renderer
