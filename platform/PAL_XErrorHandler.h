#pragma once
// X errors do not end the program. Xlib's own handler (which SDL's handler
// calls once it has put the display mode back) prints the error and exits:
// any request the X server refuses, such as a window property longer than
// its largest request, would end the game. The engine's handler writes one
// line on standard error the first time an error of a kind (error code and
// request) comes, and the program goes on: the refused request has no
// effect.
//
//     Lumora: X server: BadWindow (invalid Window parameter): request 4 (X_DestroyWindow); the program goes on
//
// Shared by the platform layer's own sources only; nothing outside
// platform/ includes this.

namespace PAL
{
namespace Internal
{
// Installs the handler for every X display of the process when SDL's video
// runs over X11. SDL puts back the handler it found when its video stops
// and installs its own when it starts, so this follows every start.
void InstallXErrorHandler();
} // namespace Internal
} // namespace PAL
