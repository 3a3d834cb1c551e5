// Where the GUI finds its files: every path starts from the program's folder
// and appends the name unchanged.
#include "GUI_ResourceFolders.h"
#include "PAL_FileSystem.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResourceFolders, PathsStartAtTheProgramFolderAndKeepTheName)
{
    const std::string program = PAL::GetExecutableDirectory();
    // Paths are joined with backslashes onto the executable's folder.
    const std::string skins = program + "\\Resources\\Skins";
    struct Case
    {
        Core::String actual;
        std::string expected;
    };
    // The resources entry is the bare folder name; skin and font paths repeat the name as both
    // folder and file, so an empty skin name leaves two backslashes with nothing between them.
    const Case cases[] = {
        {GUI::GetResourcesFolderName(), "Resources"},
        {GUI::GetSkinsFolder(), skins},
        {GUI::GetOverlaysFolder(), skins + "\\Overlays"},
        {GUI::GetFontsFolder(), program + "\\Resources\\Fonts"},
        {GUI::GetCursorsFolder(), program + "\\Resources\\Cursors"},
        {GUI::GetSkinPath(Core::String("DefaultFormSkin")), skins + "\\DefaultFormSkin\\DefaultFormSkin"},
        {GUI::GetSkinPath(Core::String()), skins + "\\\\"},
        {GUI::GetSkinFilePath(Core::String("Gray.png")), skins + "\\Gray.png"},
        {GUI::GetOverlayPath(Core::String("ComboDown.png")), skins + "\\Overlays\\ComboDown.png"},
        {GUI::GetFontPath(Core::String("DefaultFont")), program + "\\Resources\\Fonts\\DefaultFont\\DefaultFont"},
        {GUI::GetCursorPath(Core::String("Arrow.png")), program + "\\Resources\\Cursors\\Arrow.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual.ToStdString());
}
