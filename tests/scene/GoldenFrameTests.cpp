// Whole frames drawn through OpenGL and compared with frames recorded from
// the same scene: two viewports (one with a background picture), sprites
// with depth ties across two textures, half-transparent, flipped and
// animated sprites, a row of equal sprites, a screen-space sprite, a text,
// lines and a circle, and a HUD pass of a textured quad over a string.
// Every pixel must stay within 1 of the recorded value in each channel: a
// change of the draw path that reorders, drops or misplaces an entry shows.
// After the frames, the renderer's records must be what the context holds.
//
// The recorded frames are tests/scene/golden/*.png. To record them again
// (only when a change of the pictures is intended), run the test with
// LUMORA_RECORD_GOLDEN=1; it then writes the frames there and passes.
#include "ContextRecordCheck.h"
#include "Engine_BitmapFont.h"
#include "Engine_Circle.h"
#include "Engine_Lines.h"
#include "Engine_RenderQueue.h"
#include "Engine_Sprite.h"
#include "Engine_StringRenderContext.h"
#include "Engine_Text.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_OGLRenderer.h"
#include "Renderer_TextureOGL.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    const int Width = 400;
    const int Height = 300;

    std::uint8_t Byte(double value)
    {
        return std::uint8_t(std::lround(std::min(255.0, std::max(0.0, value))));
    }

    // A 64 by 64 sheet of 2 by 2 cells of 32 texels (image rows top first).
    // Each cell is a disc with a soft rim on a transparent ground, in a colour
    // of its own, with a white mark in its upper left quarter, so that flips
    // and upside-down cells show.
    std::vector<std::uint8_t> DiscSheet()
    {
        const double colors[4][3] = {{230, 60, 40}, {60, 200, 70}, {70, 90, 240}, {240, 210, 50}};
        std::vector<std::uint8_t> rgba;
        for (int imageRow = 0; imageRow < 64; ++imageRow)
        {
            const int y = 63 - imageRow;
            for (int x = 0; x < 64; ++x)
            {
                const int cell = (y / 32) * 2 + x / 32;
                const double dx = (x % 32) + 0.5 - 16.0, dy = (y % 32) + 0.5 - 16.0;
                const double distance = std::sqrt(dx * dx + dy * dy);
                const double alpha = std::min(1.0, std::max(0.0, (14.0 - distance) / 3.0));
                const bool mark = dx < -2 && dx > -9 && dy > 2 && dy < 9;
                for (int c = 0; c < 3; ++c)
                    rgba.push_back(mark ? 255 : Byte(colors[cell][c]));
                rgba.push_back(Byte(255.0 * alpha));
            }
        }
        return rgba;
    }

    // A 32 by 32 ring, light grey (so that modulation colours show), opaque
    // where it is solid and half-transparent across its inner band.
    std::vector<std::uint8_t> RingImage()
    {
        std::vector<std::uint8_t> rgba;
        for (int imageRow = 0; imageRow < 32; ++imageRow)
            for (int x = 0; x < 32; ++x)
            {
                const double dx = x + 0.5 - 16.0, dy = (31 - imageRow) + 0.5 - 16.0;
                const double distance = std::sqrt(dx * dx + dy * dy);
                const double alpha = distance > 15.0 ? 0.0 : distance > 9.0 ? 1.0 : distance > 5.0 ? 0.5 : 0.0;
                rgba.insert(rgba.end(), {220, 220, Byte(160 + 3 * dx), Byte(255.0 * alpha)});
            }
        return rgba;
    }

    // A vertical gradient for the second viewport's background.
    std::vector<std::uint8_t> GradientImage()
    {
        std::vector<std::uint8_t> rgba;
        for (int imageRow = 0; imageRow < 64; ++imageRow)
            for (int x = 0; x < 64; ++x)
                rgba.insert(rgba.end(), {Byte(20 + imageRow * 2), 30, Byte(90 + x), 255});
        return rgba;
    }

    // A 256-texel atlas of 25-texel cells, ten a row, character 32 + k in
    // cell k: a glyph of bars whose count and width follow k, white, with
    // coverage in alpha; the space cell is empty.
    std::vector<std::uint8_t> AtlasImage()
    {
        std::vector<std::uint8_t> rgba(256 * 256 * 4, 0);
        for (int k = 1; k < 96; ++k)
        {
            const int left = (k % 10) * 25, top = (k / 10) * 25;
            const int bars = 1 + k % 3;
            for (int row = 4; row < 21; ++row)
                for (int column = 3; column < 3 + 4 * bars; ++column)
                {
                    if ((column - 3) % 4 == 3 && row > 6 + k % 5)
                        continue;
                    std::uint8_t* p = &rgba[(std::size_t(top + row) * 256 + std::size_t(left + column)) * 4];
                    p[0] = p[1] = p[2] = 255;
                    p[3] = std::uint8_t(row == 4 || row == 20 ? 128 : 255);
                }
        }
        return rgba;
    }

    void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size = 4)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }

    // The glyph file for the atlas: cell size 25, line advance 24; each glyph
    // as wide as its bars, advancing a little further, spacing 1.
    std::vector<std::uint8_t> GlyphFile()
    {
        std::vector<std::uint8_t> bytes;
        Put(bytes, 0);
        for (std::int32_t header : {0, 4, 0, 25, 0, 0, 24, 0})
            Put(bytes, std::uint32_t(header));
        for (int k = 0; k < 96; ++k)
        {
            const std::int32_t width = 4 * (1 + k % 3);
            const float xOffset = 2.5f;
            std::uint32_t offset;
            std::memcpy(&offset, &xOffset, 4);
            Put(bytes, std::uint32_t(32 + k), 2);
            for (std::uint32_t value : {std::uint32_t(width), std::uint32_t(width + 3), 17u, 0u, 0u, offset, 1u, 4u})
                Put(bytes, value);
        }
        return bytes;
    }

    // Glyph quads of a string context: the characters' cells side by side,
    // 20 pixels apart, from (x, y).
    void FillString(StringRenderContext& context, const BitmapFont& font, const char* text, float x, float y)
    {
        for (int i = 0; text[i] != 0; ++i)
        {
            GlyphTexCoords uv;
            font.GetGlyphTexCoords(text[i], uv);
            const float left = x + 20.0f * float(i);
            const std::uint16_t first = std::uint16_t(context.vertices.size());
            context.vertices.push_back(Math::Vector3D(left, y, 0));
            context.vertices.push_back(Math::Vector3D(left + 25, y, 0));
            context.vertices.push_back(Math::Vector3D(left + 25, y + 25, 0));
            context.vertices.push_back(Math::Vector3D(left, y + 25, 0));
            for (int corner = 0; corner < 4; ++corner)
                context.texCoords.push_back(uv.corners[corner]);
            for (int index : {0, 1, 2, 0, 2, 3})
                context.indices.push_back(std::uint16_t(first + index));
        }
    }

    std::string GoldenPath(const std::string& name)
    {
        return std::string(LUMORA_SCENE_GOLDEN_DIR) + "/" + name + ".png";
    }

    bool Recording()
    {
        const char* value = std::getenv("LUMORA_RECORD_GOLDEN");
        return value != nullptr && value[0] != 0 && value[0] != '0';
    }

    class GoldenFrame : public ::testing::Test
    {
    protected:
        GoldenFrame() : gl(Width, Height)
        {
            const std::string folder = SceneTest::TemporaryFolder();
            SceneTest::WritePng(folder + "\\golden-discs.png", 64, 64, DiscSheet());
            SceneTest::WritePng(folder + "\\golden-ring.png", 32, 32, RingImage());
            SceneTest::WritePng(folder + "\\golden-gradient.png", 64, 64, GradientImage());
            SceneTest::WritePng(folder + "\\golden-font.png", 256, 256, AtlasImage());
            SceneTest::WriteFile(folder + "\\golden-font.lbf", GlyphFile());
            discs = Renderer::CreateTexture(Core::String(folder + "\\golden-discs.png"), true);
            ring = Renderer::CreateTexture(Core::String(folder + "\\golden-ring.png"), true);
            gradient = Renderer::CreateTexture(Core::String(folder + "\\golden-gradient.png"), false);
            font = LUMORA_NEW BitmapFont(Core::String(folder + "\\golden-font"));

            SpriteFrameVector cells = {{0, 0, 0.1f}, {1, 0, 0.1f}, {0, 1, 0.1f}, {1, 1, 0.1f}};
            discAnimation = LUMORA_NEW SpriteAnimation(discs, 32, 32, cells);
            ringAnimation = LUMORA_NEW SpriteAnimation(ring, 32, 32, SpriteFrameVector{{0, 0, 1.0f}});

            BuildScene();
        }

        ~GoldenFrame() override
        {
            gl.scene.Reset();
            hudQuad.Reset();
            hudString.Reset();
            discAnimation.Reset();
            ringAnimation.Reset();
            font.Reset();
            discs.Reset();
            ring.Reset();
            gradient.Reset();
        }

        SmartPointer<TransformationGroup> Holder(const Math::Matrix4x4& placement)
        {
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            holder->SetTransformation(placement);
            gl.scene->AddChild(holder);
            return holder;
        }

        SmartPointer<Sprite> AddSprite(const SmartPointer<SpriteAnimation>& animation, float x, float y, float z,
                                       std::uint32_t frame = 0, float scale = 1.0f)
        {
            SmartPointer<Sprite> sprite(LUMORA_NEW Sprite(SpriteAnimationVector{animation}));
            sprite->SetCurrentFrameIndex(frame, true);
            Holder(Math::Matrix4x4::Translation(x, y, z) * Math::Matrix4x4::Scale(scale, scale, 1))->AddChild(sprite);
            return sprite;
        }

        void BuildScene()
        {
            // Cameras that show one unit per pixel at z = 0 in a viewport of
            // 300 pixels; the second one looks 40 units further right.
            const float distance = SceneTest::PixelDistance(Height);
            for (float x : {0.0f, 40.0f})
            {
                SmartPointer<Camera> camera(LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f));
                Holder(Math::Matrix4x4::Translation(x, 10.0f * (x != 0.0f), distance))->AddChild(camera);
                cameras.push_back(camera);
            }
            viewports.push_back(SmartPointer<Viewport>(LUMORA_NEW Viewport(0, 0, 250, Height)));
            viewports.push_back(SmartPointer<Viewport>(LUMORA_NEW Viewport(250, 20, 140, 260)));
            viewports[0]->SetClearColor(Math::Color(0.08f, 0.1f, 0.2f, 1.0f));
            viewports[1]->SetClearColor(Math::Color(0.3f, 0.1f, 0.1f, 1.0f));
            viewports[1]->SetBackgroundTexture(gradient);

            // An animated sprite and the three flips of one cell.
            SmartPointer<Sprite> animated = AddSprite(discAnimation, -90, 90, 0);
            animated->Play(true);
            AddSprite(discAnimation, -50, 90, 0, 3)->SetFlipHorizontal(true);
            AddSprite(discAnimation, -10, 90, 0, 3)->SetFlipVertical(true);
            SmartPointer<Sprite> both = AddSprite(discAnimation, 30, 90, 0, 3);
            both->SetFlipHorizontal(true);
            both->SetFlipVertical(true);

            // Depth ties across two textures: drawn in the order they were
            // added, each over the one before.
            const Math::Color tints[4] = {{1, 0.4f, 0.4f, 1}, {0.4f, 1, 0.4f, 1}, {0.4f, 0.4f, 1, 1}, {1, 1, 1, 1}};
            for (int i = 0; i < 4; ++i)
            {
                SmartPointer<Sprite> tie = AddSprite(i % 2 ? ringAnimation : discAnimation, -95.0f + 11.0f * float(i),
                                                     30.0f + 4.0f * float(i), 5.0f, std::uint32_t(i));
                tie->SetModulationColor(tints[i]);
            }

            // Half-transparent sprites in front of a large one further back.
            AddSprite(discAnimation, 20, 25, -40, 2, 2.5f);
            AddSprite(discAnimation, 10, 20, 0, 1)->SetOpacity(0.5f);
            SmartPointer<Sprite> nearer = AddSprite(ringAnimation, 35, 35, 30);
            nearer->SetOpacity(0.75f);
            nearer->SetModulationColor(Math::Color(1, 0.8f, 0.3f, 0.1f)); // its alpha is not used

            // A row of equal sprites of one texture and depth, each tinted.
            for (int i = 0; i < 9; ++i)
            {
                SmartPointer<Sprite> dot = AddSprite(ringAnimation, -100.0f + 13.0f * float(i), -35.0f, 0.0f, 0, 0.5f);
                dot->SetModulationColor(Math::Color(0.3f + 0.08f * float(i), 1.0f - 0.1f * float(i), 0.6f, 1));
            }

            // A sprite in screen space: pixels from the centre of the display.
            SmartPointer<Sprite> badge = AddSprite(discAnimation, 160, 110, 0, 1);
            badge->SetScreenSpace(true);

            // A text, lines and a circle.
            SmartPointer<Text> text(LUMORA_NEW Text("Dusk 42\nvale", false));
            text->SetFont(font);
            text->SetColor(Math::Color(1.0f, 0.9f, 0.4f, 1));
            text->SetOpacity(0.9f);
            Holder(Math::Matrix4x4::Translation(-110, -80, 10))->AddChild(text);

            SmartPointer<Lines> lines(LUMORA_NEW Lines);
            lines->AddLine(Math::Vector3D(-120, -125, 0), Math::Vector3D(100, -60, 0));
            lines->AddLine(Math::Vector3D(-30, 60, 0), Math::Vector3D(60, -10, 0));
            lines->SetColor(Math::Color(1.0f, 0.5f, 0.1f, 1));
            lines->SetOpacity(0.8f);
            Holder(Math::Matrix4x4::Translation(0, 0, 2))->AddChild(lines);
            SmartPointer<Circle> circle(LUMORA_NEW Circle(28.0f, 5));
            circle->SetColor(Math::Color(0.2f, 0.9f, 1.0f, 1));
            Holder(Math::Matrix4x4::Translation(75, -90, 1))->AddChild(circle);

            // The HUD: a string under a textured quad, both in pixels from
            // the bottom left of the display.
            hudString = LUMORA_NEW StringRenderContext;
            hudString->effect = Renderer::CreateTexturedScreenEffect();
            hudString->texture = font->GetTexture();
            hudString->color = Math::Color(0.9f, 1.0f, 0.9f, 1);
            hudString->depth = 0.0f;
            FillString(*hudString, *font, "HUD%7", 12, 14);
            hudQuad = LUMORA_NEW TextRenderContext;
            hudQuad->effect = Renderer::CreateTexturedEffect();
            hudQuad->texture = ring;
            hudQuad->color = Math::Color(1.0f, 1.0f, 1.0f, 0.8f);
            hudQuad->depth = 1.0f;
            const float corners[4][2] = {{40, 8}, {88, 8}, {88, 56}, {40, 56}};
            for (int i = 0; i < 4; ++i)
            {
                hudQuad->corners[i] = Math::Vector3D(corners[i][0], corners[i][1], 0);
                hudQuad->texCoords[i] = TexCoord(float(i == 1 || i == 2), float(i >= 2));
            }
        }

        // One frame: the scene's update, the whole window cleared, each
        // viewport drawn, then the HUD.
        void DrawFrame(float seconds)
        {
            gl.scene->UpdateScene(seconds);
            gl.scene->ClearScreen(Math::Color(0.02f, 0.02f, 0.02f, 1.0f));
            gl.scene->viewportCount = std::int32_t(viewports.size());
            for (std::size_t i = 0; i < viewports.size(); ++i)
            {
                gl.scene->currentViewportIndex = std::int32_t(i);
                gl.scene->RenderViewport(cameras[i], viewports[i]);
            }
            RenderQueue* queue = GetRenderQueue();
            queue->AddScreenObject(hudQuad);
            queue->AddScreenObject(hudString);
            queue->RenderHUD();
        }

        // The back buffer as RGB rows, top row first (as an image file).
        std::vector<std::uint8_t> ReadFrame()
        {
            Renderer::ByteVector pixels;
            gl.R().ReadPixels(pixels);
            const std::size_t row = (std::size_t(Width) * 3 + 3) / 4 * 4;
            std::vector<std::uint8_t> image;
            for (int y = Height - 1; y >= 0; --y)
                image.insert(image.end(), pixels.begin() + std::ptrdiff_t(row * std::size_t(y)),
                             pixels.begin() + std::ptrdiff_t(row * std::size_t(y) + std::size_t(Width) * 3));
            return image;
        }

        // Compares the frame with the recorded one (or records it).
        void ExpectFrame(const std::string& name)
        {
            const std::vector<std::uint8_t> frame = ReadFrame();
            if (Recording())
            {
                ASSERT_NE(0, stbi_write_png(GoldenPath(name).c_str(), Width, Height, 3, frame.data(), Width * 3));
                return;
            }
            int width = 0, height = 0, channels = 0;
            stbi_uc* golden = stbi_load(GoldenPath(name).c_str(), &width, &height, &channels, 3);
            ASSERT_NE(nullptr, golden) << GoldenPath(name);
            ASSERT_EQ(Width, width);
            ASSERT_EQ(Height, height);
            int differing = 0, largest = 0;
            std::string first;
            for (std::size_t i = 0; i < frame.size(); ++i)
            {
                const int difference = std::abs(int(frame[i]) - int(golden[i]));
                if (difference <= 1)
                    continue;
                largest = std::max(largest, difference);
                if (differing++ == 0)
                {
                    const std::size_t pixel = i / 3;
                    first = "(" + std::to_string(pixel % std::size_t(Width)) + ", " +
                            std::to_string(pixel / std::size_t(Width)) + ") from the top left";
                }
            }
            stbi_image_free(golden);
            if (differing > 0)
            {
                const std::string actual = SceneTest::HostPath(SceneTest::TemporaryFolder() + "\\" + name + ".png");
                stbi_write_png(actual.c_str(), Width, Height, 3, frame.data(), Width * 3);
                ADD_FAILURE() << name << ": " << differing << " channel values differ by more than 1 (at most "
                              << largest << "), the first at " << first << "; the frame drawn is " << actual;
            }
        }

        SceneTest::GLScene gl;
        SmartPointer<Renderer::ITexture> discs;
        SmartPointer<Renderer::ITexture> ring;
        SmartPointer<Renderer::ITexture> gradient;
        SmartPointer<BitmapFont> font;
        SmartPointer<SpriteAnimation> discAnimation;
        SmartPointer<SpriteAnimation> ringAnimation;
        std::vector<SmartPointer<Camera>> cameras;
        std::vector<SmartPointer<Viewport>> viewports;
        SmartPointer<StringRenderContext> hudString;
        SmartPointer<TextRenderContext> hudQuad;
    };
}

TEST_F(GoldenFrame, TwoFramesOfTheSceneMatchTheRecordedPixels)
{
    DrawFrame(0.0f);
    ExpectFrame("scene-frame1");
    // The animated sprite moves on to its next cell.
    DrawFrame(0.15f);
    ExpectFrame("scene-frame2");
}

TEST_F(GoldenFrame, AfterFramesTheRenderersRecordsAreWhatTheContextHolds)
{
    RendererTest::SendRecords(gl.R());
    DrawFrame(0.0f);
    DrawFrame(0.15f);
    Renderer::OGLRenderer& renderer = static_cast<Renderer::OGLRenderer&>(gl.R());
    EXPECT_EQ("", renderer.GetGLStateCache().FindDifferences());
    EXPECT_EQ("", RendererTest::RecordDifferences(renderer));
}
