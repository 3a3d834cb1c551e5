// The window system's OpenGL extension string: read from the current
// context only, handed out as a copy, and a failure that leaves no error
// text behind (the guarded call around it would end the program on one).

#include "PAL_GLContext.h"
#include "PAL_Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads the string with SDL's error text cleared first; the text after.
struct Read
{
    bool ok;
    std::string extensions;
    std::string why;
    std::string error;
};

Read ReadExtensions()
{
    Read read;
    read.extensions = "stale";
    const char* why = nullptr;
    SDL_ClearError();
    read.ok = PAL::GetWindowSystemGLExtensions(read.extensions, &why);
    read.why = why != nullptr ? why : "";
    read.error = SDL_GetError();
    return read;
}

TEST(WindowSystemExtensions, AreReadFromTheCurrentContextOnly)
{
    ASSERT_TRUE(PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0)));
    PAL::Window window(64, 64);

    const Read before = ReadExtensions();
    EXPECT_FALSE(before.ok);
    EXPECT_EQ("", before.extensions);
    EXPECT_EQ("no OpenGL context is current", before.why);
    EXPECT_EQ("", before.error);

    PAL::GLContext context = PAL::CreateGLContext(&window);
    ASSERT_NE(nullptr, context) << PAL::GetGLErrorText();
    const Read current = ReadExtensions();
    EXPECT_TRUE(current.ok);
    EXPECT_EQ(0u, current.extensions.find("GLX_")) << current.extensions;
    EXPECT_EQ("", current.why);

    ASSERT_TRUE(PAL::MakeGLContextCurrent(&window, nullptr));
    const Read after = ReadExtensions();
    EXPECT_FALSE(after.ok);
    EXPECT_EQ("", after.extensions);
    EXPECT_EQ("", after.error);
    PAL::DeleteGLContext(context);
}
} // namespace
