// Textures on a real context: sharing per path, sizes, levels and limits.

#include "ImageFixtures.h"
#include "RendererTestSupport.h"

#include "PAL_GLContext.h"
#include "PAL_Image.h"
#include "Renderer_MipChain.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_TextureOGL.h"
#include "Renderer_TextureRegistry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace Renderer;

namespace
{
    // Every extension of the driver but one.
    std::string ExtensionsWithout(const char* removed)
    {
        std::string list;
        // glGetString needs a current context, so StartWithout opens one before calling this; it
        // returns bytes, hence the cast.
        const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        Core::StringVector names;
        SplitExtensionString(all, names);
        for (const Core::String& name : names)
            if (name != removed)
                list += name.ToStdString() + " ";
        return list;
    }

    // Binds the texture, which changes the GL_TEXTURE_2D binding for whatever runs next.
    void LevelSize(const Core::SmartPointer<ITexture>& texture, int level, GLint& width, GLint& height)
    {
        glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
        // A failed query leaves -1; a level beyond the chain reads back as 0.
        width = -1;
        height = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    }
}

class Textures : public ::testing::Test
{
protected:
    // Clears both test hooks so later tests see the driver's own extensions and size limit, then
    // deletes this test's files; gl is destroyed after this body runs.
    ~Textures() override
    {
        TestHooks::SetGLExtensionsOverride(nullptr);
        TestHooks::SetMaxTextureSizeOverride(0);
        for (const std::string& path : made)
            std::remove(path.c_str());
    }

    std::string Png(const char* name, int width, int height)
    {
        RendererTest::Image image(width, height);
        // Every fourth byte is alpha 255; colour bytes are i * 7 cut to a byte, e.g. i = 37 gives
        // 259 - 256 = 3.
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7);
        std::string path = RendererTest::TemporaryPath(name);
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // returns a value.
        EXPECT_TRUE(RendererTest::WritePng(path, image));
        made.push_back(path);
        return path;
    }

    void Start() { gl.reset(new RendererTest::GLWindow(64, 64)); }

    // A renderer whose context reports every extension of the driver but one.
    void StartWithout(const char* extension)
    {
        // The first context reads the driver's real list; it is closed, the shortened list
        // installed, and a new context started so that the list is read with the override in
        // place.
        Start();
        const std::string extensions = ExtensionsWithout(extension);
        gl.reset();
        TestHooks::SetGLExtensionsOverride(extensions.c_str());
        Start();
    }

    std::vector<std::string> made;
    std::unique_ptr<RendererTest::GLWindow> gl;
};

TEST_F(Textures, SamePathSharesOneTextureOtherSpellingGetsAnother)
{
    Start();
    const std::string path = Png("share.png", 8, 8);
    Core::SmartPointer<ITexture> first = CreateTexture(path.c_str(), false);
    Core::SmartPointer<ITexture> second = CreateTexture(path.c_str(), true);
    // A second request for the same path returns the first object and keeps its settings, not the
    // mipmaps asked for now.
    EXPECT_EQ(first.Get(), second.Get());
    // The first creation's mipmap choice stands.
    EXPECT_FALSE(second->HasMipmaps());

    std::string upper = path;
    // Swaps the last three characters for upper case, so the path differs only in letter case.
    upper.replace(upper.size() - 3, 3, "PNG");
    Core::SmartPointer<ITexture> other = CreateTexture(upper.c_str(), false);
    EXPECT_NE(first.Get(), other.Get());
    // Paths match case-sensitively, so the two spellings give two entries.
    EXPECT_EQ(2u, TextureRegistry::GetInstance()->GetPathCount());
    EXPECT_EQ(path, first->GetFileName().ToStdString());
}

TEST_F(Textures, ReleasedTextureLeavesTheRegistryAndIsMadeAgain)
{
    Start();
    const std::string path = Png("again.png", 4, 4);
    {
        Core::SmartPointer<ITexture> texture = CreateTexture(path.c_str(), false);
        EXPECT_EQ(1u, TextureRegistry::GetInstance()->GetTextureCount());
        EXPECT_NE(nullptr, TextureRegistry::GetInstance()->Find(path.c_str()));
    }
    // Dropping the last reference removes the texture from the registry.
    EXPECT_EQ(0u, TextureRegistry::GetInstance()->GetTextureCount());
    EXPECT_EQ(nullptr, TextureRegistry::GetInstance()->Find(path.c_str()));

    Core::SmartPointer<ITexture> again = CreateTexture(path.c_str(), false);
    EXPECT_EQ(1u, TextureRegistry::GetInstance()->GetTextureCount());
    EXPECT_EQ(static_cast<TextureOGL*>(again.Get()), TextureRegistry::GetInstance()->Find(path.c_str()));
    // The texture made again has a live GL name and its image size.
    EXPECT_TRUE(glIsTexture(again->GetHandle()));
    EXPECT_EQ(4, again->GetWidth());
}

TEST_F(Textures, HeldTexturesOutliveTheirUsersAndGoWithTheHoldUnlessTakenOver)
{
    Start();
    const std::string taken = Png("held-taken.png", 4, 4);
    const std::string left = Png("held-left.png", 8, 8);
    TextureRegistry& registry = *TextureRegistry::GetInstance();
    std::vector<Core::SmartPointer<ITexture>> held;
    const ITexture* first = nullptr;
    {
        Core::SmartPointer<ITexture> a = CreateTexture(taken.c_str(), true);
        Core::SmartPointer<ITexture> b = CreateTexture(left.c_str(), true);
        first = a.Get();
        // HoldFileTextures returns references to the registered file textures, keeping both alive
        // after a and b leave scope.
        held = HoldFileTextures();
    }
    EXPECT_EQ(2u, held.size());
    EXPECT_EQ(2u, registry.GetTextureCount());

    Core::SmartPointer<ITexture> again = CreateTexture(taken.c_str(), false);
    // The held texture is found again and keeps the mipmaps it was made with, even though none
    // were asked for this time.
    EXPECT_EQ(first, again.Get());
    held.clear();
    // Clearing the holds frees only the texture no one else references.
    EXPECT_EQ(1u, registry.GetTextureCount());
    EXPECT_EQ(nullptr, registry.Find(left.c_str()));
    EXPECT_EQ(static_cast<TextureOGL*>(again.Get()), registry.Find(taken.c_str()));
    EXPECT_TRUE(glIsTexture(again->GetHandle()));
    EXPECT_TRUE(again->HasMipmaps());
}

TEST_F(Textures, WithoutNonPowerOfTwoSidesAreRoundedButTheImageSizeIsReported)
{
    StartWithout("GL_ARB_texture_non_power_of_two");
    // Confirms the context really lacks the extension, so the rounding below comes from the
    // override.
    ASSERT_FALSE(IsGLExtensionSupported("GL_ARB_texture_non_power_of_two"));

    Core::SmartPointer<ITexture> texture = CreateTexture(Png("npot.png", 300, 200).c_str(), false);
    GLint width;
    GLint height;
    LevelSize(texture, 0, width, height);
    // 300 is rounded down and 200 up, both to 256, so sides are not simply raised to the next
    // power of two; GetWidth and GetHeight keep the image's own size.
    EXPECT_EQ(256, width);
    EXPECT_EQ(256, height);
    EXPECT_EQ(300, texture->GetWidth());
    EXPECT_EQ(200, texture->GetHeight());
    EXPECT_FALSE(texture->HasMipmaps());
}

TEST_F(Textures, WithNonPowerOfTwoTheImageSizeIsKept)
{
    Start();
    // Needs a driver that offers the extension.
    ASSERT_TRUE(IsGLExtensionSupported("GL_ARB_texture_non_power_of_two"));
    Core::SmartPointer<ITexture> texture = CreateTexture(Png("keep.png", 300, 200).c_str(), false);
    GLint width;
    GLint height;
    LevelSize(texture, 0, width, height);
    EXPECT_EQ(300, width);
    EXPECT_EQ(200, height);
}

TEST_F(Textures, SidesAreLimitedToTheLargestSize)
{
    // The limit is set before Start so the new context is created with it; a 2048 image is then
    // uploaded at 1024 while reporting 2048.
    TestHooks::SetMaxTextureSizeOverride(1024);
    Start();
    Core::SmartPointer<ITexture> texture = CreateTexture(Png("large.png", 2048, 2048).c_str(), false);
    GLint width;
    GLint height;
    LevelSize(texture, 0, width, height);
    EXPECT_EQ(1024, width);
    EXPECT_EQ(1024, height);
    EXPECT_EQ(2048, texture->GetWidth());
    EXPECT_EQ(2048, texture->GetHeight());
}

TEST_F(Textures, MipmapChainRunsDownToOnePixel)
{
    Start();
    Core::SmartPointer<ITexture> texture = CreateTexture(Png("levels.png", 64, 16).c_str(), true);
    EXPECT_TRUE(texture->HasMipmaps());
    // Each level halves each side, rounding down but never below 1: 64 by 16 takes 7 levels to
    // reach 1 by 1.
    const GLint expected[7][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (int level = 0; level < 7; ++level)
    {
        GLint width;
        GLint height;
        LevelSize(texture, level, width, height);
        EXPECT_EQ(expected[level][0], width) << level;
        EXPECT_EQ(expected[level][1], height) << level;
    }
    GLint width;
    GLint height;
    LevelSize(texture, 7, width, height);
    // No level 7 exists, so its width reads back as 0.
    EXPECT_EQ(0, width);
}

TEST_F(Textures, LevelsAreScaledFromTheFullImage)
{
    // Left half red, right half blue: every level keeps the split, and the
    // smallest levels average the whole image, not a blurred level above.
    Start();
    RendererTest::Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.Set(x, y, x < 32 ? 255 : 0, 0, x < 32 ? 0 : 255, 255);
    const std::string path = RendererTest::TemporaryPath("split.png");
    made.push_back(path);
    ASSERT_TRUE(RendererTest::WritePng(path, image));
    Core::SmartPointer<ITexture> texture = CreateTexture(path.c_str(), true);
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    // Level 2 of a 64 by 64 image is 16 by 16.
    std::uint8_t level2[16 * 16 * 4];
    // Pack alignment 1 makes the read rows tightly packed, as the buffer sizes assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, level2);
    EXPECT_NEAR(255, level2[0], 2);
    // Red of the first texel, then blue of texel 15, the last in the first row.
    EXPECT_NEAR(255, level2[(15 * 4) + 2], 2);
    std::uint8_t last[4];
    // Level 6 is 1 by 1, so red and blue each come to about half of 255.
    glGetTexImage(GL_TEXTURE_2D, 6, GL_RGBA, GL_UNSIGNED_BYTE, last);
    EXPECT_NEAR(128, last[0], 8);
    EXPECT_NEAR(128, last[2], 8);
}

// 200 x 150: 100 x 75 halves it, the levels below do not divide the one above
// and are scaled from the full image, several at once. Each must hold exactly
// the scaling of the full image to its own size, rows bottom-up.
TEST_F(Textures, LevelsThatDoNotDivideHoldTheFullImageScaledToTheirSize)
{
    Start();
    RendererTest::Image image(200, 150);
    // The colour bytes vary from pixel to pixel, so a level scaled from the wrong source or with
    // rows in the wrong order would not match.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i * 2654435761u) >> 24);
    const std::string path = RendererTest::TemporaryPath("undivided.png");
    made.push_back(path);
    ASSERT_TRUE(RendererTest::WritePng(path, image));
    Core::SmartPointer<ITexture> texture = CreateTexture(path.c_str(), true);
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Levels 2 to 7, each side halved and rounded down: 75 / 2 = 37, 37 / 2 = 18, and so on down
    // to 1 by 1.
    const int sizes[][2] = {{50, 37}, {25, 18}, {12, 9}, {6, 4}, {3, 2}, {1, 1}};
    for (int i = 0; i < 6; ++i)
    {
        const int level = i + 2;
        const int width = sizes[i][0];
        const int height = sizes[i][1];
        GLint actualWidth;
        GLint actualHeight;
        LevelSize(texture, level, actualWidth, actualHeight);
        ASSERT_EQ(width, actualWidth) << level;
        ASSERT_EQ(height, actualHeight) << level;
        std::vector<std::uint8_t> expected(std::size_t(width) * height * 4);
        ASSERT_TRUE(PAL::ResizeImageRGBA(image.pixels.data(), 200, 150, expected.data(), width, height));
        // The reference is made by the same resize from the full image, then flipped bottom-up to
        // match the texture's row order; the comparison is exact.
        FlipRows(expected.data(), width, height);
        std::vector<std::uint8_t> actual(expected.size());
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, actual.data());
        EXPECT_EQ(expected, actual) << "level " << level;
    }
}

TEST_F(Textures, OtherFilesGoThroughTheSurface)
{
    Start();
    const std::string raw = RendererTest::TemporaryPath("raw.tga");
    made.push_back(raw);
    // A .tga name is not decodable, so it is read as a raw surface file 3 by 2 with pitch 12 and
    // every byte 200.
    ASSERT_TRUE(RendererTest::WriteRaw(raw, 0, 3, 2, 12, std::vector<std::uint8_t>(24, 200)));

    Core::SmartPointer<ITexture> plain = CreateTexture(raw.c_str(), false);
    EXPECT_EQ(3, plain->GetWidth());
    EXPECT_EQ(2, plain->GetHeight());
    EXPECT_FALSE(plain->HasMipmaps());
    GLint width;
    GLint height;
    LevelSize(plain, 0, width, height);
    EXPECT_EQ(3, width);
    EXPECT_EQ(2, height);

    // A missing file becomes the 256 by 256 pattern; mipmapped, its level 8 is 1 by 1 after eight
    // halvings.
    Core::SmartPointer<ITexture> missing = CreateTexture("\\no\\such\\texture.png", true);
    EXPECT_EQ(256, missing->GetWidth());
    EXPECT_TRUE(missing->HasMipmaps());
    LevelSize(missing, 8, width, height);
    EXPECT_EQ(1, width);
}

TEST_F(Textures, RawFileIsRoundedWithoutNonPowerOfTwo)
{
    StartWithout("GL_ARB_texture_non_power_of_two");
    const std::string raw = RendererTest::TemporaryPath("round.tga");
    made.push_back(raw);
    ASSERT_TRUE(RendererTest::WriteRaw(raw, 0, 3, 2, 12, std::vector<std::uint8_t>(24, 200)));
    Core::SmartPointer<ITexture> texture = CreateTexture(raw.c_str(), false);
    GLint width;
    GLint height;
    LevelSize(texture, 0, width, height);
    // Without the extension, 3 is rounded up to 4 while 2 is already a power of two.
    EXPECT_EQ(4, width);
    EXPECT_EQ(2, height);
    EXPECT_EQ(3, texture->GetWidth());
}

TEST_F(Textures, ReleasedHandleIsNotDeletedTwice)
{
    Start();
    Core::SmartPointer<ITexture> texture = CreateTexture(Png("handle.png", 4, 4).c_str(), false);
    // After ReleaseHandle the texture reports 0 as its handle.
    texture->ReleaseHandle();
    EXPECT_EQ(0u, texture->GetHandle());
    // The freed name goes to the next texture; the first one's end must not
    // take it along.
    Core::SmartPointer<ITexture> next = CreateTexture(Png("next.png", 4, 4).c_str(), false);
    const unsigned int name = next->GetHandle();
    texture.Reset();
    // Destroying the first texture must leave alone the name that may now belong to the next one.
    EXPECT_TRUE(glIsTexture(name));
}

// A texture can be asked for while no context is current (a saved sheet read
// by a tool, a GUI control made by a stream, or after the window is gone): it
// keeps its size and gets no pixels, and nothing reads the missing context's
// strings or state (GLU's scaling divided by its zero pixel-store values).
TEST_F(Textures, ATextureMadeWithoutAContextHasNoPixels)
{
    // No context is current from here on, as the check below confirms.
    PAL::MakeGLContextCurrent(nullptr, nullptr);
    ASSERT_EQ(nullptr, glGetString(GL_VERSION));
    for (bool mipmaps : {true, false})
    {
        SCOPED_TRACE(mipmaps ? "mipmapped" : "one level");
        const std::string missing =
            RendererTest::TemporaryPath(mipmaps ? "no-such-sheet.png" : "no-such-image.png");
        Core::SmartPointer<ITexture> texture = CreateTexture(missing.c_str(), mipmaps);
        ASSERT_TRUE(texture.Get() != nullptr);
        // The mipmap choice is recorded even though nothing is uploaded, and the sizes come from
        // the surface.
        EXPECT_EQ(mipmaps, texture->HasMipmaps());
        EXPECT_GT(texture->GetWidth(), 0);
        EXPECT_GT(texture->GetHeight(), 0);
    }
}
