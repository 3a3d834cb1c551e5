/*
 * Plain rectangle arithmetic and streaming: containment with inclusive edges, a validity test,
 * overlap, equality, and four-float file I/O.
 */
#include "GUI_NRectangle.h"

#include "Core_File.h"
#include "GUI_ScriptPush.h"

#include <algorithm>

namespace GUI
{
NRectangle::NRectangle(float left_, float bottom_, float width_, float height_)
    : left(left_), bottom(bottom_), width(width_), height(height_)
{
}

LuaScript* NRectangle::GetScript()
{
    return nullptr;
}

void NRectangle::PushToScript(lua_State* state)
{
    ScriptPush::PushPointerToScript(state, this, "NRectangle");
}

void NRectangle::SetPosition(const Math::Vector2D& position)
{
    left = position.x;
    bottom = position.y;
}

bool NRectangle::IsInside(float x, float y) const
{
    // For example, (0, 0, 10, 5) contains (10, 5), its top-right corner.
    return left <= x && x <= left + width && bottom <= y && y <= bottom + height;
}

bool NRectangle::IsValid() const
{
    // A 0.5-wide rectangle counts as empty, even though IsInside can still accept points on it.
    return width >= 1.0f && height >= 1.0f;
}

bool NRectangle::Intersect(NRectangle& out, const NRectangle& a, const NRectangle& b)
{
    // Through locals: out may be a or b.
    const float l = std::max(a.left, b.left);
    const float bottom = std::max(a.bottom, b.bottom);
    const float right = std::min(a.GetRight(), b.GetRight());
    const float top = std::min(a.GetTop(), b.GetTop());
    out.left = l;
    out.bottom = bottom;
    // For example, a (0,0,10,10) and b (5,5,10,10) give (5,5,5,5), which is valid; a (0,0,2,2) and
    // b (5,0,2,2) give width -3, which returns false.
    out.width = right - l;
    out.height = top - bottom;
    return out.IsValid();
}

bool NRectangle::operator==(const NRectangle& other) const
{
    return left == other.left && bottom == other.bottom && width == other.width && height == other.height;
}

Core::File& operator<<(Core::File& file, const NRectangle& rectangle)
{
    // Written in the same order that operator>> reads.
    file.WriteValue(rectangle.left);
    file.WriteValue(rectangle.bottom);
    file.WriteValue(rectangle.width);
    file.WriteValue(rectangle.height);
    return file;
}

Core::File& operator>>(Core::File& file, NRectangle& rectangle)
{
    file.ReadValue(rectangle.left);
    file.ReadValue(rectangle.bottom);
    file.ReadValue(rectangle.width);
    file.ReadValue(rectangle.height);
    return file;
}
} // namespace GUI
