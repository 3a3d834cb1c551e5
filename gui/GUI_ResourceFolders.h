#pragma once
// Where the GUI toolkit finds its files: fixed folders under the resource tree
// beside the running program. Every path is built afresh from the program's
// folder, so moving the program moves every GUI path with it. Names are
// appended as given: no extension is added and nothing checks that the file
// exists. Paths are engine paths (backslash separators).

#include "Core_String.h"

namespace GUI
{
// "Resources".
Core::String GetResourcesFolderName();
// <program folder>\Resources\Skins
Core::String GetSkinsFolder();
// <Skins folder>\Overlays
Core::String GetOverlaysFolder();
// <program folder>\Resources\Fonts
Core::String GetFontsFolder();
// <program folder>\Resources\Cursors
Core::String GetCursorsFolder();

// A skin's base path, <Skins folder>\name\name: its image description and
// texture add ".gui" and ".png".
Core::String GetSkinPath(const Core::BasicString& name);
// A single picture of the skins folder: <Skins folder>\name.
Core::String GetSkinFilePath(const Core::BasicString& name);
// <Overlays folder>\name.
Core::String GetOverlayPath(const Core::BasicString& name);
// The base path the font cache looks a font up by: <Fonts folder>\name\name.
Core::String GetFontPath(const Core::BasicString& name);
// A cursor picture: <Cursors folder>\name.
Core::String GetCursorPath(const Core::BasicString& name);

// Whether the name holds no folder separator ("\\" or "/"): a name read
// from a saved state must stay inside the folder it is looked up in.
bool IsPlainName(const Core::BasicString& name);
} // namespace GUI
