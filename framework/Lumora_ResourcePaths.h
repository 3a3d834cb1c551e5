#pragma once
// Where the framework's drawables find their files: the game's folder (the
// program's own) and the resource folders below it. Names that come from a
// saved game or a peer are checked before they become part of a path.

#include "Core_String.h"

namespace Lumora
{

// The game's folder, without a trailing separator: the program's folder.
Core::String GetGameDirectory();

// Whether the name can stand for one file or folder inside the folder it is
// looked up in: no separator ('\' or '/') and no "..". The empty name passes.
bool IsPlainResourceName(const Core::BasicString& name);

} // namespace Lumora
