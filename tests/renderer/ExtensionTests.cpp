// Extension lists, capabilities, vertical sync and the diagnostics files.

#include "RendererTestSupport.h"

#include "Renderer_Diagnostics.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_RenderingContext.h"
#include "Renderer_TexturingState.h"

#include "PAL_FileSystem.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Renderer;

namespace
{
    // Brackets around each entry make empty entries visible as [].
    std::string Join(const Core::StringVector& list)
    {
        std::string text;
        for (const Core::String& entry : list)
            text += "[" + entry.ToStdString() + "]";
        return text;
    }

    // Sets exists to false and returns empty text when the file cannot be opened, so a missing
    // file can be told apart from an empty one. Reads in binary, in chunks of 4096 bytes, until
    // fread returns 0.
    std::string ReadWholeFile(const std::string& path, bool& exists)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        exists = file != nullptr;
        if (file == nullptr)
            return std::string();
        std::string text;
        char buffer[4096];
        std::size_t length;
        while ((length = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, length);
        std::fclose(file);
        return text;
    }
}

// Every space ends a token. A trailing space adds no empty entry at the end, two spaces in a row
// give an empty entry between them, and a leading space gives an empty first entry. The stale
// entry placed first must be gone afterwards, so the list is cleared before splitting, and the
// same holds for null text.
TEST(ExtensionString, SplitsAtEverySpace)
{
    struct SplitCase
    {
        const char* text;
        const char* expected;
    };
    const SplitCase cases[] = {{"A B ", "[A][B]"},
                               {"A  B", "[A][][B]"},
                               {"GL_one", "[GL_one]"},
                               {" A", "[][A]"},
                               {"", ""}};
    for (const SplitCase& c : cases)
    {
        Core::StringVector list;
        list.push_back("stale");
        SplitExtensionString(c.text, list);
        EXPECT_EQ(c.expected, Join(list)) << '"' << c.text << '"';
    }
    Core::StringVector list;
    list.push_back("stale");
    SplitExtensionString(nullptr, list);
    EXPECT_TRUE(list.empty());
}

// A 300-character token is cut to 255 characters. Its remaining 45 characters are dropped and do
// not form an entry of their own, so NEXT is the second entry.
TEST(ExtensionString, LongTokensAreCutWithoutSpillingIntoTheNext)
{
    const std::string longName(300, 'x');
    const std::string text = longName + " NEXT";
    Core::StringVector list;
    SplitExtensionString(text.c_str(), list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(std::string(255, 'x'), list[0].ToStdString());
    EXPECT_EQ("NEXT", list[1].ToStdString());
}

// Only a whole name matches: neither a prefix nor a name with a trailing space counts.
TEST(ExtensionString, LookupMatchesWholeNamesOnly)
{
    Core::StringVector list;
    SplitExtensionString("GL_ARB_multitexture GL_EXT_fog", list);
    EXPECT_TRUE(ListHasExtension(list, "GL_EXT_fog"));
    EXPECT_FALSE(ListHasExtension(list, "GL_ARB_multi"));
    EXPECT_FALSE(ListHasExtension(list, "GL_ARB_multitexture "));
}

// The window-system list is read from the current context; where it cannot
// be, the list is left empty and the program goes on, saying why.
TEST(WindowSystemExtensions, AFailedReadLeavesTheListEmptyAndSaysWhy)
{
    // The entry points of a real context, then no context current.
    {
        // Opening the window loads the entry points into g_GLEntryPoints. Closing it at the end of
        // the scope leaves no context current.
        RendererTest::GLWindow gl(64, 64);
    }
    // The loaded pointers are kept so they can be written back at the end, where later tests need
    // them.
    const GLEntryPoints loaded = g_GLEntryPoints;
    ASSERT_NE(nullptr, loaded.getExtensionsStringEXT);

    struct ReadCase
    {
        bool entryPoints;
        const char* report;
    };
    // With the entry points present but no current context, Fill writes this one line to stderr.
    // With both entry points null it writes nothing. Both lists end up empty either way.
    const ReadCase cases[] = {
        {true, "Lumora: Renderer::OpenGLExtensions::Fill: the window system's OpenGL extensions could not be read "
               "(no OpenGL context is current); the program goes on without them\n"},
        {false, ""}};
    for (const ReadCase& c : cases)
    {
        g_GLEntryPoints.getExtensionsStringEXT = c.entryPoints ? loaded.getExtensionsStringEXT : nullptr;
        g_GLEntryPoints.getExtensionsStringARB = c.entryPoints ? loaded.getExtensionsStringARB : nullptr;
        OpenGLExtensions lists;
        // The stale entries show that Fill empties both lists even when the read fails.
        lists.gl.push_back("stale");
        lists.wgl.push_back("stale");
        ::testing::internal::CaptureStderr();
        lists.Fill();
        EXPECT_EQ(c.report, ::testing::internal::GetCapturedStderr()) << c.entryPoints;
        EXPECT_TRUE(lists.gl.empty()) << c.entryPoints;
        EXPECT_TRUE(lists.wgl.empty()) << c.entryPoints;
    }
    g_GLEntryPoints = loaded;
}

// The renderer, the adapter and the rendering context must all give the same window-system list.
TEST(WindowSystemExtensions, TheAdapterRendererAndContextReadTheSameList)
{
    RendererTest::GLWindow gl(64, 64);
    const Core::StringVector& renderer = gl.Get().GetWGLExtensions();
    ASSERT_FALSE(renderer.empty());
    ASSERT_NE(nullptr, GetAdapter());
    EXPECT_EQ(Join(renderer), Join(GetAdapter()->GetWGLExtensions()));
    EXPECT_EQ(Join(renderer), Join(gl.Get().GetRenderingContext()->GetExtensions().wgl));
}

TEST(Capabilities, RealContextListsAndFixedAnswer)
{
    RendererTest::GLWindow gl(64, 64);
    OGLRenderer& renderer = gl.Get();
    // The discovered capabilities come from the real context, while GetCapabilities returns a
    // fixed answer: no multitexture, one texture unit and no swap control.
    EXPECT_FALSE(renderer.GetGLExtensions().empty());
    EXPECT_TRUE(IsGLExtensionSupported("GL_ARB_multitexture"));
    EXPECT_FALSE(IsGLExtensionSupported("GL_ARB_multitex"));
    // The window-system list holds the GLX names.
    ASSERT_FALSE(renderer.GetWGLExtensions().empty());
    // The first window-system entry starts with GLX_, since find returns position 0.
    EXPECT_EQ(0u, renderer.GetWGLExtensions()[0].find("GLX_"));
    EXPECT_TRUE(renderer.GetDiscoveredCapabilities().multitexture);
    EXPECT_GT(renderer.GetDiscoveredCapabilities().textureUnits, 1);

    const Capabilities capabilities = renderer.GetCapabilities();
    EXPECT_FALSE(capabilities.multitexture);
    EXPECT_EQ(1, capabilities.textureUnits);
    EXPECT_FALSE(capabilities.swapControl);

    // The context's window-system list, and the format the window records.
    EXPECT_FALSE(renderer.GetRenderingContext()->GetExtensions().wgl.empty());
    // The context stores the window-system list but not the GL list.
    EXPECT_TRUE(renderer.GetRenderingContext()->GetExtensions().gl.empty());
    EXPECT_NE(0, gl.window->GetPixelFormat());
    EXPECT_EQ(gl.window->GetPixelFormat(), renderer.GetRenderingContext()->GetPixelFormat());
}

TEST(GlobalRenderer, IsPublishedWhileTheRendererLives)
{
    {
        RendererTest::GLWindow gl(64, 64);
        // GetRenderer returns the window's renderer only while the window exists, and null
        // afterwards. With no renderer, every extension query answers false.
        EXPECT_EQ(gl.renderer.Get(), GetRenderer().Get());
        EXPECT_TRUE(IsGLExtensionSupported("GL_ARB_multitexture"));
    }
    // Texture loading asks the global renderer for extensions; a renderer
    // that is gone must not be asked.
    EXPECT_EQ(nullptr, GetRenderer().Get());
    EXPECT_FALSE(IsGLExtensionSupported("GL_ARB_multitexture"));
}

class WithoutMultitexture : public ::testing::Test
{
protected:
    // Replaces the GL extension string with one that lacks GL_ARB_multitexture, for as long as the
    // fixture lives. The destructor removes the override so later tests see the real list.
    WithoutMultitexture() { TestHooks::SetGLExtensionsOverride("GL_ARB_texture_env_combine GL_EXT_fog_coord"); }
    ~WithoutMultitexture() override { TestHooks::SetGLExtensionsOverride(nullptr); }
};

TEST_F(WithoutMultitexture, EveryUnitActsOnUnitZero)
{
    RendererTest::GLWindow gl(64, 64);
    OGLRenderer& renderer = gl.Get();
    EXPECT_FALSE(renderer.GetDiscoveredCapabilities().multitexture);
    EXPECT_EQ(1, renderer.GetDiscoveredCapabilities().textureUnits);
    const Capabilities capabilities = renderer.GetCapabilities();
    EXPECT_FALSE(capabilities.multitexture);
    EXPECT_EQ(1, capabilities.textureUnits);
    EXPECT_FALSE(IsGLExtensionSupported("GL_ARB_multitexture"));

    Core::SmartPointer<ITexture> texture(new (__FILE__, __LINE__) RendererTest::FakeTexture(false));
    // The texture is stored in slot 5, but the current unit stays 0 because unit 0 is the only
    // unit there is.
    renderer.SetTexture(5, texture);
    EXPECT_EQ(0, renderer.GetCurrentTextureUnit());
    EXPECT_EQ(texture.Get(), renderer.GetTexture(5).Get());
    // Unit 5's texture went into its slot, but only unit 0 exists: a state
    // for unit 3 acts on unit 0's texture, which is none yet.
    TextureUnit3State state;
    state.enabled = true;
    renderer.SetTextureUnit3State(state);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Once unit 0 has a texture, the unit 3 state enables texturing on it, and the active texture
    // unit is still GL_TEXTURE0.
    renderer.SetTexture(0, texture);
    renderer.SetTextureUnit3State(state);
    EXPECT_EQ(0, renderer.GetCurrentTextureUnit());
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(VerticalSync, WithoutSwapControlOnlyTheFlagChanges)
{
    // The window is opened so that GetVSync reports true from the start.
    RendererTest::GLWindow gl(64, 64, false, true);
    OGLRenderer& renderer = gl.Get();
    EXPECT_TRUE(renderer.GetVSync());
    // A driver with swap control would also change the swap interval, which this test does not
    // cover, so it is skipped.
    if (renderer.GetDiscoveredCapabilities().swapControl)
        GTEST_SKIP() << "the driver takes a swap interval here";
    renderer.SetVSync(false);
    EXPECT_FALSE(renderer.GetVSync());
    EXPECT_FALSE(renderer.GetDisplayMode().verticalSync);
    renderer.SetVSync(true);
    EXPECT_TRUE(renderer.GetDisplayMode().verticalSync);
}

TEST(Diagnostics, SwitchWritesTheThreeFilesBesideTheProgram)
{
    const std::string folder = PAL::GetExecutableDirectory();
    const std::string information = folder + "/OpenGL Information.txt";
    const std::string errors = folder + "/OpenGLErrors.txt";
    const std::string modes = folder + "/DisplayModes.txt";
    // The three files are removed first, so the existence checks prove they were written during
    // this run.
    std::remove(information.c_str());
    std::remove(errors.c_str());
    std::remove(modes.c_str());

    RendererTest::RecordingDisplay display;
    display.modes.push_back(ModeRecord{800, 600, 32, 60});
    display.modes.push_back(ModeRecord{800, 600, 32, 75});
    // Diagnostics are on only while the window opens and closes, which is when the files get
    // written.
    SetDiagnosticsEnabled(true);
    {
        RendererTest::GLWindow gl(64, 64);
    }
    SetDiagnosticsEnabled(false);

    bool exists = false;
    // The modes are grouped by colour bits and then by resolution. Both refresh rates of 800 by
    // 600 appear on one line, each followed by a space.
    EXPECT_EQ(std::string("Color Bits    Resolution    Refresh Rates\n"
                          "==========    ==========    =============\n"
                          "32\n"
                          "              800 X  600    60 75 \n"),
              ReadWholeFile(modes, exists));
    EXPECT_TRUE(exists);

    EXPECT_EQ("", ReadWholeFile(errors, exists));
    EXPECT_TRUE(exists);

    const std::string text = ReadWholeFile(information, exists);
    EXPECT_TRUE(exists);
    const char* sections[] = {"Vendor\n------\n",
                              "\n\nRenderer\n--------\n",
                              "\n\nOpenGL Version\n--------------\n",
                              "\n\nGL Extensions\n-------------\nGL_",
                              "\n\nGLU Version\n-----------\n",
                              "\n\nGLU Extensions\n--------------\n",
                              "\nWGL Extensions\n--------------\nGLX_"};
    std::size_t at = 0;
    for (const char* section : sections)
    {
        // Each search starts where the last section was found, so sections out of order fail.
        // After a miss, the position stays put so the later sections are still searched.
        const std::size_t found = text.find(section, at);
        EXPECT_NE(std::string::npos, found) << section;
        if (found != std::string::npos)
            at = found;
    }

    // Removes the files again so they are not left beside the program.
    std::remove(information.c_str());
    std::remove(errors.c_str());
    std::remove(modes.c_str());
}

TEST(Diagnostics, SwitchIsOffByDefault)
{
    // With nothing having turned the switch on, IsDiagnosticsEnabled reports false.
    EXPECT_FALSE(IsDiagnosticsEnabled());
}
