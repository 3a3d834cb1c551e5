// contentgen: writes the game's generated resources.
//
//   contentgen --out <folder> --fonts <DejaVu folder> --font-licence <file>
//              [--contact <folder>] [--gallery <folder>]
//
// <folder>/Resources receives the fonts, sounds, icon, GUI pictures and
// skins and the sprite sheets; the contact sheets go to --contact at full
// size and, downscaled, to --gallery.
#include "ContentGen_Generator.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    ContentGen::Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "contentgen: %s needs a value\n", argument.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        if (argument == "--out")
            options.output = value;
        else if (argument == "--fonts")
            options.fontFolder = value;
        else if (argument == "--font-licence")
            options.fontLicence = value;
        else if (argument == "--contact")
            options.contact = value;
        else if (argument == "--gallery")
            options.gallery = value;
        else
        {
            std::fprintf(stderr, "contentgen: unknown option %s\n", argument.c_str());
            return 2;
        }
    }
    if (options.output.empty() || options.fontFolder.empty() || options.fontLicence.empty())
    {
        std::fprintf(stderr, "usage: contentgen --out <folder> --fonts <folder> --font-licence <file> "
                             "[--contact <folder>] [--gallery <folder>]\n");
        return 2;
    }
    try
    {
        ContentGen::Generate(options);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "contentgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
