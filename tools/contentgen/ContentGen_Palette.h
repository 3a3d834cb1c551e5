#pragma once
// The one palette every generated picture draws from: near-black blue-greys
// for rooms and panels, bone white for type and highlights of the living,
// dried-blood red for hazards and for what must catch the eye.
#include <cstdint>

namespace ContentGen
{
    struct Colour
    {
        double r;
        double g;
        double b;
        double a;
    };

    // Straight (not premultiplied) colour from 8-bit components.
    constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, double a = 1.0)
    {
        return Colour{r / 255.0, g / 255.0, b / 255.0, a};
    }

    // The same colour at another opacity.
    constexpr Colour WithAlpha(const Colour& c, double a)
    {
        return Colour{c.r, c.g, c.b, a};
    }

    namespace Palette
    {
        // Blue-greys, darkest first.
        constexpr Colour Void = Rgb(6, 7, 10);
        constexpr Colour Night = Rgb(14, 16, 22);
        constexpr Colour Shadow = Rgb(24, 28, 37);
        constexpr Colour Slate = Rgb(40, 46, 58);
        constexpr Colour Dusk = Rgb(62, 70, 86);
        constexpr Colour Mist = Rgb(104, 112, 128);
        constexpr Colour Ash = Rgb(150, 154, 162);
        // Type and pale highlights.
        constexpr Colour Bone = Rgb(226, 218, 198);
        constexpr Colour Pallor = Rgb(240, 236, 226);
        // Skin of the living, dimmed.
        constexpr Colour Flesh = Rgb(198, 180, 164);
        // Hazards and highlights.
        constexpr Colour Blood = Rgb(122, 14, 16);
        constexpr Colour Ember = Rgb(170, 32, 28);
        constexpr Colour Rust = Rgb(92, 40, 30);
        // The one cold colour that is not grey: the pushable box, which the
        // story calls blue.
        constexpr Colour Cobalt = Rgb(44, 78, 138);
        // Pure values where behaviour depends on them.
        constexpr Colour Black = Rgb(0, 0, 0);
        constexpr Colour White = Rgb(255, 255, 255);
    }
}
