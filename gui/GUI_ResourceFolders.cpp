/*
 * Builds the GUI's resource paths by joining strings. ResourceFolder anchors a folder under the
 * program's directory and the Resources folder name, and Join adds one component after a
 * backslash. Nothing is cached, so each call builds the path again from the program's directory.
 */
#include "GUI_ResourceFolders.h"

#include "PAL_FileSystem.h"

namespace GUI
{
namespace
{
// <program folder>\Resources\<folder>
Core::String ResourceFolder(const char* folder)
{
    Core::String path(PAL::GetExecutableDirectory());
    path += '\\';
    path += GetResourcesFolderName();
    path += '\\';
    path += folder;
    return path;
}

// folder\name
Core::String Join(Core::String folder, const Core::BasicString& name)
{
    // folder is taken by value, so the append works on a copy. With the name "Blue", GetSkinPath
    // gives <Skins folder>\Blue\Blue.
    folder += '\\';
    folder += name;
    return folder;
}
} // namespace

Core::String GetResourcesFolderName()
{
    return Core::String("Resources");
}

Core::String GetSkinsFolder()
{
    return ResourceFolder("Skins");
}

Core::String GetOverlaysFolder()
{
    return Join(GetSkinsFolder(), Core::String("Overlays"));
}

Core::String GetFontsFolder()
{
    return ResourceFolder("Fonts");
}

Core::String GetCursorsFolder()
{
    return ResourceFolder("Cursors");
}

Core::String GetSkinPath(const Core::BasicString& name)
{
    return Join(Join(GetSkinsFolder(), name), name);
}

Core::String GetSkinFilePath(const Core::BasicString& name)
{
    return Join(GetSkinsFolder(), name);
}

Core::String GetOverlayPath(const Core::BasicString& name)
{
    return Join(GetOverlaysFolder(), name);
}

Core::String GetFontPath(const Core::BasicString& name)
{
    return Join(Join(GetFontsFolder(), name), name);
}

Core::String GetCursorPath(const Core::BasicString& name)
{
    return Join(GetCursorsFolder(), name);
}

bool IsPlainName(const Core::BasicString& name)
{
    // Both separators count, so "a/b" and "a\b" are both rejected. An empty name has no separator
    // and passes.
    return name.find_first_of("\\/") == Core::BasicString::npos;
}
} // namespace GUI
