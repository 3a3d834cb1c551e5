/*
 * Reads a skin's frame list and texture, then turns the current frame into nine quads.
 * RebuildGeometry sets each patch's size and texture corners, RebuildPositions sets its left and
 * bottom, and Prepare hands the patches to the current graphics object only when the dirty flag or
 * a new clip asks for it. The constructors run ReadFiles, RebuildGeometry, CreatePatchContexts and
 * RebuildPositions in that order, because geometry needs the frames and texture size and positions
 * need the borders. Setters store a value, rebuild what depends on it and mark the image dirty.
 * Save and Load stream the whole record in one fixed order.
 */
#include "GUI_GuiImage.h"

#include "Core_DiskFile.h"
#include "Core_File.h"
#include "Core_FileReport.h"
#include "GUI_Graphics.h"
#include "Renderer_TextureOGL.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::GuiImage, "GUI::GuiImage")

namespace
{
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);
const float RegistrySize = 32.0f;

// Reads the eight values in the description's order; a frame holding any non-finite value is
// replaced by a value-initialised ImageFrame.
ImageFrame ReadFrame(Core::File& file)
{
    ImageFrame frame;
    for (float* value : {&frame.x, &frame.y, &frame.width, &frame.height, &frame.innerLeft, &frame.innerRight,
                         &frame.innerBottom, &frame.innerTop})
        file.ReadValue(*value);
    // Nothing that is not a number reaches the geometry.
    return frame.IsFinite() ? frame : ImageFrame();
}

// Same order as ReadFrame, so Load reads back what Save writes.
void WriteFrame(Core::File& file, const ImageFrame& frame)
{
    for (float value : {frame.x, frame.y, frame.width, frame.height, frame.innerLeft, frame.innerRight,
                        frame.innerBottom, frame.innerTop})
        file.WriteValue(value);
}

// v clamped to [0, size]; 0 for a size below 0.
float ClampToSize(float v, float size)
{
    // Worked example: ClampToSize(40, 32) gives 32 and ClampToSize(-5, 32) gives 0.
    return std::max(0.0f, std::min(v, size));
}

Core::SmartPointer<Renderer::ITexture> LoadTexture(const Core::String& path)
{
    // A null texture leaves textureWidth and textureHeight at 0, so DrawableFrame returns null and
    // the image draws nothing.
    if (path.empty())
        return Core::SmartPointer<Renderer::ITexture>();
    return Renderer::CreateTexture(path + ".png", false);
}
} // namespace

bool ImageFrame::IsFinite() const
{
    for (float value : {x, y, width, height, innerLeft, innerRight, innerBottom, innerTop})
        if (!std::isfinite(value))
            return false;
    return true;
}

void GuiImage::ReadDescription(Core::File& file, ImageFrameVector& frames)
{
    frames.clear();
    std::uint32_t count = 0;
    file.ReadValue(count);
    // A count of 5000 reads only 1024 frames, and the reserve never exceeds MaxFrames whatever the
    // file claims.
    const std::uint32_t taken = std::min(count, MaxFrames);
    frames.reserve(taken);
    for (std::uint32_t i = 0; i < taken; ++i)
        frames.push_back(ReadFrame(file));
}

// The empty path makes ReadFiles return at once.
GuiImage::GuiImage() : GuiImage(Core::String(), Math::Vector2D(RegistrySize, RegistrySize))
{
}

GuiImage::GuiImage(const Core::BasicString& path_, const Math::Vector2D& size)
    : path(path_), leftBorder(0.0f), rightBorder(0.0f), topBorder(0.0f), bottomBorder(0.0f), textureWidth(0.0f),
      textureHeight(0.0f), visible(true), color(White), opacity(1.0f), width(size.x), height(size.y), depth(0.0f),
      frame(0), dirty(true)
{
    ReadFiles();
    RebuildGeometry();
    CreatePatchContexts();
    RebuildPositions();
}

GuiImage::GuiImage(const Core::BasicString& path_, const GuiImage& other)
    : path(path_), leftBorder(0.0f), rightBorder(0.0f), topBorder(0.0f), bottomBorder(0.0f), textureWidth(0.0f),
      textureHeight(0.0f), visible(other.visible), color(other.color), opacity(other.opacity), width(other.width),
      height(other.height), depth(other.depth), frame(0), dirty(true)
{
    ReadFiles();
    // The frame is chosen before RebuildGeometry so the geometry uses it; the new skin keeps frame
    // 0 when it lacks the other's frame.
    if (other.frame < frames.size())
        frame = other.frame;
    RebuildGeometry();
    CreatePatchContexts();
    RebuildPositions();
}

GuiImage::~GuiImage()
{
}

Core::SmartPointer<GuiImage> GuiImage::CreateReskinned(const Core::BasicString& path, const GuiImage& other)
{
    return Core::SmartPointer<GuiImage>(LUMORA_NEW GuiImage(path, other));
}

void GuiImage::ReadFiles()
{
    if (path.empty())
        return;
    {
        const Core::String name = path + ".gui";
        Core::DiskFile description(name, Core::DiskFile::ReadMode);
        // ReadDescription still runs on an unopened file, so frames is at least cleared.
        if (!description.IsOpen())
        {
            const Core::String reason =
                Core::String("cannot be opened (") + std::strerror(errno) + "); the skin image shows nothing";
            Core::ReportFileErrorOnce(name.c_str(), reason.c_str());
        }
        ReadDescription(description, frames);
        // Checked only when the file opened, because the open failure was already reported.
        if (description.IsOpen() && description.HasError())
            Core::ReportFileErrorOnce(name.c_str(), "a skin description cut short; its frames past the cut show "
                                                    "nothing");
    }
    texture = LoadTexture(path);
    textureWidth = texture ? float(texture->GetWidth()) : 0.0f;
    textureHeight = texture ? float(texture->GetHeight()) : 0.0f;
}

void GuiImage::CreatePatchContexts()
{
    // Replaces every context with a fresh one; Load needs this because contexts are not part of
    // the saved record.
    for (Core::SmartPointer<ImageRenderContext>& context : patchContexts)
        context = LUMORA_NEW ImageRenderContext;
}

const ImageFrame* GuiImage::DrawableFrame() const
{
    // Texture coordinates divide by the texture's size.
    const bool sized = textureWidth > 0.0f && textureHeight > 0.0f && std::isfinite(textureWidth) &&
                       std::isfinite(textureHeight);
    // The index test also covers an empty frame list.
    if (frame >= frames.size() || !sized)
        return nullptr;
    // A frame without area (a record a short description left zero) shows
    // nothing.
    const ImageFrame& current = frames[frame];
    // A zero-width record, such as one read past the end of a short description, yields null.
    return current.width > 0.0f && current.height > 0.0f ? &current : nullptr;
}

void GuiImage::SetFrame(std::uint32_t index)
{
    // Returning early on the current index avoids a rebuild and a redraw.
    if (index >= frames.size() || index == frame)
        return;
    frame = index;
    // Geometry comes first: RebuildPositions reads the borders it sets.
    RebuildGeometry();
    RebuildPositions();
    dirty = true;
}

void GuiImage::SetWidth(float width_)
{
    // An exact comparison, so a NaN width never compares equal and always rebuilds.
    if (width_ == width)
        return;
    width = width_;
    RebuildGeometry();
    RebuildPositions();
    dirty = true;
}

void GuiImage::SetHeight(float height_)
{
    if (height_ == height)
        return;
    height = height_;
    RebuildGeometry();
    RebuildPositions();
    dirty = true;
}

void GuiImage::SetPosition(const Math::Vector2D& position_)
{
    // Moving changes no size or texture corner, so only the positions are rebuilt.
    if (position_ == position)
        return;
    position = position_;
    RebuildPositions();
    dirty = true;
}

void GuiImage::SetColor(const Math::Color& color_)
{
    // Colour feeds only Prepare, so it needs no geometry rebuild, just the dirty flag.
    if (color_.r == color.r && color_.g == color.g && color_.b == color.b && color_.a == color.a)
        return;
    color = color_;
    dirty = true;
}

void GuiImage::SetOpacity(float opacity_)
{
    if (opacity_ == opacity)
        return;
    opacity = opacity_;
    dirty = true;
}

void GuiImage::SetDepth(float depth_)
{
    if (depth_ == depth)
        return;
    depth = depth_;
    dirty = true;
}

void GuiImage::RebuildGeometry()
{
    const ImageFrame* current = DrawableFrame();
    if (current == nullptr)
    {
        // Nothing to show: every patch is empty.
        leftBorder = rightBorder = topBorder = bottomBorder = 0.0f;
        for (TRectangle& patch : patches)
            patch = TRectangle();
        return;
    }
    const ImageFrame& f = *current;
    leftBorder = f.innerLeft;
    // Example: a 64-pixel frame with innerLeft 8 and innerRight 56 gives borders of 8 and 8; at
    // width 100 the columns are 8, 84 and 8, and at width 10 they are 8, 0 and 8.
    rightBorder = f.width - f.innerRight;
    topBorder = f.height - f.innerTop;
    bottomBorder = f.innerBottom;

    const float columnWidths[3] = {ClampToSize(leftBorder, width),
                                   ClampToSize(width - leftBorder - rightBorder, width),
                                   ClampToSize(rightBorder, width)};
    const float rowHeights[3] = {ClampToSize(topBorder, height),
                                 ClampToSize(height - topBorder - bottomBorder, height),
                                 ClampToSize(bottomBorder, height)};
    // The grid's spans in the frame: columns left to right, rows top to
    // bottom.
    const float columnSpans[3][2] = {{0.0f, f.innerLeft}, {f.innerLeft, f.innerRight}, {f.innerRight, f.width}};
    // With y up, row 0 is [innerTop, height], the top of the frame.
    const float rowSpans[3][2] = {{f.innerTop, f.height}, {f.innerBottom, f.innerTop}, {0.0f, f.innerBottom}};
    for (int p = 0; p < PatchCount; ++p)
    {
        // Matches the Patch order: Centre, which is 4, falls in row 1 and column 1.
        const int row = p / 3;
        const int column = p % 3;
        TRectangle& patch = patches[p];
        patch.width = columnWidths[column];
        patch.height = rowHeights[row];
        // Example: f.x 32, innerLeft 8 and a 128-wide texture give u0 0.25 and u1 0.3125 for the
        // left column.
        const float u0 = (f.x + columnSpans[column][0]) / textureWidth;
        const float u1 = (f.x + columnSpans[column][1]) / textureWidth;
        const float v0 = (f.y + rowSpans[row][0]) / textureHeight;
        const float v1 = (f.y + rowSpans[row][1]) / textureHeight;
        // Since rows run bottom to top in texture space, the corners go bottom-left, bottom-right,
        // top-right, top-left.
        patch.texCoords[0] = Math::Vector2D(u0, v0);
        patch.texCoords[1] = Math::Vector2D(u1, v0);
        patch.texCoords[2] = Math::Vector2D(u1, v1);
        patch.texCoords[3] = Math::Vector2D(u0, v1);
    }
}

void GuiImage::RebuildPositions()
{
    // The borders as they are, not clamped: a small image's corners overlap.
    const float columnX[3] = {position.x, position.x + leftBorder, position.x + width - rightBorder};
    // Example: height 100 and topBorder 8 put the top row 92 above position.y.
    const float rowY[3] = {position.y + height - topBorder, position.y + bottomBorder, position.y};
    for (int p = 0; p < PatchCount; ++p)
    {
        // Only left and bottom are set here; width and height come from RebuildGeometry.
        patches[p].left = columnX[p % 3];
        patches[p].bottom = rowY[p / 3];
    }
}

void GuiImage::Prepare(const NRectangle& clip)
{
    // A new clip forces a rebuild, since the clip is handed to the graphics object.
    if (clip != lastClip)
    {
        lastClip = clip;
        dirty = true;
    }
    Graphics* graphics = CurrentGraphics;
    if (!dirty || graphics == nullptr)
        return;
    // The shared state is set once and then applies to all nine DrawImage calls.
    graphics->Reset();
    graphics->SetClipRectangle(clip);
    graphics->SetDepth(depth);
    graphics->SetOpacity(opacity);
    graphics->SetColor(color);
    for (int p = 0; p < PatchCount; ++p)
        graphics->DrawImage(*patchContexts[p], patches[p], texture);
    // With no graphics object, dirty stays set, so a later Prepare still rebuilds.
    dirty = false;
}

void GuiImage::Draw(const NRectangle& clip)
{
    if (!visible)
        return;
    // Prepare runs first so the contexts are current before they are submitted.
    Prepare(clip);
    Graphics* graphics = CurrentGraphics;
    if (graphics == nullptr)
        return;
    // Patches clamped to zero size are not submitted.
    for (int p = 0; p < PatchCount; ++p)
        if (patches[p].IsValid())
            graphics->Submit(patchContexts[p]);
}

void GuiImage::Save(Core::File* file)
{
    // Each field is written in the order Load reads it.
    Core::WriteString(*file, path);
    for (const TRectangle& patch : patches)
        *file << patch;
    for (float value : {leftBorder, rightBorder, topBorder, bottomBorder, textureWidth, textureHeight})
        file->WriteValue(value);
    file->WriteValue(visible);
    *file << color;
    for (float value : {opacity, width, height, depth})
        file->WriteValue(value);
    *file << position;
    file->WriteValue(frame);
    file->WriteValue(std::uint32_t(frames.size()));
    for (const ImageFrame& entry : frames)
        WriteFrame(*file, entry);
    *file << static_cast<const NRectangle&>(lastClip);
}

void GuiImage::Load(Core::File* file)
{
    Core::ReadString(*file, path);
    for (TRectangle& patch : patches)
        *file >> patch;
    for (float* value : {&leftBorder, &rightBorder, &topBorder, &bottomBorder, &textureWidth, &textureHeight})
        file->ReadValue(*value);
    file->ReadValue(visible);
    *file >> color;
    for (float* value : {&opacity, &width, &height, &depth})
        file->ReadValue(*value);
    *file >> position;
    // The frame is not checked here; DrawableFrame rejects an index the frames do not hold.
    file->ReadValue(frame);
    // Entries are read while the stream lasts: a count never asks for more
    // than the bytes left, and no more than a description gives are kept.
    std::uint32_t count = 0;
    file->ReadValue(count);
    frames.clear();
    // Reading stops at the first stream error, and the entry that hit the error is dropped.
    for (std::uint32_t i = 0; i < count && !file->HasError(); ++i)
    {
        const ImageFrame entry = ReadFrame(*file);
        // Entries past MaxFrames are still read, so lastClip is read from the right place.
        if (!file->HasError() && frames.size() < MaxFrames)
            frames.push_back(entry);
    }
    *file >> lastClip;

    // The texture is loaded again, but textureWidth and textureHeight keep the stored values.
    texture = LoadTexture(path);
    CreatePatchContexts();
    // The contexts are new and empty, so the next Prepare has to fill them.
    dirty = true;
    // A frame the record does not hold (or a texture without size) shows
    // nothing, whatever patches were stored.
    if (DrawableFrame() == nullptr)
        RebuildGeometry();
}
} // namespace GUI
