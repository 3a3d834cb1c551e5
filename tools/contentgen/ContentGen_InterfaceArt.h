#pragma once
// The pictures around the game rather than in it: the window icon, the GUI
// toolkit's cursor, plain pictures and shipped skins.
//
// A skin is a texture and an image description (".gui"): a 32-bit frame
// count, then per frame eight floats: x and y of the frame's bottom-left
// corner (y from the image's bottom edge), width, height, and the inner
// edges innerLeft, innerRight, innerBottom and innerTop measured from the
// frame's left and bottom edges; they cut the frame into nine patches.
#include "ContentGen_Canvas.h"
#include "ContentGen_ResourceTree.h"

#include <memory>
#include <string>
#include <vector>

namespace ContentGen
{
    struct SkinFrame
    {
        float x, y, width, height;
        float innerLeft, innerRight, innerBottom, innerTop;
    };

    struct Skin
    {
        std::string name; // "Skins\<name>\<name>.png" and ".gui"
        std::vector<std::string> frameNames; // what each frame is, for the contact sheet
        std::vector<SkinFrame> frames;
        std::unique_ptr<Image> texture;
    };

    // DefaultFormSkin (7 frames), DefaultButtonSkin (5), DefaultRadioButtonSkin (10).
    std::vector<Skin> BuildSkins();
    Bytes EncodeImageDescription(const std::vector<SkinFrame>& frames);

    // An icon file of PNG entries.
    Bytes EncodeIcon(const std::vector<const Image*>& images);
    // The game's emblem at a size: the icon's pictures.
    std::unique_ptr<Image> PaintEmblem(int size);

    std::unique_ptr<Image> PaintArrowCursor();
    std::unique_ptr<Image> PaintWhite();
    std::unique_ptr<Image> PaintGray();
    std::unique_ptr<Image> PaintComboDown(bool enabled);
}
