/*
 * Keeps the diagnostics switch in a file-local flag. Opens a diagnostics file by appending the
 * given name, with its own leading separator, straight onto the executable's directory.
 */
#include "Renderer_Diagnostics.h"
#include "PAL_FileSystem.h"

namespace
{
    bool g_DiagnosticsEnabled = false;
}

bool Renderer::IsDiagnosticsEnabled()
{
    return g_DiagnosticsEnabled;
}

void Renderer::SetDiagnosticsEnabled(bool enabled)
{
    g_DiagnosticsEnabled = enabled;
}

std::FILE* Renderer::OpenDiagnosticsFile(const char* name, const char* mode)
{
    Core::String path(PAL::GetExecutableDirectory());
    path += name;
    return PAL::OpenFile(path, mode);
}
