#pragma once
// The whole content run: fonts, sounds, the icon, the GUI toolkit's pictures
// and skins and the registered sprite sheets, written under
// <output>/Resources; optionally the contact sheets, and a downscaled copy of
// them for the documentation's gallery.
#include <string>

namespace ContentGen
{
    struct Options
    {
        std::string output;      // receives "Resources"
        std::string fontFolder;  // the DejaVu font files
        std::string fontLicence; // DejaVu's licence text, copied beside the fonts
        std::string contact;     // contact sheets at full size, when not empty
        std::string gallery;     // downscaled contact sheets, when not empty
    };

    // Throws std::exception with a message on any failure.
    void Generate(const Options& options);
}
