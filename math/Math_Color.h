#pragma once
// Four-float colour of game objects, sprites, viewports and GUI controls:
// red, green, blue, alpha, each meant to lie in 0..1 (nothing here clamps).

namespace Core
{
    class File;
}

namespace Math
{
    class Color
    {
    public:
        float r;
        float g;
        float b;
        float a;

        Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
        Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

        bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
        bool operator!=(const Color& o) const { return !(*this == o); }
    };

    // r, g, b, a, one 4-byte float each.
    Core::File& operator<<(Core::File& file, const Color& c);
    Core::File& operator>>(Core::File& file, Color& c);
}
