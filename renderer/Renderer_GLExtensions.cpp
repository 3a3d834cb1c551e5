/*
 * Looks up GL extension entry points through PAL once a context is current, splits extension
 * strings into name lists, and keeps process-wide pointers to the extension list and state cache
 * that a renderer publishes. Each table slot is filled with the address PAL returns, cast to that
 * slot's function type. PublishGLContext only stores the pointers it is given; the queries read
 * through them while they are non-null, so the publisher must clear them before the list or cache
 * goes away. GetMaxTextureSize prefers a positive test override to the driver's value.
 */
#include "Renderer_GLExtensions.h"
#include "PAL_ErrorReport.h"
#include "PAL_GLContext.h"
#include "Renderer_GLStateCache.h"

#include <cstdio>
#include <cstring>
#include <string>

Renderer::GLEntryPoints Renderer::g_GLEntryPoints = {};
void* Renderer::g_SwapIntervalEXT = nullptr;
void* Renderer::g_ChoosePixelFormatARB = nullptr;
void* Renderer::g_GetPixelFormatAttribivARB = nullptr;

namespace
{
    // Proc is deduced from the slot, so one helper serves every function-pointer type in the
    // table.
    template <typename Proc>
    void Load(Proc& entry, const char* name)
    {
        entry = reinterpret_cast<Proc>(PAL::GetGLProcAddress(name));
    }

    const std::size_t MaxTokenLength = 255;

    // Null until a renderer publishes its context, and null again after it publishes nulls; the
    // override is 0 when unset.
    const Core::StringVector* g_PublishedExtensions = nullptr;
    Renderer::GLStateCache* g_PublishedStateCache = nullptr;
    int g_MaxTextureSizeOverride = 0;
}

void Renderer::LoadExtensionEntryPoints()
{
    GLEntryPoints& e = g_GLEntryPoints;
    Load(e.activeTextureARB, "glActiveTextureARB");
    Load(e.clientActiveTextureARB, "glClientActiveTextureARB");
    Load(e.secondaryColorPointer, "glSecondaryColorPointer");
    Load(e.fogCoordPointer, "glFogCoordPointer");
    Load(e.secondaryColorPointerEXT, "glSecondaryColorPointerEXT");
    Load(e.bindBufferARB, "glBindBufferARB");
    Load(e.bufferDataARB, "glBufferDataARB");
    Load(e.bufferSubDataARB, "glBufferSubDataARB");
    Load(e.deleteBuffersARB, "glDeleteBuffersARB");
    Load(e.genBuffersARB, "glGenBuffersARB");
    Load(e.mapBufferARB, "glMapBufferARB");
    Load(e.unmapBufferARB, "glUnmapBufferARB");
    // GLX has one extension-string query; it stands for both window-system ones.
    e.getExtensionsStringEXT = PAL::GetGLProcAddress("glXQueryExtensionsString");
    // Both slots hold the same address, so the null check in FillWindowSystemExtensions sees the
    // same answer whichever slot it tests.
    e.getExtensionsStringARB = e.getExtensionsStringEXT;
    // The GLX entries are kept under the WGL-style names that the rest of the renderer uses.
    g_SwapIntervalEXT = PAL::GetGLProcAddress("glXSwapIntervalEXT");
    g_ChoosePixelFormatARB = PAL::GetGLProcAddress("glXChooseFBConfig");
    g_GetPixelFormatAttribivARB = PAL::GetGLProcAddress("glXGetFBConfigAttrib");
}

// Example: "a bb  c " gives "a", "bb", "" and "c". The double space gives the empty token, and the
// trailing space moves the cursor onto the terminator, which ends the loop.
void Renderer::SplitExtensionString(const char* text, Core::StringVector& list)
{
    list.clear();
    if (text == nullptr)
        return;
    const char* cursor = text;
    while (*cursor != '\0')
    {
        // With no further space, the token runs to the terminator.
        const char* end = std::strchr(cursor, ' ');
        if (end == nullptr)
            end = cursor + std::strlen(cursor);
        std::size_t length = static_cast<std::size_t>(end - cursor);
        // Names are kept to 255 characters; the rest of an overlong token is
        // skipped, not read as the next name.
        list.push_back(Core::String(cursor, length < MaxTokenLength ? length : MaxTokenLength));
        // The last token ended at the terminator; stepping past it would read beyond the string.
        if (*end == '\0')
            break;
        cursor = end + 1;
    }
}

void Renderer::FillWindowSystemExtensions(Core::StringVector& list, const char* enclosingFunction, int line,
                                          const char* sourceFile)
{
    // Cleared first, so every early return leaves an empty list rather than stale names.
    list.clear();
    if (g_GLEntryPoints.getExtensionsStringARB == nullptr && g_GLEntryPoints.getExtensionsStringEXT == nullptr)
        return;
    std::string text;
    const char* why = nullptr;
    // The guard records the line after the one it is given.
    PAL::BeginWin32Call("glXQueryExtensionsString", enclosingFunction, line - 1, sourceFile);
    // On failure, why receives the text that the message below prints.
    const bool read = PAL::GetWindowSystemGLExtensions(text, &why);
    PAL::CheckWin32Call(!read);
    if (!read)
    {
        std::fprintf(stderr,
                     "Lumora: %s: the window system's OpenGL extensions could not be read (%s); the program goes on "
                     "without them\n",
                     enclosingFunction, why);
        // Flushed so that the line appears at once, even if the program stops soon afterwards.
        std::fflush(stderr);
        return;
    }
    SplitExtensionString(text.c_str(), list);
}

bool Renderer::ListHasExtension(const Core::StringVector& list, const char* name)
{
    // A linear scan with whole-name equality, so a name that is only a prefix of an entry does not
    // match.
    for (const Core::String& entry : list)
        if (entry == name)
            return true;
    return false;
}

void Renderer::PublishGLContext(const Core::StringVector* extensions, GLStateCache* cache)
{
    g_PublishedExtensions = extensions;
    g_PublishedStateCache = cache;
}

bool Renderer::IsGLExtensionSupported(const char* name)
{
    // Answers false while nothing is published.
    return g_PublishedExtensions != nullptr && ListHasExtension(*g_PublishedExtensions, name);
}

void Renderer::ForgetGLTexture(unsigned int name)
{
    // Does nothing while no cache is published.
    if (g_PublishedStateCache != nullptr)
        g_PublishedStateCache->ForgetTexture(name);
}

int Renderer::GetMaxTextureSize()
{
    // A positive override wins, so the driver is never asked.
    if (g_MaxTextureSizeOverride > 0)
        return g_MaxTextureSizeOverride;
    // Needs a current context; if the query leaves it unset, the result is 0.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void Renderer::TestHooks::SetMaxTextureSizeOverride(int size)
{
    // Zero or a negative size clears the override, and the driver's value is used again.
    g_MaxTextureSizeOverride = size > 0 ? size : 0;
}
