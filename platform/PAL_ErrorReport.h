#pragma once
// Guarded system calls: a failed call ends the program after an "Error" box
// that names the call, its error and where it was made.
//
//     PAL::BeginWin32Call("SDL_GL_MakeCurrent", "PAL::Window::Destory", __LINE__, "PAL_Window");
//     bool failed = SDL_GL_MakeCurrent(window, nullptr) != 0;
//     PAL::CheckWin32Call(failed);
//
// The line recorded is the one passed plus one: the call itself sits on the
// line after BeginWin32Call. The error is SDL's message (code -1) when SDL
// reported one since BeginWin32Call, else errno with its text.

#include <cstdint>

namespace PAL
{
// Records the call (process-wide, overwritten by each guarded call) and
// clears the error state.
void BeginWin32Call(const char* apiName, const char* enclosingFunction, int32_t line, const char* sourceFile);

// Returns when failed is false or no error was recorded since
// BeginWin32Call. Otherwise shows the report in an "Error" box and ends the
// process with the error code (modulo 256) as exit status.
void CheckWin32Call(bool failed);
} // namespace PAL
