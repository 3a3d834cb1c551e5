/*
 * Implements the textured rectangle. Both constructors reset the corner texture coordinates to the
 * whole texture, and the accessors guard the corner index. ClipTexturedRectangle intersects the
 * rectangle with a clip rectangle and moves the texture coordinates in proportion to what was cut
 * off. The stream operators write and read the base rectangle, then the four coordinates.
 */
#include "GUI_TRectangle.h"

#include "Core_File.h"

namespace GUI
{
namespace
{
// These values index texCoords, so the order here is the corner order that the stream format and
// the drawing code use.
enum Corner
{
    BottomLeft = 0,
    BottomRight = 1,
    TopRight = 2,
    TopLeft = 3
};
} // namespace

TRectangle::TRectangle(float left_, float bottom_, float width_, float height_)
    : NRectangle(left_, bottom_, width_, height_)
{
    SetWholeTexture();
}

TRectangle::TRectangle(const NRectangle& rectangle) : NRectangle(rectangle)
{
    SetWholeTexture();
}

void TRectangle::SetWholeTexture()
{
    texCoords[BottomLeft] = Math::Vector2D(0.0f, 0.0f);
    texCoords[BottomRight] = Math::Vector2D(1.0f, 0.0f);
    texCoords[TopRight] = Math::Vector2D(1.0f, 1.0f);
    texCoords[TopLeft] = Math::Vector2D(0.0f, 1.0f);
}

void TRectangle::SetTexCoord(int corner, const Math::Vector2D& texCoord)
{
    if (corner >= 0 && corner < CornerCount)
        texCoords[corner] = texCoord;
}

Math::Vector2D TRectangle::GetTexCoord(int corner) const
{
    return corner >= 0 && corner < CornerCount ? texCoords[corner] : Math::Vector2D();
}

bool TRectangle::ClipTexturedRectangle(TRectangle& out, const TRectangle& source, const NRectangle& clip)
{
    NRectangle r;
    if (!NRectangle::Intersect(r, source, clip))
        return false;

    // Texture span along each edge of the source.
    const float du = source.texCoords[BottomRight].x - source.texCoords[BottomLeft].x;
    const float dv = source.texCoords[TopLeft].y - source.texCoords[BottomLeft].y;

    // Fractions of the source cut off on the left, bottom, right and top.
    const float a = (r.left - source.left) / source.width;
    const float b = (r.bottom - source.bottom) / source.height;
    const float c = (source.left + source.width - (r.left + r.width)) / source.width;
    const float d = (source.bottom + source.height - (r.bottom + r.height)) / source.height;

    Math::Vector2D corners[CornerCount];
    const Math::Vector2D* t = source.texCoords;
    corners[BottomLeft] = Math::Vector2D(t[BottomLeft].x + a * du, t[BottomLeft].y + b * dv);
    corners[BottomRight] = Math::Vector2D(t[BottomRight].x - c * du, t[BottomRight].y + b * dv);
    corners[TopRight] = Math::Vector2D(t[TopRight].x - c * du, t[TopRight].y - d * dv);
    corners[TopLeft] = Math::Vector2D(t[TopLeft].x + a * du, t[TopLeft].y - d * dv);

    // out is written only after every corner has been computed from source into locals, so out and
    // source may be the same object.
    static_cast<NRectangle&>(out) = r;
    for (int i = 0; i < CornerCount; ++i)
        out.texCoords[i] = corners[i];
    return true;
}

Core::File& operator<<(Core::File& file, const TRectangle& rectangle)
{
    // The order here must match operator>>: the base rectangle, then u and v of each corner.
    file << static_cast<const NRectangle&>(rectangle);
    for (const Math::Vector2D& texCoord : rectangle.texCoords)
        file << texCoord;
    return file;
}

Core::File& operator>>(Core::File& file, TRectangle& rectangle)
{
    file >> static_cast<NRectangle&>(rectangle);
    for (Math::Vector2D& texCoord : rectangle.texCoords)
        file >> texCoord;
    return file;
}
} // namespace GUI
