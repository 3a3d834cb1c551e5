/*
 * Puts a gate in front of five calls that write or present pixels: three draws, a clear and the
 * window swap. Each wrapper asks Pass, which reads one process-wide flag and bumps one of two
 * process-wide counters. The call reaches the real function only while the flag is set. The public
 * functions set the flag and read the two counts.
 */
#include "FrameDrawing.h"

#include <GL/gl.h>

#include <atomic>

// Declared only by name so the swap wrapper can take the pointer without including SDL's headers.
struct SDL_Window;

namespace PlaythroughTest
{
namespace
{
// Set by the thread that runs the game; read there too.
std::atomic<bool> g_Drawing{true};
std::atomic<long> g_Passed{0};
std::atomic<long> g_Held{0};

// Counts each gated call exactly once, as passed or as held, so the two counts always sum to every
// wrapped call made so far.
bool Pass()
{
    // Relaxed ordering is enough because each atomic is read only for its own value and orders no
    // other memory.
    if (g_Drawing.load(std::memory_order_relaxed))
    {
        g_Passed.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    g_Held.fetch_add(1, std::memory_order_relaxed);
    return false;
}
} // namespace

void SetFrameDrawing(bool on)
{
    g_Drawing.store(on, std::memory_order_relaxed);
}

bool IsFrameDrawing()
{
    return g_Drawing.load(std::memory_order_relaxed);
}

long DrawCallsPassed()
{
    return g_Passed.load(std::memory_order_relaxed);
}

long DrawCallsHeld()
{
    return g_Held.load(std::memory_order_relaxed);
}
} // namespace PlaythroughTest

// The wrapped calls (each program that links the harness links with
// --wrap=<name> for each of them).
extern "C"
{
// The linker resolves each __real_ name to the original function, so calling it skips the wrapper
// and cannot recurse back into the gate.
void __real_glClear(GLbitfield mask);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels);
void __real_SDL_GL_SwapWindow(SDL_Window* window);

void __wrap_glClear(GLbitfield mask)
{
    if (PlaythroughTest::Pass())
        __real_glClear(mask);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (PlaythroughTest::Pass())
        __real_glDrawArrays(mode, first, count);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (PlaythroughTest::Pass())
        __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    if (PlaythroughTest::Pass())
        __real_glDrawPixels(width, height, format, type, pixels);
}

// The swap goes through the same gate, so a frame drawn while the gate is shut is never shown
// either.
void __wrap_SDL_GL_SwapWindow(SDL_Window* window)
{
    if (PlaythroughTest::Pass())
        __real_SDL_GL_SwapWindow(window);
}
}
