#pragma once
// One frame of a skin drawn as a nine-patch image of any size: the frame's
// corners keep their size, its edges stretch along one axis and its centre
// along both. A skin is a pair of files with one base path: the image
// description (base + ".gui"), a file of raw little-endian values listing the
// frames, and the texture (base + ".png", no mipmaps). Forms, buttons and
// radio buttons hold such images and pick the frame by their state.
//
// The description: a u32 frame count N, then N frames of eight 32-bit floats
// each (x, y, width, height, innerLeft, innerRight, innerBottom, innerTop, in
// texture pixels, y up from the image's bottom edge). The inner edges split
// the frame into a three-by-three grid: columns [0, innerLeft],
// [innerLeft, innerRight], [innerRight, width]; rows [0, innerBottom],
// [innerBottom, innerTop], [innerTop, height].
//
// The image builds its nine quads through the GUI drawing object and keeps
// them until something changes: an image that does not change costs no
// rebuilding per frame.
//
// An image without a frame to show (its description missing, unreadable or
// empty, a frame index beyond its frames, or a frame without width or height,
// as a short description leaves its missing records) or whose texture has no
// size has empty patches and draws nothing.

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "GUI_ImageRenderContext.h"
#include "GUI_NRectangle.h"
#include "GUI_TRectangle.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "Renderer_ITexture.h"

#include <cstdint>
#include <vector>

namespace Core
{
class File;
}

namespace GUI
{
// One frame of a description, as in the file.
struct ImageFrame
{
    float x;
    float y;
    float width;
    float height;
    float innerLeft;
    float innerRight;
    float innerBottom;
    float innerTop;

    // Whether all eight values are finite numbers.
    bool IsFinite() const;
};

typedef std::vector<ImageFrame, Core::PoolAllocator<ImageFrame>> ImageFrameVector;

class GuiImage : public Core::Object
{
    LUMORA_DECLARE_CLASS(GuiImage)

public:
    // The patches, in this order.
    enum Patch
    {
        TopLeft,
        TopMiddle,
        TopRight,
        MiddleLeft,
        Centre,
        MiddleRight,
        BottomLeft,
        BottomMiddle,
        BottomRight,
        PatchCount
    };

    // The most frames a description gives an image; later ones are not read.
    static constexpr std::uint32_t MaxFrames = 1024;

    // Reads a description: the frame count, then that many frames, at most
    // MaxFrames. Frames past the end of the stream read as zero; a frame
    // holding a value that is not a finite number reads as all zero.
    static void ReadDescription(Core::File& file, ImageFrameVector& frames);

    // The image the class registry makes: an empty path, 32 by 32; it reads
    // no file and only waits for a Load.
    GuiImage();
    // Reads the description and the texture of the base path, at (0, 0) with
    // the size, frame 0, white, opaque, visible, depth 0. An empty path reads
    // nothing.
    GuiImage(const Core::BasicString& path, const Math::Vector2D& size);
    // The image of another skin (base path) in the place of `other`: its
    // visibility, opacity, size, depth, colour and frame (frame 0 when the
    // new skin has no such frame), at (0, 0).
    GuiImage(const Core::BasicString& path, const GuiImage& other);
    ~GuiImage() override;

    static Core::SmartPointer<GuiImage> CreateReskinned(const Core::BasicString& path, const GuiImage& other);

    // The image record: path, the nine patches, the borders, the texture
    // size, visibility, colour, opacity, size, depth, position, frame, the
    // frames (a u32 count, then eight floats each) and the last clip. Load
    // reads it (frames no further than the stream reaches, at most
    // MaxFrames), loads the texture of the path again, makes new patch
    // contexts and rebuilds at the next draw; the description is not read
    // again.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Each setter ignores a value that changes nothing. SetFrame also ignores
    // an index the description does not hold.
    void SetFrame(std::uint32_t index);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetPosition(const Math::Vector2D& position);
    void SetColor(const Math::Color& color);
    void SetOpacity(float opacity);
    void SetDepth(float depth);
    // Does not ask for a rebuild: a hidden image keeps its quads.
    void SetVisible(bool visible_) { visible = visible_; }

    // Borders of the current frame, then each patch's size and texture
    // corners.
    void RebuildGeometry();
    // Each patch's left and bottom from the position and the borders.
    void RebuildPositions();
    // Rebuilds the patch contexts through the drawing object when something
    // changed or the clip rectangle differs from the last one.
    void Prepare(const NRectangle& clip);
    // Prepare, then queues every patch at least one unit wide and high.
    // Nothing while hidden.
    void Draw(const NRectangle& clip);

    const Core::String& GetPath() const { return path; }
    const TRectangle& GetPatch(int patch) const { return patches[patch]; }
    // The patch forms and buttons put their text in.
    const TRectangle& GetCentrePatch() const { return patches[Centre]; }
    const Core::SmartPointer<ImageRenderContext>& GetPatchContext(int patch) const { return patchContexts[patch]; }
    float GetLeftBorder() const { return leftBorder; }
    float GetRightBorder() const { return rightBorder; }
    float GetTopBorder() const { return topBorder; }
    float GetBottomBorder() const { return bottomBorder; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return texture; }
    float GetTextureWidth() const { return textureWidth; }
    float GetTextureHeight() const { return textureHeight; }
    bool IsVisible() const { return visible; }
    const Math::Color& GetColor() const { return color; }
    float GetOpacity() const { return opacity; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    float GetDepth() const { return depth; }
    const Math::Vector2D& GetPosition() const { return position; }
    std::uint32_t GetFrame() const { return frame; }
    const ImageFrameVector& GetFrames() const { return frames; }
    bool IsDirty() const { return dirty; }
    const NRectangle& GetLastClip() const { return lastClip; }

private:
    // The description and the texture of the path.
    void ReadFiles();
    void CreatePatchContexts();
    // The current frame record, or null when there is none to show (no such
    // frame, a frame without area, or a texture without size).
    const ImageFrame* DrawableFrame() const;

    Core::String path;
    TRectangle patches[PatchCount];
    float leftBorder;
    float rightBorder;
    float topBorder;
    float bottomBorder;
    Core::SmartPointer<Renderer::ITexture> texture;
    float textureWidth;
    float textureHeight;
    bool visible;
    Math::Color color;
    float opacity;
    float width;
    float height;
    float depth;
    Math::Vector2D position;
    std::uint32_t frame;
    ImageFrameVector frames;
    Core::SmartPointer<ImageRenderContext> patchContexts[PatchCount];
    bool dirty;
    NRectangle lastClip;
};
} // namespace GUI
