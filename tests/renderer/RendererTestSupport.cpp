/*
 * Implements the shared test helpers. One is a display system that serves a mode list the test
 * chooses and counts the mode changes and restores asked of it. Another is a hidden window
 * carrying a real OpenGL renderer, and another a texture backed by a real GL texture name. The
 * rest read one back-buffer pixel and make paths in a per-process temporary folder. The display
 * installs itself as the renderer's display system when built and clears that setting when
 * destroyed, so tests should keep only one alive at a time.
 */
#include "RendererTestSupport.h"

#include "PAL_GLContext.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

RendererTest::RecordingDisplay::RecordingDisplay()
    : desktop{1024, 768, 32, 60}, acceptChange(true), acceptRestore(true), restores(0)
{
    // The renderer asks this object for modes from here on, until the destructor sets the display
    // system back to null.
    Renderer::SetDisplaySystem(this);
}

RendererTest::RecordingDisplay::~RecordingDisplay()
{
    Renderer::SetDisplaySystem(nullptr);
}

void RendererTest::RecordingDisplay::EnumerateModes(Renderer::ModeRecordVector& out)
{
    // Appends rather than replaces, so any modes the caller already put in the vector stay ahead
    // of this list.
    out.insert(out.end(), modes.begin(), modes.end());
}

bool RendererTest::RecordingDisplay::GetCurrentMode(Renderer::ModeRecord& mode)
{
    mode = desktop;
    return true;
}

bool RendererTest::RecordingDisplay::ChangeMode(PAL::Window*, const Renderer::ModeRecord& mode)
{
    changes.push_back(mode);
    return acceptChange;
}

bool RendererTest::RecordingDisplay::RestoreMode(PAL::Window*)
{
    ++restores;
    return acceptRestore;
}

void RendererTest::RecordingDisplay::SetModes(const std::vector<std::pair<unsigned, unsigned>>& sizes,
                                              const std::vector<unsigned>& depths, const std::vector<unsigned>& rates)
{
    // Clearing first makes each call replace the list. Depth is the outermost loop and rate the
    // innermost, so the standard set gives 2 × 3 × 2 = 12 modes, all 16-bit modes before any
    // 32-bit one.
    modes.clear();
    for (unsigned depth : depths)
        for (const std::pair<unsigned, unsigned>& size : sizes)
            for (unsigned rate : rates)
                modes.push_back(Renderer::ModeRecord{size.first, size.second, depth, rate});
}

void RendererTest::SetStandardModes(RecordingDisplay& display)
{
    display.SetModes({{640, 480}, {800, 600}, {1024, 768}}, {16, 32}, {60, 75});
}

RendererTest::GLWindow::GLWindow(int width, int height, bool fullScreen, bool verticalSync)
{
    // The GL attributes are set before the window is created so that the window's context is made
    // with them.
    PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
    window.reset(new PAL::Window(width, height));
    Renderer::DisplayMode mode(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    mode.window = window.get();
    mode.fullScreen = fullScreen;
    mode.verticalSync = verticalSync;
    renderer = Renderer::CreateRenderer(mode);
}

RendererTest::GLWindow::~GLWindow()
{
    // The renderer is released before the window it was created on is destroyed.
    renderer.Reset();
    window.reset();
}

RendererTest::FakeTexture::FakeTexture(bool mipmaps, int dimension)
    : m_Mipmaps(mipmaps), m_Dimension(dimension), m_Handle(0), m_Name("fake")
{
    glGenTextures(1, &m_Handle);
    Renderer::ForgetGLTexture(m_Handle);
    // A dimension of 1 selects a 2D texture and any other value a 1D one; the one-dimensional
    // tests pass 2.
    const GLenum target = dimension == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D;
    GLint previous = 0;
    // The current binding is saved here and put back after the upload, so making a fake texture
    // leaves the context's bound texture as it was.
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_1D, &previous);
    glBindTexture(target, m_Handle);
    // A 4 × 4 RGBA image of zeros; the 1D upload reads only the first 4 pixels of it.
    const unsigned char pixels[4 * 4 * 4] = {};
    if (target == GL_TEXTURE_2D)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(target, GLuint(previous));
}

RendererTest::FakeTexture::~FakeTexture()
{
    glDeleteTextures(1, &m_Handle);
    Renderer::ForgetGLTexture(m_Handle);
}

void RendererTest::ReadPixel(int x, int y, unsigned char* rgb)
{
    unsigned char pixel[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // Reads RGBA and then keeps only the first three bytes, because the caller's buffer holds R, G
    // and B.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    rgb[0] = pixel[0];
    rgb[1] = pixel[1];
    rgb[2] = pixel[2];
}

std::string RendererTest::TemporaryPath(const char* name)
{
    // Static, so the folder is made once per process on the first call and reused afterwards. If
    // mkdtemp fails, paths fall back to lying directly under /tmp.
    static std::string folder;
    if (folder.empty())
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/lumora-renderer-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made != nullptr ? made : "/tmp";
    }
    return folder + "/" + name;
}
