/*
 * Wraps the platform's executable folder as the game folder, and screens names before they join a
 * path.
 */
#include "Lumora_ResourcePaths.h"

#include "PAL_FileSystem.h"

namespace Lumora
{

Core::String GetGameDirectory()
{
    return Core::String(PAL::GetExecutableDirectory());
}

bool IsPlainResourceName(const Core::BasicString& name)
{
    return name.find_first_of("\\/") == Core::BasicString::npos && name.find("..") == Core::BasicString::npos;
}

} // namespace Lumora
