// Mipmapped sheets drawn with no texel smaller than a pixel are sampled from
// their full-size level alone: the pixels are those of the mipmapped filter,
// the switch happens exactly where nothing is minified, and the queue tells
// the renderer how fast each draw's texture coordinates change.
#include "Engine_RenderQueue.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "GLCallCounter.h"
#include "Renderer_TextureOGL.h"
#include "SceneTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    const int SheetSize = 32;
    const int ViewSize = 128;

    // A sheet of noise: every texel differs from its neighbours, so that any
    // level but the full-size one, or a blend with it, shows.
    SmartPointer<Renderer::ITexture> NoiseSheet()
    {
        const std::string path = SceneTest::TemporaryFolder() + "\\noise-sheet.png";
        std::mt19937 random(49);
        std::vector<std::uint8_t> rgba(SheetSize * SheetSize * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 ? std::uint8_t(128 + random() % 128) : std::uint8_t(random());
        SceneTest::WritePng(path, SheetSize, SheetSize, rgba);
        return Renderer::CreateTexture(Core::String(path), true);
    }

    class FullSizeLevel : public ::testing::Test
    {
    protected:
        FullSizeLevel() : gl(ViewSize, ViewSize), sheet(NoiseSheet()) {}
        ~FullSizeLevel() override
        {
            gl.scene.Reset();
            sheet.Reset();
        }

        // The sheet on a square of side `side` pixels at (x, y), in the
        // sprite effect's states and a projection of one unit per pixel,
        // with or without the rates that such a square has; the picture
        // read back and the min-filter changes counted.
        std::vector<std::vector<int>> DrawSquare(float x, float y, float side, bool withRates, int& filterCalls)
        {
            Renderer::IRenderer& r = gl.R();
            r.ClearBuffers(Math::Color(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);
            r.SetViewport(Renderer::Viewport{0, 0, ViewSize, ViewSize, 0.0f, 1.0f});
            r.SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, float(ViewSize), 0.0f, float(ViewSize)));
            r.SetViewMatrix(Math::Matrix4x4());
            r.SetWorldMatrix(Math::Matrix4x4());
            SmartPointer<Renderer::Effect> effect = gl.scene->GetQueue().GetSpriteEffect();
            SmartPointer<Renderer::Technique> technique = effect->GetTechnique(0);
            r.SetTexture(0, sheet);
            technique->SaveStates(r);
            technique->GetPass(0)->Apply(r);
            const float positions[] = {x, y, 0, x + side, y, 0, x + side, y + side, 0,
                                       x + side, y + side, 0, x, y + side, 0, x, y, 0};
            const float texCoords[] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
            r.SetVertexArray(positions);
            r.SetTextureCoordinateArray(0, texCoords);
            r.SetPrimitiveType(Renderer::PrimitiveTriangles);
            const float rates[4] = {1.0f / side, 0.0f, 0.0f, 1.0f / side};
            r.SetTexCoordRates(withRates ? rates : nullptr);
            GLint filterBefore = 0;
            GLint filterAfter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filterBefore);
            GLCallCounter::Reset();
            r.DrawPrimitives(6);
            filterCalls = GLCallCounter::Count("glTexParameteri");
            // The draw leaves the texture's filter as it found it.
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filterAfter);
            EXPECT_EQ(filterBefore, filterAfter);
            r.SetTexCoordRates(nullptr);
            r.SetVertexArray(nullptr);
            r.SetTextureCoordinateArray(0, nullptr);
            technique->RestoreStates(r);
            r.SetTexture(0, SmartPointer<Renderer::ITexture>());
            SceneTest::Snapshot snapshot(r);
            std::vector<std::vector<int>> pixels;
            for (int py = 0; py < ViewSize; ++py)
                for (int px = 0; px < ViewSize; ++px)
                    pixels.push_back(snapshot.At(px, py));
            return pixels;
        }

        SceneTest::GLScene gl;
        SmartPointer<Renderer::ITexture> sheet;
    };
}

TEST_F(FullSizeLevel, PixelsAreThoseOfTheMipmappedFilter)
{
    struct Case
    {
        float x, y, side;
        bool switched; // the draw samples the full-size level alone
    };
    const Case cases[] = {
        {16.0f, 16.0f, 32.0f, true},     // a texel a pixel, on pixel corners
        {16.25f, 16.5f, 32.0f, true},    // a texel a pixel, between pixels
        {10.0f, 7.75f, 80.0f, true},     // magnified
        {20.0f, 20.0f, 31.5f, false},    // minified a little
        {20.0f, 20.0f, 16.0f, false},    // minified by half
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("side " + std::to_string(c.side) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        GLCallCounter::Counting counting;
        int plainCalls = 0;
        int ratedCalls = 0;
        const std::vector<std::vector<int>> mipmapped = DrawSquare(c.x, c.y, c.side, false, plainCalls);
        const std::vector<std::vector<int>> rated = DrawSquare(c.x, c.y, c.side, true, ratedCalls);
        EXPECT_EQ(0, plainCalls);
        // The plain filter before the draw and the mipmapped one after it.
        EXPECT_EQ(c.switched ? 2 : 0, ratedCalls);
        int differing = 0;
        for (std::size_t i = 0; i < mipmapped.size(); ++i)
            differing += mipmapped[i] != rated[i];
        EXPECT_EQ(0, differing);
        // The square is on the picture.
        const int centre = int(c.x + c.side / 2) + ViewSize * int(c.y + c.side / 2);
        EXPECT_NE((std::vector<int>{51, 77, 102}), rated[std::size_t(centre)]);
    }
}

TEST_F(FullSizeLevel, TheQueueSwitchesSpritesShownAtATexelAPixelOrLarger)
{
    // A sprite of the whole sheet under a camera of one unit per pixel, at
    // the scale of the case: the queue's rates must let the renderer switch
    // at a texel a pixel and above, and not below.
    struct Case
    {
        float scale;
        bool switched;
    };
    const Case cases[] = {{0.5f, false}, {1.0f, true}, {2.5f, true}, {0.98f, false}};
    SmartPointer<SpriteAnimation> animation(
        LUMORA_NEW SpriteAnimation(sheet, SheetSize, SheetSize, SpriteFrameVector{{0, 0, 1.0f}}));
    SmartPointer<TransformationGroup> eye(LUMORA_NEW TransformationGroup);
    eye->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(ViewSize)));
    SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
    eye->AddChild(camera);
    gl.scene->AddChild(eye);
    SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
    holder->AddChild(SmartPointer<Engine::Sprite>(LUMORA_NEW Engine::Sprite(SpriteAnimationVector{animation})));
    gl.scene->AddChild(holder);
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport(0, 0, ViewSize, ViewSize));
    gl.scene->viewportCount = 1;
    // The sprite states set the sheet's parameters and their restore puts
    // others back, every frame: the count of a frame that does not switch,
    // from the first case.
    int unswitchedCalls = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        holder->SetTransformation(Math::Matrix4x4::Scale(c.scale, c.scale, 1.0f));
        gl.scene->UpdateScene(1.0f / 60.0f);
        gl.scene->RenderViewport(camera, viewport);
        GLCallCounter::Counting counting;
        GLCallCounter::Reset();
        gl.scene->RenderViewport(camera, viewport);
        EXPECT_EQ(1, GLCallCounter::Draws());
        const int calls = GLCallCounter::Count("glTexParameteri");
        if (unswitchedCalls < 0)
            unswitchedCalls = calls;
        // A switch adds the plain filter and the mipmapped one back.
        EXPECT_EQ(unswitchedCalls + (c.switched ? 2 : 0), calls) << GLCallCounter::Summary();
    }
}
