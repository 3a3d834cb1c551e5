#pragma once
// A rectangle with one texture coordinate per corner, in the corner order
// bottom left, bottom right, top right, top left: what the GUI drawing object
// turns into a textured quad.

#include "GUI_NRectangle.h"
#include "Math_Vector2D.h"

namespace GUI
{
class TRectangle : public NRectangle
{
public:
    enum
    {
        CornerCount = 4
    };

    // Both start with the whole texture: (0, 0), (1, 0), (1, 1), (0, 1).
    TRectangle(float left = 0.0f, float bottom = 0.0f, float width = 0.0f, float height = 0.0f);
    explicit TRectangle(const NRectangle& rectangle);

    // Corner 0 to 3; other indices are ignored (the getter answers (0, 0)).
    void SetTexCoord(int corner, const Math::Vector2D& texCoord);
    Math::Vector2D GetTexCoord(int corner) const;

    // Cuts source to the clip rectangle, moving each corner's texture
    // coordinates by the fraction cut off on its sides; the texture is taken
    // to run along the rectangle's axes (u with x, v with y). Returns false,
    // leaving out untouched, when the overlap is empty (narrower or lower
    // than one unit).
    static bool ClipTexturedRectangle(TRectangle& out, const TRectangle& source, const NRectangle& clip);

    Math::Vector2D texCoords[CornerCount];

private:
    void SetWholeTexture();
};

// Twelve 32-bit floats: left, bottom, width, height, then u and v of each
// corner in corner order.
Core::File& operator<<(Core::File& file, const TRectangle& rectangle);
Core::File& operator>>(Core::File& file, TRectangle& rectangle);
} // namespace GUI
