#pragma once
// Whether the running game's frames are drawn. The programs that link the
// harness route OpenGL's clears and draws and the window's buffer swap
// through this gate (the linker's --wrap, tests/playthrough/CMakeLists.txt).
// While it is shut the game makes every call as usual and every state call
// takes effect, but the calls that write pixels or show them do nothing.
// None of the game's logic reads pixels, so a frame that no shot reads need
// not be drawn, and under a software renderer drawing is most of a frame's
// cost. The gate is open unless a run shuts it.

namespace PlaythroughTest
{
void SetFrameDrawing(bool on);
bool IsFrameDrawing();
// The draws, clears and swaps let through since the program started (while
// the gate was open) and held back (while it was shut).
long DrawCallsPassed();
long DrawCallsHeld();
} // namespace PlaythroughTest
