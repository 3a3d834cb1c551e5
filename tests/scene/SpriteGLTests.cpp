// Sprites drawn through OpenGL from a generated sheet and read back at one
// unit per pixel, and animations that reload their sheet from the rendering
// application's animation image directory.
#include "Core_MemoryFile.h"
#include "Engine_RenderingApplication.h"
#include "Engine_Sprite.h"
#include "Renderer_TextureOGL.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // A 64 by 64 sheet of 2 by 2 cells of 32 texels. Cell (column c, row r
    // from the bottom) has red 255 x c, green 255 x r, blue 128, and a white
    // top-left quarter, so that mirrors and upside-down cells show.
    std::vector<std::uint8_t> Sheet()
    {
        std::vector<std::uint8_t> rgba;
        for (int imageRow = 0; imageRow < 64; ++imageRow) // top row first
        {
            const int y = 63 - imageRow;                  // from the bottom
            for (int x = 0; x < 64; ++x)
            {
                // Column and row are 0 or 1, so red and green are 0 or 255. As an example, texel x
                // 40, y 50 lies in cell (1, 1) at local (8, 18), which is inside the marker, so it
                // is white.
                const int column = x / 32, row = y / 32;
                const bool marker = (x % 32) < 16 && (y % 32) >= 16;
                if (marker)
                    rgba.insert(rgba.end(), {255, 255, 255, 255});
                else
                    rgba.insert(rgba.end(), {std::uint8_t(255 * column), std::uint8_t(255 * row), 128, 255});
            }
        }
        return rgba;
    }

    // Each test gets an 800 by 600 GL scene with the camera at one unit per pixel. It holds one
    // sprite at the origin, whose single animation has four 32 by 32 frames covering the sheet's
    // cells.
    class SpriteGL : public ::testing::Test
    {
    protected:
        SpriteGL() : gl(800, 600)
        {
            const std::string path = SceneTest::TemporaryFolder() + "\\sheet.png";
            SceneTest::WritePng(path, 64, 64, Sheet());
            sheet = Renderer::CreateTexture(Core::String(path), true);
            // Frame f shows column f % 2 and row f / 2, which the first test recomputes.
            SpriteFrameVector frames = {{0, 0, 1.0f}, {1, 0, 1.0f}, {0, 1, 1.0f}, {1, 1, 1.0f}};
            SpriteAnimationVector animations = {
                SmartPointer<SpriteAnimation>(LUMORA_NEW SpriteAnimation(sheet, 32, 32, frames))};
            sprite = LUMORA_NEW Sprite(animations);

            SmartPointer<TransformationGroup> eye(LUMORA_NEW TransformationGroup);
            eye->SetTransformation(Math::Matrix4x4::Translation(0, 0, SceneTest::PixelDistance(600)));
            camera = LUMORA_NEW Camera(45.0f, 0.1f, 10000.0f);
            eye->AddChild(camera);
            gl.scene->AddChild(eye);
            // The sprite's centre on a pixel corner: the 32 texels land on 32 pixels.
            SmartPointer<TransformationGroup> holder(LUMORA_NEW TransformationGroup);
            // The holder has no transformation, so the sprite's centre sits at the buffer's
            // centre, between columns 399 and 400 and rows 299 and 300.
            holder->AddChild(sprite);
            gl.scene->AddChild(holder);
            viewport = LUMORA_NEW Viewport(0, 0, 800, 600);
            gl.scene->viewportCount = 1;
        }

        ~SpriteGL() override
        {
            // The sprite, whose animation references the sheet, is released before the fixture's
            // own reference to the sheet.
            sprite.Reset();
            sheet.Reset();
        }

        void Draw()
        {
            // The elapsed time is zero, so updating never advances the frame.
            gl.scene->UpdateScene(0.0f);
            gl.scene->RenderViewport(camera, viewport);
        }

        // The quarter of the drawn sprite (left or right, top or bottom),
        // sampled away from the texel edges.
        std::vector<int> Quarter(bool left, bool top)
        {
            // The 32-pixel sprite spans columns 384 to 415 and rows 284 to 315. Each sample lies 8
            // pixels from the centre, in the middle of a quarter. The top is read at row 308,
            // above 300, so Pixel counts rows from the bottom.
            return gl.Pixel(left ? 392 : 408, top ? 308 : 292);
        }

        SceneTest::GLScene gl;
        SmartPointer<Renderer::ITexture> sheet;
        SmartPointer<Sprite> sprite;
        SmartPointer<Camera> camera;
        SmartPointer<Viewport> viewport;
    };

    void ExpectColor(int r, int g, int b, const std::vector<int>& pixel, const char* what)
    {
        EXPECT_NEAR(r, pixel[0], 3) << what;
        EXPECT_NEAR(g, pixel[1], 3) << what;
        EXPECT_NEAR(b, pixel[2], 3) << what;
    }
}

TEST_F(SpriteGL, EachFrameShowsItsCellUpright)
{
    for (unsigned frame = 0; frame < 4; ++frame)
    {
        sprite->SetCurrentFrameIndex(frame, true);
        Draw();
        // Frame 3, for example, gives red 255, green 255 and blue 128. The white marker must stay
        // top left for every frame, so no cell is drawn mirrored or upside down.
        const int red = 255 * int(frame % 2), green = 255 * int(frame / 2);
        ExpectColor(255, 255, 255, Quarter(true, true), "top left");
        ExpectColor(red, green, 128, Quarter(false, true), "top right");
        ExpectColor(red, green, 128, Quarter(true, false), "bottom left");
        ExpectColor(red, green, 128, Quarter(false, false), "bottom right");
    }
}

TEST_F(SpriteGL, HorizontalFlipMirrorsTheCell)
{
    // Mirrored, the marker moves to the top right, and the top left shows frame 0's cell colour:
    // 0, 0, 128.
    sprite->SetFlipHorizontal(true);
    Draw();
    ExpectColor(0, 0, 128, Quarter(true, true), "top left");
    ExpectColor(255, 255, 255, Quarter(false, true), "top right");
}

TEST_F(SpriteGL, OpacityIsTheAlphaAndTheModulationAlphaIsNot)
{
    // A modulation alpha of 0 still leaves the sprite fully drawn. Opacity 0.5 then halves each
    // channel over the black ground: blue 128 becomes 64 and white 255 becomes 128.
    sprite->SetModulationColor(Math::Color(1, 1, 1, 0));
    Draw();
    ExpectColor(0, 0, 128, Quarter(false, false), "modulation alpha 0");
    sprite->SetOpacity(0.5f);
    Draw();
    ExpectColor(0, 0, 64, Quarter(false, false), "opacity 0.5 over black");
    ExpectColor(128, 128, 128, Quarter(true, true), "white at half");
}

namespace
{
    class AnimationImages : public ::testing::Test
    {
    protected:
        // Each test gets its own RenderingApplication, which the destructor releases.
        AnimationImages()
            : application(LUMORA_NEW RenderingApplication(ApplicationSettings{800, 600, 85, 0, false, false}))
        {
        }
        ~AnimationImages() override { application.Reset(); }

        SmartPointer<RenderingApplication> application;
    };
}

TEST_F(AnimationImages, LoadedAnimationTakesItsSheetFromTheAnimationDirectory)
{
    const std::string saved = SceneTest::TemporaryFolder() + "\\elsewhere.png";
    // The same sheet is written twice under one file name: once directly in the temporary folder
    // and once inside Animations.
    SceneTest::WritePng(saved, 64, 64, Sheet());
    const std::string folder = SceneTest::TemporaryFolder() + "\\Animations";
    // The result of mkdir is not checked, so a folder that already exists does not stop the test.
    mkdir(SceneTest::HostPath(folder).c_str(), 0700);
    SceneTest::WritePng(folder + "\\elsewhere.png", 64, 64, Sheet());
    {
        SmartPointer<Renderer::ITexture> texture = Renderer::CreateTexture(Core::String(saved), true);
        SpriteFrameVector frames = {{0, 0, 0.5f}};
        SmartPointer<SpriteAnimation> animation(LUMORA_NEW SpriteAnimation(texture, 32, 32, frames));
        Core::MemoryFile file;
        // Only the stream is read back, through a second MemoryFile over the written bytes.
        file.WriteObject(animation.Get());

        // This is set before ReadObject. The loaded texture is expected to use the same file name
        // under this directory, and to be a new 64-wide texture rather than the one that was
        // saved.
        application->SetAnimationImageDirectory(Core::String(folder));
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        SmartPointer<SpriteAnimation> loaded(dynamic_cast<SpriteAnimation*>(reader.ReadObject()));
        ASSERT_NE(nullptr, loaded.Get());
        ASSERT_NE(nullptr, loaded->GetTexture().Get());
        EXPECT_EQ(folder + "\\elsewhere.png", loaded->GetTexture()->GetFileName().ToStdString());
        EXPECT_EQ(64, loaded->GetTexture()->GetWidth());
        EXPECT_NE(texture.Get(), loaded->GetTexture().Get());
    }
}
