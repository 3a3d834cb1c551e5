/*
 * Counts the calls the engine makes to OpenGL for the renderer tests. One X-macro list expands
 * three times: into enum indices, into a name table in the same order, and into __wrap_ functions
 * that bump the matching atomic counter and forward to __real_, which link-time wrapping points at
 * the library. The two ARB texture-unit functions are reached through pointers in
 * Renderer::g_GLEntryPoints instead, so a Counting object swaps in counting thunks for its
 * lifetime and puts the old pointers back afterwards. Reset zeroes every counter, and Count,
 * Total, Draws and Summary read them.
 */
#include "GLCallCounter.h"

#include "Renderer_GLExtensions.h"

#include <GL/gl.h>

#include <atomic>
#include <sstream>

// The counted functions: name, parameters, arguments.
#define LUMORA_GL_COUNTED(X)                                                                                           \
    X(glEnable, (GLenum a), (a))                                                                                       \
    X(glDisable, (GLenum a), (a))                                                                                      \
    X(glBindTexture, (GLenum a, GLuint b), (a, b))                                                                     \
    X(glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                                       \
    X(glTexEnvi, (GLenum a, GLenum b, GLint c), (a, b, c))                                                             \
    X(glBlendFunc, (GLenum a, GLenum b), (a, b))                                                                       \
    X(glDepthFunc, (GLenum a), (a))                                                                                    \
    X(glDepthMask, (GLboolean a), (a))                                                                                 \
    X(glAlphaFunc, (GLenum a, GLclampf b), (a, b))                                                                     \
    X(glCullFace, (GLenum a), (a))                                                                                     \
    X(glShadeModel, (GLenum a), (a))                                                                                   \
    X(glPolygonMode, (GLenum a, GLenum b), (a, b))                                                                     \
    X(glPolygonOffset, (GLfloat a, GLfloat b), (a, b))                                                                 \
    X(glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                               \
    X(glColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                                 \
    X(glLineWidth, (GLfloat a), (a))                                                                                   \
    X(glPointSize, (GLfloat a), (a))                                                                                   \
    X(glLineStipple, (GLint a, GLushort b), (a, b))                                                                    \
    X(glStencilMask, (GLuint a), (a))                                                                                  \
    X(glStencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                                         \
    X(glStencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                          \
    X(glFogi, (GLenum a, GLint b), (a, b))                                                                             \
    X(glFogf, (GLenum a, GLfloat b), (a, b))                                                                           \
    X(glFogfv, (GLenum a, const GLfloat* b), (a, b))                                                                   \
    X(glLightModelf, (GLenum a, GLfloat b), (a, b))                                                                    \
    X(glLightModelfv, (GLenum a, const GLfloat* b), (a, b))                                                            \
    X(glMaterialf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                         \
    X(glMaterialfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                                 \
    X(glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                           \
    X(glMatrixMode, (GLenum a), (a))                                                                                   \
    X(glLoadMatrixf, (const GLfloat* a), (a))                                                                          \
    X(glEnableClientState, (GLenum a), (a))                                                                            \
    X(glDisableClientState, (GLenum a), (a))                                                                           \
    X(glVertexPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* d), (a, b, c, d))                                  \
    X(glNormalPointer, (GLenum a, GLsizei b, const GLvoid* c), (a, b, c))                                              \
    X(glColorPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* d), (a, b, c, d))                                   \
    X(glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const GLvoid* d), (a, b, c, d))                                \
    X(glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                              \
    X(glDepthRange, (GLclampd a, GLclampd b), (a, b))                                                                  \
    X(glClearColor, (GLclampf a, GLclampf b, GLclampf c, GLclampf d), (a, b, c, d))                                    \
    X(glClearDepth, (GLclampd a), (a))                                                                                 \
    X(glClearStencil, (GLint a), (a))                                                                                  \
    X(glDrawElements, (GLenum a, GLsizei b, GLenum c, const GLvoid* d), (a, b, c, d))                                  \
    X(glDrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))

namespace
{
    // One index per listed function in list order, then the two ARB entry points; CountedTotal
    // sizes both g_Names and g_Counts, so the order here has to match g_Names.
    enum Counted
    {
#define LUMORA_GL_ENUM(name, parameters, arguments) Counted_##name,
        LUMORA_GL_COUNTED(LUMORA_GL_ENUM)
#undef LUMORA_GL_ENUM
            Counted_glActiveTextureARB,
        Counted_glClientActiveTextureARB,
        CountedTotal
    };

    // Built from the same list expansion, so g_Names[Counted_glEnable] is "glEnable"; the two ARB
    // names follow in the same order as in the enum.
    const char* const g_Names[CountedTotal] = {
#define LUMORA_GL_NAME(name, parameters, arguments) #name,
        LUMORA_GL_COUNTED(LUMORA_GL_NAME)
#undef LUMORA_GL_NAME
            "glActiveTextureARB",
        "glClientActiveTextureARB"};

    // One counter per index, bumped by the wrappers and thunks; being atomic, increments from any
    // thread are not lost.
    std::atomic<int> g_Counts[CountedTotal];

    // The renderer's own entry points, saved by the Counting constructor for the thunks to forward
    // to.
    PFNGLACTIVETEXTUREARBPROC g_RealActive = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC g_RealClientActive = nullptr;

    // Installed only when the saved pointer is non-null, so the forwarding call always has a
    // target.
    void APIENTRY CountActive(GLenum unit)
    {
        ++g_Counts[Counted_glActiveTextureARB];
        g_RealActive(unit);
    }

    void APIENTRY CountClientActive(GLenum unit)
    {
        ++g_Counts[Counted_glClientActiveTextureARB];
        g_RealClientActive(unit);
    }
}

extern "C"
{
// Declares __real_name and defines __wrap_name with the listed parameters, counting and then
// forwarding the arguments; extern "C" keeps both names unmangled so the linker's wrapping can
// match them, and every listed function returns void.
#define LUMORA_GL_WRAP(name, parameters, arguments)                                                                    \
    void __real_##name parameters;                                                                                     \
    void __wrap_##name parameters                                                                                      \
    {                                                                                                                  \
        ++g_Counts[Counted_##name];                                                                                    \
        __real_##name arguments;                                                                                       \
    }
    LUMORA_GL_COUNTED(LUMORA_GL_WRAP)
#undef LUMORA_GL_WRAP
}

// Zeroes every counter, including the two ARB ones.
void GLCallCounter::Reset()
{
    for (std::atomic<int>& count : g_Counts)
        count = 0;
}

// Linear search by name; a name not in the list gives -1, apart from 0 for a listed function that
// was never called: Count("glClear") is -1, while Count("glEnable") before any call is 0.
int GLCallCounter::Count(const std::string& name)
{
    for (int i = 0; i < CountedTotal; ++i)
        if (name == g_Names[i])
            return g_Counts[i];
    return -1;
}

// Sums all counters, including the texture-unit selections that only Counting records.
int GLCallCounter::Total()
{
    int total = 0;
    for (const std::atomic<int>& count : g_Counts)
        total += count;
    return total;
}

// Only these two draw functions are listed, so their sum is every draw call counted.
int GLCallCounter::Draws()
{
    return g_Counts[Counted_glDrawElements] + g_Counts[Counted_glDrawArrays];
}

// Skips zero counts and keeps list order, so two glEnable calls and one glDrawArrays give
// "glEnable x 2; glDrawArrays x 1; ", trailing separator included.
std::string GLCallCounter::Summary()
{
    std::ostringstream out;
    for (int i = 0; i < CountedTotal; ++i)
        if (g_Counts[i] != 0)
            out << g_Names[i] << " x " << g_Counts[i] << "; ";
    return out.str();
}

// Keeps the table's current pointers both in the object, for the destructor, and in the globals,
// for the thunks; a null entry is left null rather than replaced with a thunk.
GLCallCounter::Counting::Counting()
    : m_Active(reinterpret_cast<void*>(Renderer::g_GLEntryPoints.activeTextureARB)),
      m_ClientActive(reinterpret_cast<void*>(Renderer::g_GLEntryPoints.clientActiveTextureARB))
{
    g_RealActive = Renderer::g_GLEntryPoints.activeTextureARB;
    g_RealClientActive = Renderer::g_GLEntryPoints.clientActiveTextureARB;
    if (g_RealActive != nullptr)
        Renderer::g_GLEntryPoints.activeTextureARB = CountActive;
    if (g_RealClientActive != nullptr)
        Renderer::g_GLEntryPoints.clientActiveTextureARB = CountClientActive;
}

// Writes back the pointers saved at construction, whether or not thunks were installed.
GLCallCounter::Counting::~Counting()
{
    Renderer::g_GLEntryPoints.activeTextureARB = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(m_Active);
    Renderer::g_GLEntryPoints.clientActiveTextureARB = reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(m_ClientActive);
}
