#pragma once
// The toolkit's rectangle: left edge, bottom edge, width and height in screen
// units, y up, so the top edge is bottom + height. Every control rectangle,
// clip rectangle and image patch is one.

#include "Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Core
{
class File;
}

namespace GUI
{
class NRectangle
{
public:
    NRectangle(float left = 0.0f, float bottom = 0.0f, float width = 0.0f, float height = 0.0f);
    virtual ~NRectangle() = default;
    NRectangle(const NRectangle&) = default;
    NRectangle& operator=(const NRectangle&) = default;

    // Null: a rectangle keeps no script.
    virtual LuaScript* GetScript();
    // A script object of the script class "NRectangle" that refers to this
    // rectangle.
    virtual void PushToScript(lua_State* state);

    void SetPosition(const Math::Vector2D& position);
    Math::Vector2D GetPosition() const { return Math::Vector2D(left, bottom); }

    float GetLeft() const { return left; }
    float GetBottom() const { return bottom; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    void SetLeft(float value) { left = value; }
    void SetBottom(float value) { bottom = value; }
    void SetWidth(float value) { width = value; }
    void SetHeight(float value) { height = value; }
    float GetRight() const { return left + width; }
    float GetTop() const { return bottom + height; }

    // All four edges count as inside.
    bool IsInside(float x, float y) const;
    // At least one unit wide and one unit high: anything thinner is empty.
    bool IsValid() const;

    // The overlap of a and b into out (written also when it is empty, so its
    // width or height may be zero or negative); returns out.IsValid().
    static bool Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b);

    bool operator==(const NRectangle& other) const;
    bool operator!=(const NRectangle& other) const { return !(*this == other); }

    float left;
    float bottom;
    float width;
    float height;
};

// Four 32-bit floats: left, bottom, width, height.
Core::File& operator<<(Core::File& file, const NRectangle& rectangle);
Core::File& operator>>(Core::File& file, NRectangle& rectangle);
} // namespace GUI
