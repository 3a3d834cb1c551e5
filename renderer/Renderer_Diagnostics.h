#pragma once

#include "Core_String.h"

#include <cstdio>

namespace Renderer
{
// The renderer's diagnostics switch: a process-wide flag, off, that the
// game never sets. When it is on, the renderer and the adapter write
// "\OpenGL Information.txt", "\OpenGLErrors.txt" and "\DisplayModes.txt"
// beside the program.
bool IsDiagnosticsEnabled();
void SetDiagnosticsEnabled(bool enabled);

// Opens a diagnostics file, given as "\Name.txt", in the program's folder.
std::FILE* OpenDiagnosticsFile(const char* name, const char* mode);
} // namespace Renderer
