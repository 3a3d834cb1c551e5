#pragma once

// Extension entry points that every context needs, looked up after a context
// has been made current, and the splitting of extension strings.

#include "Core_String.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Renderer
{
// Loaded by LoadExtensionEntryPoints; an entry point the driver does not
// have is null. The buffer-object entries are loaded but never called.
struct GLEntryPoints
{
    PFNGLACTIVETEXTUREARBPROC activeTextureARB;
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTextureARB;
    PFNGLSECONDARYCOLORPOINTERPROC secondaryColorPointer;
    PFNGLFOGCOORDPOINTERPROC fogCoordPointer;
    PFNGLSECONDARYCOLORPOINTEREXTPROC secondaryColorPointerEXT;
    PFNGLBINDBUFFERARBPROC bindBufferARB;
    PFNGLBUFFERDATAARBPROC bufferDataARB;
    PFNGLBUFFERSUBDATAARBPROC bufferSubDataARB;
    PFNGLDELETEBUFFERSARBPROC deleteBuffersARB;
    PFNGLGENBUFFERSARBPROC genBuffersARB;
    PFNGLMAPBUFFERARBPROC mapBufferARB;
    PFNGLUNMAPBUFFERARBPROC unmapBufferARB;
    // The window system's counterparts of the extension-string queries
    // (GLX: glXQueryExtensionsString); only their presence is used.
    void* getExtensionsStringEXT;
    void* getExtensionsStringARB;
};

extern GLEntryPoints g_GLEntryPoints;
// Window-system entry points kept in globals of their own: the swap
// interval and the configuration choice and query (GLX counterparts).
extern void* g_SwapIntervalEXT;
extern void* g_ChoosePixelFormatARB;
extern void* g_GetPixelFormatAttribivARB;

// Fills the table from the current context.
void LoadExtensionEntryPoints();

// Rebuilds list from a space-separated extension string: each token is
// everything up to the next space (empty where two spaces meet), cut to
// 255 characters; the scan goes on one character after the whole token,
// so a trailing space adds no empty token. A null string leaves the list
// empty.
void SplitExtensionString(const char* text, Core::StringVector& list);

// Rebuilds list from the current context's window-system extension string,
// split as above, when the window-system query's entry points were found;
// else the list stays empty. The query is a guarded call (PAL_ErrorReport.h)
// recorded as made in enclosingFunction, at line of sourceFile: a failure
// with an error recorded ends the program there. Any other failure leaves
// the list empty and says why in one line on standard error; the program
// goes on without the list.
void FillWindowSystemExtensions(Core::StringVector& list, const char* enclosingFunction, int line,
                                const char* sourceFile);

// Exactly that name is in the list.
bool ListHasExtension(const Core::StringVector& list, const char* name);

class GLStateCache;

// The current context's capabilities, as the renderer that made it
// publishes them: its GL extension list and its GL state cache (both
// null while no renderer lives). Textures and other users of the context
// ask the queries below rather than the renderer.
void PublishGLContext(const Core::StringVector* extensions, GLStateCache* cache);

// The published GL extension list holds exactly that name.
bool IsGLExtensionSupported(const char* name);

// A texture name was made or deleted outside the renderer: the published
// state cache forgets what it knew of it. Whoever binds a texture outside
// the renderer puts the previous binding back.
void ForgetGLTexture(unsigned int name);

// The largest texture side the context takes (GL_MAX_TEXTURE_SIZE, or the
// test override).
int GetMaxTextureSize();

// Test seam: it replaces what the context reports, so that paths a
// software driver never takes can be exercised.
namespace TestHooks
{
// Used instead of GL_MAX_TEXTURE_SIZE; 0: the driver's own.
void SetMaxTextureSizeOverride(int size);
} // namespace TestHooks
} // namespace Renderer
