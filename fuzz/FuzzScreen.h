#pragma once
// A renderer on a hidden 800 by 600 window for the whole process, for the
// harnesses that draw what they read: a texture needs a current OpenGL
// context, as in the game. It needs a display, as the tests do (xvfb-run).

namespace Fuzz
{
// Opens the window and the renderer on the first call; later calls do
// nothing. Ends the process as a crash when there is no display.
void OpenScreen();
} // namespace Fuzz
