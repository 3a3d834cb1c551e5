#ifndef RENDERER_GLEXTENSIONS_H
#define RENDERER_GLEXTENSIONS_H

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

    // Exactly that name is in the list.
    bool ListHasExtension(const Core::StringVector& list, const char* name);
}

#endif
