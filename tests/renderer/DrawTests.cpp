// Drawing on a real context, read back from the back buffer before any swap:
// the raster pass that copies surfaces, draw calls, lights, transforms.

#include "RendererTestSupport.h"

#include "Renderer_DepthBufferState.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_Light.h"
#include "Renderer_Surface.h"

#include "PAL_GLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

using namespace Renderer;

namespace
{
    // Width and height, in pixels, of the window most tests draw into.
    const int Size = 64;

    // A surface whose pixel (column c, stored row r) is (c, r, 100, 255).
    Core::SmartPointer<Surface> Gradient(int width, int height)
    {
        // Four bytes per pixel, as the pointer step below shows. The byte casts wrap at 256, so
        // tests keep gradients narrower and shorter than that. A pixel's red gives its column,
        // green its stored row, and blue 100 marks it as copied.
        Core::SmartPointer<Surface> surface(new (__FILE__, __LINE__) Surface(width, height, 0));
        std::uint8_t* p = surface->GetPixels();
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c, p += 4)
            {
                p[0] = static_cast<std::uint8_t>(c);
                p[1] = static_cast<std::uint8_t>(r);
                p[2] = 100;
                p[3] = 255;
            }
        return surface;
    }

    struct Pixel
    {
        int r;
        int g;
        int b;
    };

    Pixel At(int x, int y)
    {
        // Only red, green and blue are read back; alpha is never checked.
        unsigned char rgb[3];
        RendererTest::ReadPixel(x, y, rgb);
        return Pixel{rgb[0], rgb[1], rgb[2]};
    }

    GLint GetInt(GLenum name)
    {
        // Starts at -1, so a query that writes nothing is distinguishable from a real 0.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
}

class Drawing : public ::testing::Test
{
protected:
    // The window is cleared to black, so a blue of 0 marks a pixel no copy touched; copied pixels
    // have blue 100.
    Drawing() : gl(Size, Size)
    {
        renderer().ClearColorBuffer(Math::Color(0, 0, 0, 1));
    }

    OGLRenderer& renderer() { return gl.Get(); }

    // Copies with the given arguments and checks the back buffer's row y0.
    void Copy(const Core::SmartPointer<Surface>& surface, int x, int y, int sx, int sy, int w, int h, bool fx = false,
              bool fy = false)
    {
        // DrawSurface only queues a raster command. The counts check that exactly one was queued
        // and that running the queue empties it.
        renderer().DrawSurface(surface, x, y, sx, sy, w, h, fx, fy);
        EXPECT_EQ(1u, renderer().GetQueuedRasterCommandCount());
        renderer().RunRasterCommands();
        EXPECT_EQ(0u, renderer().GetQueuedRasterCommandCount());
    }

    RendererTest::GLWindow gl;
};

TEST_F(Drawing, LeftClipSkipsTheCutColumns)
{
    // With x at -10, the first ten source columns are cut. Window column x shows source column x +
    // 10, and the 50-wide surface ends at window column 40.
    Copy(Gradient(50, 4), -10, 0, 0, 0, 50, 4);
    for (int x = 0; x < 40; ++x)
    {
        const Pixel p = At(x, 0);
        ASSERT_EQ(x + 10, p.r) << x;
        ASSERT_EQ(100, p.b) << x;
    }
    EXPECT_EQ(0, At(40, 0).b);
    EXPECT_EQ(3, At(5, 3).g);
    EXPECT_EQ(0, At(5, 4).b);
}

TEST_F(Drawing, BottomClipSkipsTheCutRows)
{
    // With y at -6, source rows 0..5 are cut. Window row 0 shows row 6, row 3 shows row 9, and row
    // 4 is empty.
    Copy(Gradient(8, 10), 0, -6, 0, 0, 8, 10);
    EXPECT_EQ(6, At(2, 0).g);
    EXPECT_EQ(9, At(2, 3).g);
    EXPECT_EQ(0, At(2, 4).b);
}

TEST_F(Drawing, RightOverhangOnlyShortensTheCopy)
{
    const int width = Size + 20;
    // The surface is 84 wide but the window only 64. Columns 0..63 are copied, and window column
    // 63 shows source column 63, which is width - 21.
    Copy(Gradient(width, 2), 0, 0, 0, 0, width, 2);
    EXPECT_EQ(0, At(0, 0).r);
    EXPECT_EQ(width - 21, At(Size - 1, 0).r);
}

TEST_F(Drawing, SourceRectangleAndSizeLimit)
{
    // Source from column 5, row 1; the width asked for runs past the surface.
    Copy(Gradient(20, 6), 10, 10, 5, 1, 100, 2);
    // The width is cut to the 15 columns left after column 5. Window columns 10..24 show source
    // columns 5..19, and window rows 10 and 11 show source rows 1 and 2.
    EXPECT_EQ(5, At(10, 10).r);
    EXPECT_EQ(1, At(10, 10).g);
    EXPECT_EQ(19, At(24, 10).r);
    EXPECT_EQ(0, At(25, 10).b);
    EXPECT_EQ(2, At(10, 11).g);
    EXPECT_EQ(0, At(10, 12).b);
}

TEST_F(Drawing, NegativeSourceIsClampedToTheSurface)
{
    // The 10x4 request shrinks to 7 columns and 2 rows. Window columns 23..29 show source columns
    // 0..6 on window rows 22 and 23.
    Copy(Gradient(10, 4), 20, 20, -3, -2, 10, 4);
    // Columns and rows before the surface are dropped: the copy starts three
    // columns right and two rows up, with the surface's first pixel.
    EXPECT_EQ(0, At(22, 20).b);
    EXPECT_EQ(0, At(23, 21).b);
    const Pixel first = At(23, 22);
    EXPECT_EQ(0, first.r);
    EXPECT_EQ(0, first.g);
    EXPECT_EQ(100, first.b);
    EXPECT_EQ(6, At(29, 22).r);
    EXPECT_EQ(0, At(30, 22).b);
}

TEST_F(Drawing, BothFlipsRotateByHalfATurn)
{
    // Pixel (x, y) of the target shows source pixel (3 - x, 3 - y). The neighbouring columns 9 and
    // 14 stay untouched.
    Copy(Gradient(4, 4), 10, 10, 0, 0, 4, 4, true, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const Pixel p = At(10 + x, 10 + y);
            EXPECT_EQ(3 - x, p.r) << x << "," << y;
            EXPECT_EQ(3 - y, p.g) << x << "," << y;
        }
    EXPECT_EQ(0, At(14, 10).b);
    EXPECT_EQ(0, At(9, 10).b);
}

TEST_F(Drawing, HorizontalFlipMirrorsColumns)
{
    // The mirror puts source column 3 at window column 0 and column 0 at window column 3.
    Copy(Gradient(4, 1), 0, 0, 0, 0, 4, 1, true, false);
    EXPECT_EQ(3, At(0, 0).r);
    EXPECT_EQ(0, At(3, 0).r);
}

TEST_F(Drawing, NothingQueuedLeavesStacksAndDepthAlone)
{
    DepthBufferState custom;
    // Code 3 is GL_LEQUAL in this document's comparison table, so the context check below cannot
    // tell the new record from the old state.
    custom.function = 3;
    custom.testEnabled = false;
    renderer().SetDepthBufferState(custom);
    renderer().Present();
    // An empty queue leaves both matrix stacks at depth 1 and the depth record as it was set.
    EXPECT_EQ(1, GetInt(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_EQ(1, GetInt(GL_PROJECTION_STACK_DEPTH));
    EXPECT_EQ(GL_LEQUAL, GetInt(GL_DEPTH_FUNC));
    DepthBufferState record;
    renderer().GetDepthBufferState(record);
    EXPECT_EQ(3, record.function);
}

TEST_F(Drawing, RasterPassRestoresMatricesAndDepthState)
{
    Math::Matrix4x4 projection = Math::Matrix4x4::Scale(2.0f, 2.0f, 1.0f);
    renderer().SetProjectionMatrix(projection);
    DepthBufferState custom;
    // Code 4 is GL_GREATER in the comparison table, so the checks below find the record's own
    // state back in the context after the raster pass.
    custom.function = 4;
    custom.testEnabled = true;
    renderer().SetDepthBufferState(custom);

    renderer().DrawSurface(Gradient(2, 2), 0, 0, 0, 0, 2, 2, false, false);
    renderer().RunRasterCommands();

    // The raster pass leaves both stacks at depth 1. The scale-2 projection and the depth function
    // and test are still in effect afterwards.
    EXPECT_EQ(1, GetInt(GL_MODELVIEW_STACK_DEPTH));
    EXPECT_EQ(1, GetInt(GL_PROJECTION_STACK_DEPTH));
    GLfloat loaded[16];
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    EXPECT_FLOAT_EQ(2.0f, loaded[0]);
    EXPECT_EQ(GL_GREATER, GetInt(GL_DEPTH_FUNC));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    DepthBufferState record;
    renderer().GetDepthBufferState(record);
    EXPECT_EQ(4, record.function);
}

TEST_F(Drawing, QueuedSurfaceWaitsForPresent)
{
    renderer().DrawSurface(Gradient(2, 2), 0, 0, 0, 0, 2, 2, false, false);
    // A null surface is queued like any other, so the count reaches 2.
    renderer().DrawSurface(Core::SmartPointer<Surface>(), 0, 0, 0, 0, 2, 2, false, false);
    EXPECT_EQ(2u, renderer().GetQueuedRasterCommandCount());
    // Nothing is drawn before Present runs the queue.
    EXPECT_EQ(0, At(0, 0).b);
    EXPECT_EQ(1, renderer().Present());
    EXPECT_EQ(0u, renderer().GetQueuedRasterCommandCount());
}

// Geometry in window pixels: an orthographic projection over the viewport.
class Geometry : public Drawing
{
protected:
    Geometry()
    {
        // The projection maps 0..Size onto the viewport, so vertex coordinates are window pixels.
        // Drawing is in plain red.
        renderer().SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, Size, 0.0f, Size));
        renderer().SetColor(Math::Color(1, 0, 0, 1));
    }

    // A quad over (8, 8)-(24, 24), counter-clockwise, as a strip.
    const float quad[12] = {8, 8, 0, 24, 8, 0, 8, 24, 0, 24, 24, 0};
};

TEST_F(Geometry, StripOfTwoPrimitivesFillsAQuad)
{
    renderer().SetVertexArray(quad);
    // Two triangles of a strip use all four vertices and cover the whole quad, while (30, 16) lies
    // outside it.
    renderer().DrawArrays(PrimitiveTriangleStrip, 0, 2);
    EXPECT_EQ(255, At(16, 16).r);
    EXPECT_EQ(255, At(9, 23).r);
    EXPECT_EQ(0, At(30, 16).r);
}

TEST_F(Geometry, RangeEndingBeforeItStartsDrawsNothing)
{
    renderer().SetVertexArray(quad);
    renderer().SetPrimitiveType(PrimitiveTriangleStrip);
    // An end index below the start draws nothing; the range 0..3 then fills the quad.
    renderer().DrawIndexRange(3, 2);
    EXPECT_EQ(0, At(16, 16).r);
    renderer().DrawIndexRange(0, 3);
    EXPECT_EQ(255, At(16, 16).r);
}

TEST_F(Geometry, TypeThreeAndMissingArraysDrawNothing)
{
    renderer().SetVertexArray(quad);
    // Primitive type 3 draws nothing, whether set as the current type or passed to DrawArrays.
    renderer().SetPrimitiveType(3);
    renderer().DrawPrimitives(4);
    renderer().DrawArrays(3, 0, 2);
    EXPECT_EQ(0, At(16, 16).r);

    // With no vertex array, no draw call paints anything. The primitive type set afterwards is
    // still kept.
    renderer().SetVertexArray(nullptr);
    renderer().SetPrimitiveType(PrimitiveTriangleStrip);
    renderer().DrawPrimitives(4);
    renderer().DrawIndexRange(0, 3);
    EXPECT_EQ(0, At(16, 16).r);
    EXPECT_EQ(PrimitiveTriangleStrip, renderer().GetPrimitiveType());
}

TEST_F(Geometry, IndexedDrawUsesTheIndexArray)
{
    // Two triangles of the quad through 16-bit indices, then nothing with an
    // index array that names only the first triangle.
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    renderer().SetVertexArray(quad);
    renderer().SetIndexArray16(indices);
    renderer().SetPrimitiveType(PrimitiveTriangles);
    // Indices 0, 1, 2 give (8,8), (24,8) and (8,24). That triangle covers (10,10), where x + y is
    // at most 32, but not (22,22).
    renderer().DrawPrimitives(3);
    EXPECT_EQ(255, At(10, 10).r);
    EXPECT_EQ(0, At(22, 22).r);
    const std::uint32_t wide[6] = {0, 1, 2, 2, 1, 3};
    renderer().SetIndexArray32(wide);
    // Indices 3..5 give (8,24), (24,8) and (24,24), the half with x + y of at least 32, which
    // contains (22,22).
    renderer().DrawIndexRange(3, 5);
    EXPECT_EQ(255, At(22, 22).r);
}

TEST_F(Geometry, RectangleAndClears)
{
    // The rectangle is drawn in the fixture's red. Each clear then replaces it with its own
    // colour.
    renderer().DrawRectangle(30, 30, 40, 40);
    EXPECT_EQ(255, At(35, 35).r);
    renderer().ClearBuffers(Math::Color(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(255, At(35, 35).b);
    renderer().ClearColorBuffer(Math::Color(0, 1, 0, 1));
    EXPECT_EQ(255, At(35, 35).g);
}

TEST_F(Geometry, ReadPixelsSizesTheVector)
{
    renderer().ClearColorBuffer(Math::Color(0, 0, 1, 1));
    // Three preset bytes show that ReadPixels resizes the vector rather than appending to it.
    ByteVector pixels(3, 7);
    renderer().ReadPixels(pixels);
    // 64 * 3 = 192 bytes a row, already a multiple of 4.
    ASSERT_EQ(static_cast<std::size_t>(192 * Size), pixels.size());
    EXPECT_EQ(0, pixels[0]);
    // The first pixel of the blue clear reads red 0 and blue 255.
    EXPECT_EQ(255, pixels[2]);
    EXPECT_EQ(255, pixels[pixels.size() - 1]);
}

TEST(ReadPixelsPadding, RowsArePaddedToFourBytes)
{
    RendererTest::GLWindow gl(10, 3);
    gl.renderer->ClearColorBuffer(Math::Color(1, 1, 1, 1));
    ByteVector pixels;
    gl.renderer->ReadPixels(pixels);
    // 10 * 3 = 30 bytes a row, padded to 32.
    ASSERT_EQ(96u, pixels.size());
    // Byte 29 is the blue of row 0's last pixel. Bytes 30 and 31 are padding, and row 1 starts at
    // byte 32.
    EXPECT_EQ(255, pixels[29]);
    EXPECT_EQ(255, pixels[32]);
}

TEST_F(Drawing, SwitchedOffLightTakesTheDefaults)
{
    // A point light ends up with position w = 1 in the context.
    Core::SmartPointer<PointLight> light(new (__FILE__, __LINE__) PointLight);
    light->diffuse = Math::Color(0.5f, 0.5f, 0.5f, 1);
    light->position = Math::Vector3D(1, 2, 3);
    light->linearAttenuation = 0.5f;
    // Setting a light at index 2 enables GL_LIGHT2 and stores the light for GetLight.
    renderer().SetLight(2, light);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    GLfloat values[4];
    glGetLightfv(GL_LIGHT2, GL_POSITION, values);
    EXPECT_FLOAT_EQ(3.0f, values[2]);
    EXPECT_FLOAT_EQ(1.0f, values[3]);
    glGetLightfv(GL_LIGHT2, GL_LINEAR_ATTENUATION, values);
    EXPECT_FLOAT_EQ(0.5f, values[0]);
    EXPECT_EQ(light.Get(), renderer().GetLight(2).Get());

    // A null light disables the slot and writes the values checked below: diffuse red 1, ambient
    // (0, ..., 1), and position (0, ..., 1, 0).
    renderer().SetLight(2, Core::SmartPointer<Light>());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(nullptr, renderer().GetLight(2).Get());
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, values);
    EXPECT_FLOAT_EQ(1.0f, values[0]);
    glGetLightfv(GL_LIGHT2, GL_AMBIENT, values);
    EXPECT_FLOAT_EQ(0.0f, values[0]);
    EXPECT_FLOAT_EQ(1.0f, values[3]);
    glGetLightfv(GL_LIGHT2, GL_POSITION, values);
    EXPECT_FLOAT_EQ(0.0f, values[0]);
    EXPECT_FLOAT_EQ(1.0f, values[2]);
    EXPECT_FLOAT_EQ(0.0f, values[3]);

    // Indices past the eight lights are nobody's.
    renderer().SetLight(8, light);
    // The light set at index 8 is not kept, so GetLight(8) returns null.
    EXPECT_EQ(nullptr, renderer().GetLight(8).Get());
}

TEST_F(Drawing, SpotAndDirectionalLights)
{
    Core::SmartPointer<SpotLight> spot(new (__FILE__, __LINE__) SpotLight);
    // The cutoff and direction appear unchanged in the context.
    spot->cutOff = 30.0f;
    spot->exponent = 2.0f;
    spot->direction = Math::Vector3D(0, -1, 0);
    renderer().SetLight(0, spot);
    GLfloat values[4];
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, values);
    EXPECT_FLOAT_EQ(30.0f, values[0]);
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, values);
    EXPECT_FLOAT_EQ(-1.0f, values[1]);

    Core::SmartPointer<DirectionalLight> sun(new (__FILE__, __LINE__) DirectionalLight);
    // The directional light's (0, 0, -1) is stored negated as (0, 0, 1) with w = 0, which marks a
    // direction rather than a position.
    sun->position = Math::Vector3D(0, 0, -1);
    renderer().SetLight(1, sun);
    glGetLightfv(GL_LIGHT1, GL_POSITION, values);
    // OpenGL holds the direction towards the light.
    EXPECT_FLOAT_EQ(1.0f, values[2]);
    EXPECT_FLOAT_EQ(0.0f, values[3]);
}

TEST_F(Drawing, ProjectAndUnprojectRoundTrip)
{
    renderer().SetProjectionMatrix(Math::Matrix4x4::Perspective(60.0f, 1.0f, 1.0f, 100.0f));
    renderer().SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -10.0f));
    renderer().SetWorldMatrix(Math::Matrix4x4::Translation(1.0f, 0.5f, 0.0f));
    const Math::Vector3D point(0.25f, -0.5f, 1.0f);
    Math::Vector3D window;
    // Project uses the current world, view and projection. The window depth lies strictly between
    // 0 and 1, and Unproject returns the point within 1e-3.
    ASSERT_TRUE(renderer().Project(window, point));
    EXPECT_GT(window.z, 0.0f);
    EXPECT_LT(window.z, 1.0f);
    Math::Vector3D back;
    ASSERT_TRUE(renderer().Unproject(back, window));
    EXPECT_NEAR(point.x, back.x, 1e-3);
    EXPECT_NEAR(point.y, back.y, 1e-3);
    EXPECT_NEAR(point.z, back.z, 1e-3);

    // A singular transform cannot be inverted: the output stays as it was.
    renderer().SetWorldMatrix(Math::Matrix4x4::Scale(0.0f, 0.0f, 0.0f));
    // Preset to 7s so it is visible that the failed Unproject writes nothing.
    Math::Vector3D untouched(7, 7, 7);
    EXPECT_FALSE(renderer().Unproject(untouched, window));
    EXPECT_EQ(7.0f, untouched.x);
}

TEST_F(Drawing, ModelViewIsViewTimesWorld)
{
    const Math::Matrix4x4 world = Math::Matrix4x4::Translation(1, 2, 3);
    const Math::Matrix4x4 view = Math::Matrix4x4::RotationZ(90.0f);
    renderer().SetWorldMatrix(world);
    renderer().SetViewMatrix(view);
    GLfloat loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    // The context holds view times world, in that order. Each element is checked within 1e-6.
    const Math::Matrix4x4 expected = view * world;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], loaded[i], 1e-6) << i;
    // Element 12 holds the world translation's x, so the world matrix is stored column-major like
    // OpenGL's.
    EXPECT_EQ(1.0f, renderer().GetWorldMatrix()[12]);
}

TEST_F(Drawing, ViewportIsReadBackFromTheContext)
{
    Viewport viewport = {4, 5, 30, 20, 0.25f, 0.75f};
    // GetViewport reads the rectangle and depth range back from the context rather than returning
    // the stored value.
    renderer().SetViewport(viewport);
    const Viewport read = renderer().GetViewport();
    EXPECT_EQ(4, read.x);
    EXPECT_EQ(5, read.y);
    EXPECT_EQ(30, read.width);
    EXPECT_EQ(20, read.height);
    EXPECT_FLOAT_EQ(0.25f, read.nearZ);
    EXPECT_FLOAT_EQ(0.75f, read.farZ);
}

TEST_F(Drawing, TexturesAndMatricesOutsideTheirUnitsAreIgnored)
{
    Core::SmartPointer<ITexture> texture(new (__FILE__, __LINE__) RendererTest::FakeTexture(false));
    // Setting a texture on unit 3 makes unit 3 current and binds the texture's handle to the 2D
    // target there.
    renderer().SetTexture(3, texture);
    EXPECT_EQ(3, renderer().GetCurrentTextureUnit());
    EXPECT_EQ(texture.Get(), renderer().GetTexture(3).Get());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(texture->GetHandle()), bound);

    // Units 32 and -1 are ignored: no texture is stored for them and the current unit stays 3.
    renderer().SetTexture(32, texture);
    renderer().SetTexture(-1, texture);
    EXPECT_EQ(nullptr, renderer().GetTexture(32).Get());
    EXPECT_EQ(3, renderer().GetCurrentTextureUnit());

    // A null texture unbinds the 2D target of unit 3.
    renderer().SetTexture(3, Core::SmartPointer<ITexture>());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);

    renderer().SetTextureMatrix(1, Math::Matrix4x4::Scale(3, 3, 3));
    EXPECT_EQ(3.0f, renderer().GetTextureMatrix(1)[0]);
    // A matrix for unit 8 is not kept, so reading it back gives the identity, with 1 at element 0.
    renderer().SetTextureMatrix(8, Math::Matrix4x4::Scale(5, 5, 5));
    EXPECT_EQ(1.0f, renderer().GetTextureMatrix(8)[0]);
}

TEST_F(Drawing, LineStippleSettings)
{
    // Defaults before any call: stipple off, pattern 0xAAAA, factor 1.
    EXPECT_FALSE(renderer().IsLineStipple());
    EXPECT_EQ(0xAAAA, renderer().GetLineStipplePattern());
    EXPECT_EQ(1, renderer().GetLineStippleFactor());
    renderer().SetLineStipple(true);
    renderer().SetLineStipplePattern(0x0F0F);
    renderer().SetLineStippleFactor(3);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(0x0F0F, GetInt(GL_LINE_STIPPLE_PATTERN));
    EXPECT_EQ(3, GetInt(GL_LINE_STIPPLE_REPEAT));
    renderer().SetLineStipple(false);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

namespace
{
    // Counts how often the renderer activates and deactivates it.
    class CountingVertexBuffer : public VertexBuffer
    {
    public:
        void Activate() override { ++activations; }
        void Deactivate() override { ++deactivations; }
        int activations = 0;
        int deactivations = 0;
    };
}

TEST_F(Drawing, VertexBuffersAreActivatedAndDeactivated)
{
    Core::SmartPointer<CountingVertexBuffer> first(new (__FILE__, __LINE__) CountingVertexBuffer);
    Core::SmartPointer<CountingVertexBuffer> second(new (__FILE__, __LINE__) CountingVertexBuffer);
    // Replacing the buffer in slot 2 deactivates the first and activates the second. Slot 16 is
    // ignored, so the first is activated only once.
    renderer().SetVertexBuffer(2, first);
    renderer().SetVertexBuffer(2, second);
    renderer().SetVertexBuffer(16, first);
    EXPECT_EQ(1, first->activations);
    EXPECT_EQ(1, first->deactivations);
    EXPECT_EQ(1, second->activations);
    renderer().SetVertexBuffer(2, Core::SmartPointer<VertexBuffer>());
    EXPECT_EQ(1, second->deactivations);
    // Without an index buffer the indexed draw has nothing to draw from.
    renderer().DrawIndexedPrimitives(PrimitiveTriangles, 0, 1);
}

namespace
{
    // Counts the primitives the pipeline assembles between Begin and End.
    class PrimitiveCounter
    {
    public:
        // Loads the five query entry points by name. The query object is created only when all of
        // them exist, and the destructor deletes it under the same condition.
        PrimitiveCounter()
            : m_Gen(Load<PFNGLGENQUERIESPROC>("glGenQueries")),
              m_Delete(Load<PFNGLDELETEQUERIESPROC>("glDeleteQueries")),
              m_Begin(Load<PFNGLBEGINQUERYPROC>("glBeginQuery")), m_End(Load<PFNGLENDQUERYPROC>("glEndQuery")),
              m_Result(Load<PFNGLGETQUERYOBJECTUIVPROC>("glGetQueryObjectuiv")), m_Query(0)
        {
            if (IsAvailable())
                m_Gen(1, &m_Query);
        }
        ~PrimitiveCounter()
        {
            if (IsAvailable())
                m_Delete(1, &m_Query);
        }

        // Tests must check this before Begin and End, which call the pointers without checking
        // them.
        bool IsAvailable() const
        {
            return m_Gen != nullptr && m_Delete != nullptr && m_Begin != nullptr && m_End != nullptr &&
                   m_Result != nullptr;
        }
        void Begin() { m_Begin(GL_PRIMITIVES_GENERATED, m_Query); }
        // Asking for GL_QUERY_RESULT waits until the count is ready, so the value covers every
        // draw since Begin.
        GLuint End()
        {
            m_End(GL_PRIMITIVES_GENERATED);
            GLuint count = 0;
            m_Result(m_Query, GL_QUERY_RESULT, &count);
            return count;
        }

    private:
        template <typename Proc>
        static Proc Load(const char* name)
        {
            return reinterpret_cast<Proc>(PAL::GetGLProcAddress(name));
        }

        PFNGLGENQUERIESPROC m_Gen;
        PFNGLDELETEQUERIESPROC m_Delete;
        PFNGLBEGINQUERYPROC m_Begin;
        PFNGLENDQUERYPROC m_End;
        PFNGLGETQUERYOBJECTUIVPROC m_Result;
        GLuint m_Query;
    };

    // Indices in client memory, as a driver-less index buffer would hand them.
    class ClientIndexBuffer : public IndexBuffer
    {
    public:
        // Holds only the pointer, so the caller's index array must outlive the buffer's use.
        ClientIndexBuffer(const void* data, bool wide) : m_Data(data), m_Wide(wide) {}
        void Activate() override {}
        void Deactivate() override {}
        bool Is32Bit() const override { return m_Wide; }
        // Returns the client pointer the renderer draws from, with Is32Bit telling it the index
        // width.
        const void* GetIndexData() const override { return m_Data; }

    private:
        const void* m_Data;
        bool m_Wide;
    };
}

TEST_F(Geometry, PrimitiveCountsBecomeVertexCountsOfTheirType)
{
    PrimitiveCounter counter;
    if (!counter.IsAvailable())
        GTEST_SKIP() << "the driver has no primitive query";
    // Enough vertices for three primitives of every type.
    float vertices[9 * 3];
    // Nine vertices alternate between y 4 and y 40, six pixels apart in x. Three triangles, the
    // most any type needs here, use all nine.
    for (int i = 0; i < 9; ++i)
    {
        vertices[i * 3] = static_cast<float>(4 + 6 * i);
        vertices[i * 3 + 1] = static_cast<float>(i % 2 == 0 ? 4 : 40);
        vertices[i * 3 + 2] = 0.0f;
    }
    std::uint16_t narrow[12];
    std::uint32_t wide[12];
    // Twelve indices, values 0..8 in a cycle, so a draw starting at index 1 can still read the
    // nine indices three triangles need.
    for (int i = 0; i < 12; ++i)
    {
        narrow[i] = static_cast<std::uint16_t>(i % 9);
        wide[i] = static_cast<std::uint32_t>(i % 9);
    }
    renderer().SetVertexArray(vertices);

    const int types[] = {PrimitivePoints, PrimitiveLines, PrimitiveLineStrip, PrimitiveTriangles,
                         PrimitiveTriangleStrip, PrimitiveTriangleFan};
    for (int type : types)
    {
        SCOPED_TRACE(type);
        counter.Begin();
        renderer().DrawArrays(type, 0, 3);
        EXPECT_EQ(3u, counter.End());

        for (bool is32 : {false, true})
        {
            // From the second index on, the offset in bytes of the index width.
            renderer().SetIndexBuffer(Core::SmartPointer<IndexBuffer>(new (__FILE__, __LINE__) ClientIndexBuffer(
                is32 ? static_cast<const void*>(wide) : static_cast<const void*>(narrow), is32)));
            counter.Begin();
            // The draw starts at index 1 and counts three primitives, whichever index width is
            // set.
            renderer().DrawIndexedPrimitives(type, 1, 3);
            EXPECT_EQ(3u, counter.End()) << (is32 ? "32-bit" : "16-bit");
        }
    }

    // Type 3 makes neither draw call assemble anything, so the counter stays 0.
    counter.Begin();
    renderer().DrawArrays(3, 0, 3);
    renderer().DrawIndexedPrimitives(3, 0, 3);
    EXPECT_EQ(0u, counter.End());
    // Clears the index buffer so no later draw reads this test's local arrays.
    renderer().SetIndexBuffer(Core::SmartPointer<IndexBuffer>());
}

TEST_F(Geometry, IndexedDrawStartsAtTheFirstIndex)
{
    // The quad's second triangle alone: indices 3 to 5 of the buffer.
    const std::uint16_t narrow[6] = {0, 1, 2, 2, 1, 3};
    const std::uint32_t wide[6] = {0, 1, 2, 2, 1, 3};
    renderer().SetVertexArray(quad);
    for (bool is32 : {false, true})
    {
        SCOPED_TRACE(is32 ? "32-bit" : "16-bit");
        renderer().ClearColorBuffer(Math::Color(0, 0, 0, 1));
        renderer().SetIndexBuffer(Core::SmartPointer<IndexBuffer>(new (__FILE__, __LINE__) ClientIndexBuffer(
            is32 ? static_cast<const void*>(wide) : static_cast<const void*>(narrow), is32)));
        // First index 3 and one triangle give vertices 2, 1, 3: the upper half, which contains
        // (22,22) but not (10,10).
        renderer().DrawIndexedPrimitives(PrimitiveTriangles, 3, 1);
        EXPECT_EQ(255, At(22, 22).r);
        EXPECT_EQ(0, At(10, 10).r);
    }
    // Clears the index buffer so no later draw reads the local index arrays.
    renderer().SetIndexBuffer(Core::SmartPointer<IndexBuffer>());
}

TEST_F(Drawing, ClientArraysSwitchTheirClientStates)
{
    const float data[16] = {};
    struct ArrayCase
    {
        const char* name;
        void (OGLRenderer::*set)(const float*);
        GLenum state;
        GLenum pointer;
    };
    // Each case pairs a setter with the client state it switches and the pointer query it fills.
    const ArrayCase cases[] = {{"vertex", &OGLRenderer::SetVertexArray, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER},
                               {"normal", &OGLRenderer::SetNormalArray, GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER},
                               {"colour", &OGLRenderer::SetColorArray, GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER},
                               {"secondary colour", &OGLRenderer::SetSecondaryColorArray, GL_SECONDARY_COLOR_ARRAY,
                                GL_SECONDARY_COLOR_ARRAY_POINTER}};
    // A non-null array enables the state and stores the exact pointer; null disables the state
    // again.
    for (const ArrayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        (renderer().*c.set)(data);
        EXPECT_TRUE(glIsEnabled(c.state));
        GLvoid* pointer = nullptr;
        glGetPointerv(c.pointer, &pointer);
        EXPECT_EQ(static_cast<const void*>(data), pointer);
        (renderer().*c.set)(nullptr);
        EXPECT_FALSE(glIsEnabled(c.state));
    }
    // Component counts the setters use: 3 for vertices, 4 for colours, 3 for secondary colours.
    EXPECT_EQ(3, GetInt(GL_VERTEX_ARRAY_SIZE));
    EXPECT_EQ(4, GetInt(GL_COLOR_ARRAY_SIZE));
    EXPECT_EQ(3, GetInt(GL_SECONDARY_COLOR_ARRAY_SIZE));

    // Texture coordinates go to the unit's client array.
    renderer().SetTextureCoordinateArray(2, data);
    // Setting unit 2's coordinates makes texture 2 the client-active unit with two components per
    // coordinate.
    EXPECT_EQ(GL_TEXTURE2, GetInt(GL_CLIENT_ACTIVE_TEXTURE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(2, GetInt(GL_TEXTURE_COORD_ARRAY_SIZE));
    renderer().SetTextureCoordinateArray(2, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // A driver without the secondary-colour entry point has no such array.
    const PFNGLSECONDARYCOLORPOINTEREXTPROC loaded = g_GLEntryPoints.secondaryColorPointerEXT;
    // Clearing the entry point makes SetSecondaryColorArray leave the array disabled.
    g_GLEntryPoints.secondaryColorPointerEXT = nullptr;
    renderer().SetSecondaryColorArray(data);
    // Restored before the assertion, so a failure still leaves the entry point in place for later
    // tests.
    g_GLEntryPoints.secondaryColorPointerEXT = loaded;
    EXPECT_FALSE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
}
