// Textures per unit, lights, client arrays and draw calls, buffers, the
// viewport and the matrices, clears and read-back, the raster pass, the
// presentation of the frame, the full-screen switch and vertical sync.

#include "Renderer_OGLRenderer.h"

#include "Renderer_Adapter.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_ITexture.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureOGL.h"
#include "Renderer_TexturingState.h"

#include "Core_Memory.h"
#include "PAL_ErrorReport.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace
{
    const char* const SourceName = "Renderer_OGLRendererDraw";

    // The most texels per pixel step for which a mipmapped texture is
    // sampled from its full-size level alone: one, and the rounding of the
    // rates computed for it. At 1.0001 the next level's weight is below
    // 1/6000, under half a step of an 8-bit channel.
    const double MaxTopLevelFootprint = 1.0001;

    bool PrimitiveMode(int type, GLenum& mode)
    {
        switch (type)
        {
        case Renderer::PrimitivePoints: mode = GL_POINTS; return true;
        case Renderer::PrimitiveLines: mode = GL_LINES; return true;
        case Renderer::PrimitiveLineStrip: mode = GL_LINE_STRIP; return true;
        case Renderer::PrimitiveTriangles: mode = GL_TRIANGLES; return true;
        case Renderer::PrimitiveTriangleStrip: mode = GL_TRIANGLE_STRIP; return true;
        case Renderer::PrimitiveTriangleFan: mode = GL_TRIANGLE_FAN; return true;
        default: return false;
        }
    }

    // Vertices (or indices) needed for a number of primitives of a type.
    int VertexCount(int type, int primitives)
    {
        switch (type)
        {
        case Renderer::PrimitivePoints: return primitives;
        case Renderer::PrimitiveLines: return 2 * primitives;
        case Renderer::PrimitiveLineStrip: return primitives + 1;
        case Renderer::PrimitiveTriangles: return 3 * primitives;
        case Renderer::PrimitiveTriangleStrip:
        case Renderer::PrimitiveTriangleFan: return primitives + 2;
        default: return 0;
        }
    }

    void ToDoubles(const Math::Matrix4x4& matrix, GLdouble* out)
    {
        for (int i = 0; i < 16; ++i)
            out[i] = matrix[i];
    }

    // The light as sent to the fixed-function pipeline.
    struct LightRecord
    {
        int kind; // 0 point, 1 spot, 2 directional
        Math::Color ambient;
        Math::Color diffuse;
        Math::Color specular;
        GLfloat position[3];
        GLfloat direction[3];
        GLfloat exponent;
        GLfloat cutOff;
        GLfloat constant;
        GLfloat linear;
        GLfloat quadratic;
        bool enabled;

        LightRecord()
            : kind(2), ambient(0.0f, 0.0f, 0.0f, 1.0f), diffuse(1.0f, 1.0f, 1.0f, 1.0f),
              specular(1.0f, 1.0f, 1.0f, 1.0f), position{0.0f, 0.0f, 0.0f}, direction{0.0f, 0.0f, -1.0f},
              exponent(0.0f), cutOff(180.0f), constant(1.0f), linear(0.0f), quadratic(0.0f), enabled(false)
        {
        }
    };

    void SetVector(GLfloat* out, const Math::Vector3D& vector)
    {
        out[0] = vector.x;
        out[1] = vector.y;
        out[2] = vector.z;
    }

    // The client-array setters in one table of (components, type, stride,
    // pointer) functions: positions, normals, colours, secondary colours, fog
    // coordinates, colours again, then texture coordinates of 32 units.
    typedef void (*ArrayPointerSetter)(GLint, GLenum, GLsizei, const GLvoid*);

    void SetVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
    {
        glVertexPointer(size, type, stride, pointer);
    }

    void SetNormalPointer(GLint, GLenum type, GLsizei stride, const GLvoid* pointer)
    {
        glNormalPointer(type, stride, pointer);
    }

    void SetColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
    {
        glColorPointer(size, type, stride, pointer);
    }

    void SetFogCoordinatePointer(GLint, GLenum type, GLsizei stride, const GLvoid* pointer)
    {
        if (Renderer::g_GLEntryPoints.fogCoordPointer != nullptr)
            Renderer::g_GLEntryPoints.fogCoordPointer(type, stride, pointer);
    }

    void SetTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)
    {
        glTexCoordPointer(size, type, stride, pointer);
    }

    struct ArrayPointerTable
    {
        ArrayPointerSetter setters[38];

        ArrayPointerTable()
        {
            setters[0] = SetVertexPointer;
            setters[1] = SetNormalPointer;
            setters[2] = SetColorPointer;
            // The secondary-colour entry point as the table holds it before
            // any context exists: empty.
            setters[3] = reinterpret_cast<ArrayPointerSetter>(Renderer::g_GLEntryPoints.secondaryColorPointerEXT);
            setters[4] = SetFogCoordinatePointer;
            setters[5] = SetColorPointer;
            for (int unit = 0; unit < 32; ++unit)
                setters[6 + unit] = SetTexCoordPointer;
        }
    };

    const ArrayPointerTable g_ArrayPointerTable;
}

// ---------------------------------------------------------------------------
// Textures, lights, colour

void Renderer::OGLRenderer::SelectTextureUnit(int unit)
{
    // Only a unit that multitexturing allows and the slots hold is made active in GL. Any other
    // request records unit 0 but leaves GL's active unit as it was, so the recorded unit and GL's
    // can differ; SamplesTopLevelOnly checks both.
    if (m_Capabilities.multitexture && unit >= 0 && unit < m_Capabilities.textureUnits && unit < MaxTextureSlots)
    {
        m_CurrentTextureUnit = unit;
        m_GL.ActiveTexture(unit);
    }
    else
        m_CurrentTextureUnit = 0;
}

void Renderer::OGLRenderer::SetTexture(int unit, const Core::SmartPointer<ITexture>& texture)
{
    // Units past the slots are nobody's: ignored.
    if (unit < 0 || unit >= MaxTextureSlots)
        return;
    // The unit is selected first so that the bind below lands on this unit and not on whichever
    // one was active before.
    SelectTextureUnit(unit);
    m_Textures[unit] = texture;
    // An empty texture unbinds both the 1D and the 2D target of the unit, so neither keeps a
    // texture bound from an earlier call.
    if (texture.Get() == nullptr)
    {
        m_GL.BindTexture(GL_TEXTURE_1D, 0);
        m_GL.BindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    m_GL.BindTexture(texture->GetDimension() == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D, texture->GetHandle());
}

Core::SmartPointer<Renderer::ITexture> Renderer::OGLRenderer::GetTexture(int unit)
{
    // A unit outside the slots yields an empty pointer, not an error.
    if (unit < 0 || unit >= MaxTextureSlots)
        return Core::SmartPointer<ITexture>();
    return m_Textures[unit];
}

// Storing the pointer keeps the light object alive, but SendLight copies its values into GL. Later
// changes to the object reach GL only when SetLight is called again.
void Renderer::OGLRenderer::SetLight(int index, const Core::SmartPointer<Light>& light)
{
    if (index < 0 || index >= MaxLights)
        return;
    m_Lights[index] = light;
    SendLight(index, light.Get());
}

void Renderer::OGLRenderer::SendLight(int index, const Light* light)
{
    // A null light sends the record's defaults. That is a disabled directional light whose
    // position goes out as (0, 0, 1, 0), so the GL light is switched off.
    LightRecord record;
    if (light != nullptr)
    {
        // The kinds are tried in this order, so an object that is more than one of them is sent as
        // the first that matches.
        if (const DirectionalLight* directional = dynamic_cast<const DirectionalLight*>(light))
        {
            record.kind = 2;
            SetVector(record.direction, directional->position);
        }
        else if (const SpotLight* spot = dynamic_cast<const SpotLight*>(light))
        {
            record.kind = 1;
            SetVector(record.position, spot->position);
            SetVector(record.direction, spot->direction);
            record.exponent = spot->exponent;
            record.cutOff = spot->cutOff;
            record.constant = spot->constantAttenuation;
            record.linear = spot->linearAttenuation;
            record.quadratic = spot->quadraticAttenuation;
        }
        else if (const PointLight* point = dynamic_cast<const PointLight*>(light))
        {
            record.kind = 0;
            SetVector(record.position, point->position);
            record.constant = point->constantAttenuation;
            record.linear = point->linearAttenuation;
            record.quadratic = point->quadraticAttenuation;
        }
        else
            return; // a light of no known kind is kept but not sent
        record.ambient = light->ambient;
        record.diffuse = light->diffuse;
        record.specular = light->specular;
        record.enabled = light->enabled;
    }

    // GL numbers its lights consecutively from GL_LIGHT0, so index 3 addresses GL_LIGHT3. The
    // range check in SetLight keeps the index within MaxLights.
    const GLenum id = GL_LIGHT0 + index;
    m_GL.Enable(id, record.enabled);
    const GLfloat ambient[4] = {record.ambient.r, record.ambient.g, record.ambient.b, record.ambient.a};
    const GLfloat diffuse[4] = {record.diffuse.r, record.diffuse.g, record.diffuse.b, record.diffuse.a};
    const GLfloat specular[4] = {record.specular.r, record.specular.g, record.specular.b, record.specular.a};
    glLightfv(id, GL_AMBIENT, ambient);
    glLightfv(id, GL_DIFFUSE, diffuse);
    glLightfv(id, GL_SPECULAR, specular);

    // A w of 0 makes GL treat the light as directional. For example, a direction of (0, 0, -1) is
    // sent as (0, 0, 1, 0).
    if (record.kind == 2)
    {
        // OpenGL takes the direction towards the light.
        const GLfloat position[4] = {-record.direction[0], -record.direction[1], -record.direction[2], 0.0f};
        glLightfv(id, GL_POSITION, position);
        return;
    }
    // A w of 1 makes the light positional. GL transforms the position by the modelview matrix
    // current at this call, so the matrices set before SetLight decide where the light ends up.
    const GLfloat position[4] = {record.position[0], record.position[1], record.position[2], 1.0f};
    glLightfv(id, GL_POSITION, position);
    // A cutoff of 180 is GL's value for light that spreads uniformly in every direction, which
    // turns a point light's spot cone off.
    if (record.kind == 0)
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    else
    {
        glLightf(id, GL_SPOT_CUTOFF, record.cutOff);
        glLightfv(id, GL_SPOT_DIRECTION, record.direction);
        glLightf(id, GL_SPOT_EXPONENT, record.exponent);
    }
    glLightf(id, GL_CONSTANT_ATTENUATION, record.constant);
    glLightf(id, GL_LINEAR_ATTENUATION, record.linear);
    glLightf(id, GL_QUADRATIC_ATTENUATION, record.quadratic);
}

Core::SmartPointer<Renderer::Light> Renderer::OGLRenderer::GetLight(int index)
{
    if (index < 0 || index >= MaxLights)
        return Core::SmartPointer<Light>();
    return m_Lights[index];
}

void Renderer::OGLRenderer::SetTextureGenerationPlane(float a, float b, float c, float d)
{
    m_TextureGenerationPlane[0] = a;
    m_TextureGenerationPlane[1] = b;
    m_TextureGenerationPlane[2] = c;
    m_TextureGenerationPlane[3] = d;
}

void Renderer::OGLRenderer::SetColor(const Math::Color& color)
{
    // The colour is cached so that GetColor returns the last value set, even after drawing with
    // colour arrays leaves GL's current colour undefined.
    m_Color = color;
    m_GL.Color(color.r, color.g, color.b, color.a);
}

Math::Color Renderer::OGLRenderer::GetColor()
{
    return m_Color;
}

// ---------------------------------------------------------------------------
// Client arrays and draw calls

void Renderer::OGLRenderer::SetVertexArray(const float* positions)
{
    // Only the pointer is kept, never the data. The caller's array must stay valid until the last
    // draw that uses it. A non-null m_Positions is what lets DrawPrimitives and DrawIndexRange
    // draw at all.
    m_Positions = positions;
    if (positions == nullptr)
    {
        m_GL.ClientState(GL_VERTEX_ARRAY, false);
        return;
    }
    m_GL.ClientState(GL_VERTEX_ARRAY, true);
    m_GL.VertexPointer(positions);
}

void Renderer::OGLRenderer::SetNormalArray(const float* normals)
{
    m_Normals = normals;
    if (normals == nullptr)
    {
        m_GL.ClientState(GL_NORMAL_ARRAY, false);
        return;
    }
    m_GL.ClientState(GL_NORMAL_ARRAY, true);
    m_GL.NormalPointer(normals);
}

void Renderer::OGLRenderer::SetColorArray(const float* colors)
{
    m_Colors = colors;
    if (colors == nullptr)
    {
        m_GL.ClientState(GL_COLOR_ARRAY, false);
        return;
    }
    m_GL.ClientState(GL_COLOR_ARRAY, true);
    m_GL.ColorPointer(colors);
}

void Renderer::OGLRenderer::SetSecondaryColorArray(const float* colors)
{
    // Without the entry point there is no secondary colour to set.
    if (g_GLEntryPoints.secondaryColorPointerEXT == nullptr)
        return;
    // The record is left untouched when the entry point is absent, so it never names an array that
    // GL was not given.
    m_SecondaryColors = colors;
    if (colors == nullptr)
    {
        m_GL.ClientState(GL_SECONDARY_COLOR_ARRAY, false);
        return;
    }
    m_GL.ClientState(GL_SECONDARY_COLOR_ARRAY, true);
    m_GL.SecondaryColorPointer(g_GLEntryPoints.secondaryColorPointerEXT, colors);
}

void Renderer::OGLRenderer::SetTextureCoordinateArray(int unit, const float* coordinates)
{
    if (unit < 0 || unit >= MaxTextureSlots)
        return;
    m_TextureCoordinates = coordinates;
    // The client-active unit decides which unit's array the client state and the pointer below
    // apply to. Without multitexturing there is a single unit, and no selection is needed.
    if (m_Capabilities.multitexture)
        m_GL.ClientActiveTexture(unit);
    if (coordinates == nullptr)
    {
        m_GL.ClientState(GL_TEXTURE_COORD_ARRAY, false);
        return;
    }
    m_GL.ClientState(GL_TEXTURE_COORD_ARRAY, true);
    m_GL.TexCoordPointer(coordinates);
}

void Renderer::OGLRenderer::SetIndexArray32(const std::uint32_t* indices)
{
    // Only the pointer is kept. The 16-bit flag chooses both the GL index type and the element
    // size that DrawElements uses to offset first. A null array makes DrawElements draw vertices
    // in order instead.
    m_Indices = indices;
    m_Indices16 = false;
}

void Renderer::OGLRenderer::SetIndexArray16(const std::uint16_t* indices)
{
    m_Indices = indices;
    m_Indices16 = true;
}

void Renderer::OGLRenderer::SetPrimitiveType(int type)
{
    m_PrimitiveType = type;
}

int Renderer::OGLRenderer::GetPrimitiveType()
{
    return m_PrimitiveType;
}

// The four rates are the changes of the two texture coordinates per pixel step: the first pair
// along x, the second along y. A null pointer marks them unknown, which turns off the top-level
// shortcut in SamplesTopLevelOnly.
void Renderer::OGLRenderer::SetTexCoordRates(const float* rates)
{
    m_TexCoordRatesKnown = rates != nullptr;
    for (int i = 0; i < 4; ++i)
        m_TexCoordRates[i] = rates ? rates[i] : 0.0f;
}

bool Renderer::OGLRenderer::SamplesTopLevelOnly()
{
    // The shortcut applies only to triangle lists on unit 0, and only when unit 0 is also GL's
    // active unit. That is because the filter switch in DrawElements changes the 2D texture of the
    // active unit.
    if (!m_TexCoordRatesKnown || m_PrimitiveType != PrimitiveTriangles || m_CurrentTextureUnit != 0 ||
        (m_Capabilities.multitexture && m_GL.GetActiveTexture() != 0))
        return false;
    const TexturingState& unit = *m_TextureUnitStates[0];
    // Unit 0 must be enabled, use filter setting 1, be two-dimensional and generate no
    // coordinates. Generated coordinates would make the supplied rates meaningless.
    if (!unit.enabled || unit.filter != 1 || unit.oneDimensional || unit.coordinateGeneration != 0)
        return false;
    const TextureOGL* texture = dynamic_cast<const TextureOGL*>(m_Textures[0].Get());
    if (texture == nullptr || !const_cast<TextureOGL*>(texture)->HasMipmaps() || texture->GetLevelWidth() <= 0 ||
        texture->GetLevelHeight() <= 0)
        return false;
    // The texels one pixel step crosses along x and along y; at most one
    // (with room for the rounding of the rates) means the mipmapped filter
    // magnifies, or minifies by so little that the next level's weight
    // cannot show in 8 bits.
    const double width = texture->GetLevelWidth(), height = texture->GetLevelHeight();
    // Worked example for a 256 by 256 level with rates 0.002 and 0.003. The products are 0.512 and
    // 0.768, so alongX is the square root of 0.851968, about 0.923, and that step passes. A rate
    // pair of 0.004 and 0 gives 1.024, which fails.
    const double alongX = std::hypot(m_TexCoordRates[0] * width, m_TexCoordRates[1] * height);
    const double alongY = std::hypot(m_TexCoordRates[2] * width, m_TexCoordRates[3] * height);
    return alongX <= MaxTopLevelFootprint && alongY <= MaxTopLevelFootprint;
}

// first and count are counted in indices when an index array is set, and in vertices otherwise.
void Renderer::OGLRenderer::DrawElements(int first, int count)
{
    GLenum mode;
    if (!PrimitiveMode(m_PrimitiveType, mode))
        return;
    // The mipmapped filter computes a level of detail per pixel and, past a
    // texel per pixel, blends two levels; where no texel is smaller than a
    // pixel it takes the full-size level alone, as the plain filter does.
    const bool topLevelOnly = SamplesTopLevelOnly();
    // The minification filter of the 2D texture on the active unit is plain GL_LINEAR only for
    // this one draw. GL_LINEAR_MIPMAP_LINEAR is set again right after it.
    if (topLevelOnly)
        m_GL.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (m_Indices != nullptr)
    {
        // The pointer arithmetic is on the typed pointer, so first is scaled by the element size.
        // For example, a first of 10 starts 20 bytes in for 16-bit indices and 40 bytes in for
        // 32-bit ones.
        if (m_Indices16)
            glDrawElements(mode, count, GL_UNSIGNED_SHORT, static_cast<const std::uint16_t*>(m_Indices) + first);
        else
            glDrawElements(mode, count, GL_UNSIGNED_INT, static_cast<const std::uint32_t*>(m_Indices) + first);
    }
    else
        glDrawArrays(mode, first, count);
    if (topLevelOnly)
        m_GL.TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    AfterDraw();
}

void Renderer::OGLRenderer::AfterDraw()
{
    // The current colour is undefined after drawing with colour arrays.
    if (m_Colors != nullptr)
        m_GL.ForgetCurrentColor();
}

// The draw starts at element 0 and covers count vertices, or count indices when an index array is
// set. m_DrawCount is non-zero only while the draw runs.
void Renderer::OGLRenderer::DrawPrimitives(int count)
{
    m_DrawCount = count;
    m_DrawFirst = 0;
    m_DrawLast = count - 1;
    if (m_Positions != nullptr && count > 0)
        DrawElements(0, count);
    m_DrawCount = 0;
}

// The range is inclusive: a first of 4 and a last of 9 draw 6 elements. All three draw fields are
// zeroed afterwards, whether or not anything was drawn.
void Renderer::OGLRenderer::DrawIndexRange(int first, int last)
{
    m_DrawFirst = first;
    m_DrawLast = last;
    m_DrawCount = last - first + 1;
    // A range that ends before it starts has nothing to draw.
    if (m_Positions != nullptr && m_DrawCount > 0 && first >= 0)
        DrawElements(first, m_DrawCount);
    m_DrawCount = 0;
    m_DrawFirst = 0;
    m_DrawLast = 0;
}

// This path takes its type per call and ignores the stored primitive type, the index array and the
// top-level shortcut. For example, type triangles from vertex 6 with 2 primitives calls
// glDrawArrays(mode, 6, 6).
void Renderer::OGLRenderer::DrawArrays(int type, int firstVertex, int primitiveCount)
{
    GLenum mode;
    if (!PrimitiveMode(type, mode))
        return;
    const int vertices = VertexCount(type, primitiveCount);
    if (vertices <= 0 || firstVertex < 0)
        return;
    glDrawArrays(mode, firstVertex, vertices);
    AfterDraw();
}

// The indices come from the bound index buffer rather than the index array. firstIndex is turned
// into a byte offset, so 5 with 32-bit indices starts 20 bytes in.
void Renderer::OGLRenderer::DrawIndexedPrimitives(int type, int firstIndex, int primitiveCount)
{
    GLenum mode;
    if (m_IndexBuffer.Get() == nullptr || !PrimitiveMode(type, mode))
        return;
    const int indices = VertexCount(type, primitiveCount);
    if (indices <= 0 || firstIndex < 0)
        return;
    const bool wide = m_IndexBuffer->Is32Bit();
    const char* data = static_cast<const char*>(m_IndexBuffer->GetIndexData());
    glDrawElements(mode, indices, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   data + static_cast<std::size_t>(firstIndex) * (wide ? 4u : 2u));
    AfterDraw();
}

// The old buffer is deactivated before the new one is activated. Setting the same buffer again
// therefore deactivates it and then activates it once more.
void Renderer::OGLRenderer::SetVertexBuffer(int stream, const Core::SmartPointer<VertexBuffer>& buffer)
{
    if (stream < 0 || stream >= MaxVertexStreams)
        return;
    if (m_VertexBuffers[stream].Get() != nullptr)
        m_VertexBuffers[stream]->Deactivate();
    m_VertexBuffers[stream] = buffer;
    if (buffer.Get() != nullptr)
        buffer->Activate();
    // Buffers set up the context themselves.
    m_GL.Forget();
}

void Renderer::OGLRenderer::SetIndexBuffer(const Core::SmartPointer<IndexBuffer>& buffer)
{
    if (m_IndexBuffer.Get() != nullptr)
        m_IndexBuffer->Deactivate();
    m_IndexBuffer = buffer;
    if (buffer.Get() != nullptr)
        buffer->Activate();
    m_GL.Forget();
}

// ---------------------------------------------------------------------------
// Rectangles, stipple, surfaces, presentation

void Renderer::OGLRenderer::DrawSurface(const Core::SmartPointer<Surface>& surface, int x, int y, int sourceX,
                                        int sourceY, int width, int height, bool flipHorizontally,
                                        bool flipVertically)
{
    // The surface is only queued here. It is drawn by RunRasterCommands at the next Present, after
    // everything drawn before then and in the order queued.
    Core::SmartPointer<RasterCommand> command(LUMORA_NEW DrawSurfaceCommand(
        surface, x, y, sourceX, sourceY, width, height, flipHorizontally, flipVertically));
    m_RasterCommands.push_back(command);
}

void Renderer::OGLRenderer::DrawRectangle(float x1, float y1, float x2, float y2)
{
    // Unlike DrawSurface, the rectangle is drawn at once, with the current matrices and depth
    // state.
    glRectf(x1, y1, x2, y2);
}

void Renderer::OGLRenderer::SetLineStipple(bool enabled)
{
    m_LineStipple = enabled;
    m_GL.Enable(GL_LINE_STIPPLE, enabled);
}

bool Renderer::OGLRenderer::IsLineStipple()
{
    return m_LineStipple;
}

void Renderer::OGLRenderer::SetLineStipplePattern(std::uint16_t pattern)
{
    m_LineStipplePattern = pattern;
    // glLineStipple takes the factor and the pattern together, so both setters send the current
    // pair.
    m_GL.LineStipple(m_LineStippleFactor, m_LineStipplePattern);
}

std::uint16_t Renderer::OGLRenderer::GetLineStipplePattern()
{
    return m_LineStipplePattern;
}

void Renderer::OGLRenderer::SetLineStippleFactor(int factor)
{
    m_LineStippleFactor = factor;
    m_GL.LineStipple(m_LineStippleFactor, m_LineStipplePattern);
}

int Renderer::OGLRenderer::GetLineStippleFactor()
{
    return m_LineStippleFactor;
}

// Queued surfaces are drawn in window pixels, with the origin at the lower left and the size taken
// from the stored viewport. The matrices and the depth state are put back afterwards in the
// reverse of the order they were changed, leaving the modelview matrix mode current.
void Renderer::OGLRenderer::RunRasterCommands()
{
    if (m_RasterCommands.empty())
        return;

    // The pushed copies are changed and popped again: the matrices the
    // context holds afterwards are those it held before.
    m_GL.MatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    m_GL.MatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<GLdouble>(m_Viewport.width), 0.0, static_cast<GLdouble>(m_Viewport.height));

    DepthBufferState saved;
    // The depth state is read before it changes, so it can be restored exactly afterwards.
    GetDepthBufferState(saved);
    DepthBufferState copying;
    copying.function = 1;
    // With the depth test and depth writes off, surfaces cover whatever was drawn and leave the
    // depth buffer as it was.
    copying.testEnabled = false;
    copying.writeEnabled = false;
    SetDepthBufferState(copying);

    // Commands queued while the pass runs wait for the next one.
    std::vector<Core::SmartPointer<RasterCommand>, Core::PoolAllocator<Core::SmartPointer<RasterCommand>>> commands;
    commands.swap(m_RasterCommands);
    for (Core::SmartPointer<RasterCommand>& command : commands)
        command->Execute(*this);

    SetDepthBufferState(saved);
    m_GL.MatrixMode(GL_PROJECTION);
    glPopMatrix();
    m_GL.MatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

int Renderer::OGLRenderer::Present()
{
    // The raster pass runs before the swap, so surfaces queued during this frame appear in it.
    // Without a window nothing is swapped, yet 1 is still returned.
    RunRasterCommands();
    if (m_DisplayMode.window != nullptr)
        PAL::SwapGLWindow(*m_DisplayMode.window);
    // The swap reports nothing; it is taken as done.
    return 1;
}

// ---------------------------------------------------------------------------
// Viewport and matrices

void Renderer::OGLRenderer::SetViewport(const Viewport& viewport)
{
    // The stored copy is what RunRasterCommands, Project and Unproject use.
    m_Viewport = viewport;
    m_GL.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    m_GL.DepthRange(viewport.nearZ, viewport.farZ);
}

Renderer::Viewport Renderer::OGLRenderer::GetViewport()
{
    // The viewport is read back from the context rather than from m_Viewport. The initial values
    // stand only if the queries write nothing.
    GLint rectangle[4] = {0, 0, 0, 0};
    GLfloat range[2] = {0.0f, 1.0f};
    glGetIntegerv(GL_VIEWPORT, rectangle);
    glGetFloatv(GL_DEPTH_RANGE, range);
    Viewport viewport = {rectangle[0], rectangle[1], rectangle[2], rectangle[3], range[0], range[1]};
    return viewport;
}

void Renderer::OGLRenderer::LoadModelView()
{
    // The combined matrix is kept so that Project and Unproject use the same matrix GL was given.
    // Both setters rebuild it, so world and view can be set in either order.
    m_ModelViewMatrix = m_ViewMatrix * m_WorldMatrix;
    m_GL.LoadMatrix(GL_MODELVIEW, m_ModelViewMatrix.Data());
}

void Renderer::OGLRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix)
{
    m_WorldMatrix = matrix;
    LoadModelView();
}

Math::Matrix4x4 Renderer::OGLRenderer::GetWorldMatrix()
{
    return m_WorldMatrix;
}

void Renderer::OGLRenderer::SetViewMatrix(const Math::Matrix4x4& matrix)
{
    m_ViewMatrix = matrix;
    LoadModelView();
}

Math::Matrix4x4 Renderer::OGLRenderer::GetViewMatrix()
{
    return m_ViewMatrix;
}

void Renderer::OGLRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix)
{
    m_ProjectionMatrix = matrix;
    m_GL.LoadMatrix(GL_PROJECTION, m_ProjectionMatrix.Data());
}

Math::Matrix4x4 Renderer::OGLRenderer::GetProjectionMatrix()
{
    return m_ProjectionMatrix;
}

void Renderer::OGLRenderer::SetTextureMatrix(int unit, const Math::Matrix4x4& matrix)
{
    if (unit < 0 || unit >= MaxTextureMatrices)
        return;
    SelectTextureUnit(unit);
    m_TextureMatrices[unit] = matrix;
    m_GL.LoadMatrix(GL_TEXTURE, matrix.Data());
}

Math::Matrix4x4 Renderer::OGLRenderer::GetTextureMatrix(int unit)
{
    if (unit < 0 || unit >= MaxTextureMatrices)
        return Math::Matrix4x4::Identity();
    return m_TextureMatrices[unit];
}

namespace
{
    // gluProject or gluUnProject with the stored transforms and viewport; the
    // output is written only when GLU succeeds.
    bool MapPoint(bool toWindow, const Math::Matrix4x4& modelViewMatrix, const Math::Matrix4x4& projectionMatrix,
                  const Renderer::Viewport& stored, Math::Vector3D& out, const Math::Vector3D& in)
    {
        GLdouble modelView[16];
        GLdouble projection[16];
        // The sixteen elements are widened in index order to the doubles that GLU's mapping
        // functions take.
        ToDoubles(modelViewMatrix, modelView);
        ToDoubles(projectionMatrix, projection);
        const GLint viewport[4] = {stored.x, stored.y, stored.width, stored.height};
        GLdouble x = 0.0;
        GLdouble y = 0.0;
        GLdouble z = 0.0;
        const GLint ok = toWindow ? gluProject(in.x, in.y, in.z, modelView, projection, viewport, &x, &y, &z)
                                  : gluUnProject(in.x, in.y, in.z, modelView, projection, viewport, &x, &y, &z);
        // GLU reports failure, for example for a matrix it cannot invert when unprojecting. out is
        // then left unchanged.
        if (ok != GL_TRUE)
            return false;
        out = Math::Vector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        return true;
    }
}

// Window coordinates are pixels from the lower left of the stored viewport, with z inside its
// depth range.
bool Renderer::OGLRenderer::Project(Math::Vector3D& window, const Math::Vector3D& object)
{
    return MapPoint(true, m_ModelViewMatrix, m_ProjectionMatrix, m_Viewport, window, object);
}

bool Renderer::OGLRenderer::Unproject(Math::Vector3D& object, const Math::Vector3D& window)
{
    return MapPoint(false, m_ModelViewMatrix, m_ProjectionMatrix, m_Viewport, object, window);
}

// ---------------------------------------------------------------------------
// Clears and read-back

void Renderer::OGLRenderer::ClearColorBuffer(const Math::Color& color)
{
    // The clear value stays set in the context after the call. glClear also honours the scissor
    // box and the write masks in force.
    m_GL.ClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::OGLRenderer::ClearDepthBuffer(float depth)
{
    m_GL.ClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Renderer::OGLRenderer::ClearStencilBuffer(int value)
{
    m_GL.ClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void Renderer::OGLRenderer::ClearBuffers(const Math::Color& color, float depth, int stencil)
{
    m_GL.ClearColor(color.r, color.g, color.b, color.a);
    m_GL.ClearDepth(depth);
    m_GL.ClearStencil(stencil);
    // A single glClear clears all three buffers, with the three clear values set just before it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::OGLRenderer::ReadPixels(ByteVector& pixels)
{
    // The size comes from the display mode, not from the viewport.
    const std::size_t width = m_DisplayMode.width;
    const std::size_t height = m_DisplayMode.height;
    // Rows of width * 3 bytes padded to 4, the default pack alignment; the
    // vector is sized here so that the read can never run past it.
    const std::size_t row = (width * 3u + 3u) & ~static_cast<std::size_t>(3u);
    // Worked example: a width of 250 needs 750 bytes per row, padded to 752. A zero width or
    // height leaves the vector empty and reads nothing.
    pixels.resize(row * height);
    if (pixels.empty())
        return;
    // The pack state is set explicitly so that rows match the padding computed above. It stays set
    // after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    // The back buffer is read, so this must run before Present swaps it, because GL leaves its
    // contents undefined after a swap. Rows arrive bottom row first.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.data());
}

// ---------------------------------------------------------------------------
// Display mode, full screen, vertical sync

void Renderer::OGLRenderer::SetDisplayMode(const DisplayMode& mode)
{
    m_DisplayMode = mode;
}

Renderer::DisplayMode Renderer::OGLRenderer::GetDisplayMode()
{
    return m_DisplayMode;
}

Renderer::Capabilities Renderer::OGLRenderer::GetCapabilities()
{
    // The record is built here with fixed values; m_Capabilities, which the other methods consult,
    // is not read.
    Capabilities capabilities = {false, 1, false};
    return capabilities;
}

void Renderer::OGLRenderer::ToggleFullScreen()
{
    PAL::Window* window = m_DisplayMode.window;
    Adapter* adapter = GetAdapter();
    // With no window or no adapter, only the swap interval is applied again.
    if (window == nullptr || adapter == nullptr)
    {
        ApplyVSync();
        return;
    }
    const std::int32_t width = static_cast<std::int32_t>(m_DisplayMode.width);
    const std::int32_t height = static_cast<std::int32_t>(m_DisplayMode.height);

    bool fullScreen;
    if (m_DisplayMode.fullScreen)
    {
        // glFinish lets pending rendering complete before the display mode changes underneath it.
        glFinish();
        adapter->SetFullScreen(false);
        window->SetBorder(true);
        window->SetClientSize(width, height);
        // The window returns to the position saved when full screen was entered.
        window->SetPosition(m_SavedWindowX, m_SavedWindowY);
        fullScreen = false;
    }
    else
    {
        adapter->SetWindow(window);
        adapter->SetDisplayRequest(m_DisplayMode.width, m_DisplayMode.height, m_DisplayMode.colorBits,
                                   m_DisplayMode.refreshRate);
        // When the adapter cannot set a mode for the request, nothing changes apart from the swap
        // interval being applied again.
        if (!adapter->CanSetBestMode())
        {
            ApplyVSync();
            return;
        }
        glFinish();
        std::int32_t x = 0;
        std::int32_t y = 0;
        // The window position is saved for the return from full screen, and the window stays
        // hidden while the mode and its frame change.
        window->GetPosition(x, y);
        m_SavedWindowX = x;
        m_SavedWindowY = y;
        window->SetVisible(false);
        adapter->SetFullScreen(true);
        window->SetBorder(false);
        window->SetPosition(0, 0);
        window->SetClientSize(width, height);
        fullScreen = true;
    }

    window->SetVisible(true);
    // The window stays on top only while it is full screen. In every path that switches, the swap
    // interval is applied again from the stored setting.
    window->SetTopMost(fullScreen);
    m_DisplayMode.fullScreen = fullScreen;
    ApplyVSync();
}

void Renderer::OGLRenderer::SetVSync(bool enabled)
{
    // The request is stored even when swap control is absent, so GetVSync reports what was asked
    // for.
    m_DisplayMode.verticalSync = enabled;
    ApplyVSync();
}

bool Renderer::OGLRenderer::GetVSync()
{
    return m_DisplayMode.verticalSync;
}

void Renderer::OGLRenderer::ApplyVSync()
{
    if (!m_Capabilities.swapControl)
        return;
    PAL::BeginWin32Call("SDL_GL_SetSwapInterval", "Renderer::OGLRenderer::SetVSync", __LINE__, SourceName);
    // An interval of 1 waits for one vertical retrace per swap, and 0 does not wait. A failed call
    // is reported through the check that follows.
    const bool ok = PAL::SetGLSwapInterval(m_DisplayMode.verticalSync ? 1 : 0);
    PAL::CheckWin32Call(!ok);
}
