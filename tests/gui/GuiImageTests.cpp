// Skin images: the nine patches of a frame, rebuilding only on change, the
// re-skin, hostile description files, and the image record.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Cursor.h"
#include "GUI_Graphics.h"
#include "GUI_GuiImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::GuiImage;
using GUI::NRectangle;
using GUI::TRectangle;

namespace
{
    // Writes the value lowest byte first: 4 little-endian bytes.
    void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }

    // Each float's bit pattern is copied into a u32 and written as Put writes one. This way NaN
    // and infinity reach the file unchanged.
    void PutFloats(std::vector<std::uint8_t>& bytes, std::initializer_list<float> values)
    {
        for (float value : values)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Put(bytes, bits);
        }
    }

    // The example frame: 32 by 32 at the texture's origin, inner edges at 8
    // and 24.
    const std::initializer_list<float> Example = {0, 0, 32, 32, 8, 24, 8, 24};

    // A u32 frame count, then eight floats (32 bytes) per frame. The count need not match the
    // frames given, and the short, huge and cut cases rely on that.
    std::vector<std::uint8_t> Description(std::uint32_t count, std::initializer_list<std::initializer_list<float>> frames)
    {
        std::vector<std::uint8_t> bytes;
        Put(bytes, count);
        for (const auto& frame : frames)
            PutFloats(bytes, frame);
        return bytes;
    }

    // Built on ControlFixture, so a HUD exists whose Render the hostile cases call.
    class Images : public GUITest::ControlFixture
    {
    protected:
        // A skin of the temporary folder: the description's bytes and a 64
        // by 64 texture; its base path.
        Core::String Skin(const std::string& name, const std::vector<std::uint8_t>& description)
        {
            // A skin is two files on one base path: base.gui holds the description and base.png
            // the texture. GuiImage is given the base.
            const std::string base = SceneTest::TemporaryFolder() + "\\" + name;
            SceneTest::WriteFile(base + ".gui", description);
            // The texture is 64 pixels wide, so a 32-pixel frame covers half of it: an inner edge
            // at 8 maps to 8/64 = 0.125.
            SceneTest::WritePng(base + ".png", 64, 64, GUITest::Solid(64, 64, 200, 100, 50));
            return Core::String(base);
        }

        SmartPointer<GuiImage> Make(const Core::String& path, float w, float h)
        {
            return SmartPointer<GuiImage>(LUMORA_NEW GuiImage(path, Math::Vector2D(w, h)));
        }

        static NRectangle Screen() { return NRectangle(0, 0, 800, 600); }
    };

    void ExpectRectangle(const NRectangle& expected, const NRectangle& actual, const char* what)
    {
        EXPECT_EQ(expected.left, actual.left) << what;
        EXPECT_EQ(expected.bottom, actual.bottom) << what;
        EXPECT_EQ(expected.width, actual.width) << what;
        EXPECT_EQ(expected.height, actual.height) << what;
    }

    void ExpectCorners(const TRectangle& patch, std::initializer_list<Math::Vector2D> corners, const char* what)
    {
        int i = 0;
        for (const Math::Vector2D& corner : corners)
            EXPECT_EQ(corner, patch.texCoords[i++]) << what << " corner " << i - 1;
    }

    bool Finite(const TRectangle& patch)
    {
        for (float value : {patch.left, patch.bottom, patch.width, patch.height})
            if (!std::isfinite(value))
                return false;
        for (const Math::Vector2D& corner : patch.texCoords)
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
                return false;
        return true;
    }
}

TEST_F(Images, PatchesFollowTheFrameGridAndKeepTheCornersWhole)
{
    // The image is 200 by 50 at (100,100), and its borders are 8 (inner edges at 8 and 32 - 24).
    SmartPointer<GuiImage> image = Make(Skin("Example", Description(1, {Example})), 200, 50);
    image->SetPosition(Math::Vector2D(100, 100));
    EXPECT_FALSE(image->GetTexture()->HasMipmaps());
    EXPECT_EQ(64.0f, image->GetTextureWidth());
    for (float border : {image->GetLeftBorder(), image->GetRightBorder(), image->GetTopBorder(),
                         image->GetBottomBorder()})
        EXPECT_EQ(8.0f, border);

    // The top left patch sits at bottom 100 + 50 - 8 = 142. Its texture rows 24..32 map to v
    // 0.375..0.5.
    ExpectRectangle(NRectangle(100, 142, 8, 8), image->GetPatch(GuiImage::TopLeft), "top left");
    ExpectCorners(image->GetPatch(GuiImage::TopLeft), {{0, 0.375f}, {0.125f, 0.375f}, {0.125f, 0.5f}, {0, 0.5f}},
                  "top left");
    // The centre is 200 - 16 = 184 wide and 50 - 16 = 34 high. It is textured from 8..24, which is
    // 0.125..0.375.
    ExpectRectangle(NRectangle(108, 108, 184, 34), image->GetCentrePatch(), "centre");
    ExpectCorners(image->GetCentrePatch(),
                  {{0.125f, 0.125f}, {0.375f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.375f}}, "centre");
    // The bottom right patch sits at left 100 + 200 - 8 = 292.
    ExpectRectangle(NRectangle(292, 100, 8, 8), image->GetPatch(GuiImage::BottomRight), "bottom right");
    ExpectCorners(image->GetPatch(GuiImage::BottomRight), {{0.375f, 0}, {0.5f, 0}, {0.5f, 0.125f}, {0.375f, 0.125f}},
                  "bottom right");
    ExpectRectangle(NRectangle(108, 142, 184, 8), image->GetPatch(GuiImage::TopMiddle), "top middle");
    ExpectRectangle(NRectangle(292, 108, 8, 34), image->GetPatch(GuiImage::MiddleRight), "middle right");

    image->Draw(Screen());
    // One queued object per patch.
    EXPECT_EQ(9, QueuedScreenObjects());
}

TEST_F(Images, ASmallImageOverlapsItsCornersAndQueuesOnlyThem)
{
    SmartPointer<GuiImage> image = Make(Skin("Example", Description(1, {Example})), 200, 50);
    image->SetPosition(Math::Vector2D(100, 100));
    image->SetWidth(10);
    image->SetHeight(10);
    // The borders stand unclamped: the right column starts 2 units in.
    ExpectRectangle(NRectangle(100, 102, 8, 8), image->GetPatch(GuiImage::TopLeft), "top left");
    ExpectRectangle(NRectangle(102, 102, 8, 8), image->GetPatch(GuiImage::TopRight), "top right");
    ExpectRectangle(NRectangle(102, 100, 8, 8), image->GetPatch(GuiImage::BottomRight), "bottom right");
    EXPECT_EQ(0.0f, image->GetCentrePatch().width);
    image->Draw(Screen());
    // Only the four corner patches have area, so only they are queued.
    EXPECT_EQ(4, QueuedScreenObjects());
    for (int patch : {GuiImage::TopLeft, GuiImage::TopRight, GuiImage::BottomLeft, GuiImage::BottomRight})
        EXPECT_TRUE(image->GetPatchContext(patch)->IsVisible()) << patch;
}

TEST_F(Images, QuadsAreRebuiltOnlyWhenSomethingOrTheClipChanges)
{
    SmartPointer<GuiImage> image = Make(Skin("Two", Description(2, {Example, Example})), 200, 50);
    const NRectangle clip(0, 0, 400, 300);
    // The first draw builds the quads, clears dirty and remembers the clip.
    image->Draw(clip);
    EXPECT_FALSE(image->IsDirty());
    EXPECT_EQ(clip, image->GetLastClip());

    // A mark in a built context survives a draw that rebuilds nothing.
    const Math::Color mark(0.25f, 0.5f, 0.75f, 0.125f);
    // A colour written straight into the centre context is overwritten by any rebuild. If it
    // survives, nothing was rebuilt.
    auto marked = [&] { return image->GetPatchContext(GuiImage::Centre)->color == mark; };
    image->GetPatchContext(GuiImage::Centre)->color = mark;
    image->Draw(clip);
    EXPECT_TRUE(marked());

    // Unchanged values, a frame past the end and visibility ask for nothing.
    image->SetPosition(image->GetPosition());
    image->SetWidth(200);
    image->SetColor(Math::Color(1, 1, 1, 1));
    image->SetOpacity(1);
    image->SetDepth(0);
    image->SetFrame(0);
    image->SetFrame(2);
    image->SetVisible(false);
    image->SetVisible(true);
    EXPECT_EQ(0u, image->GetFrame());
    EXPECT_FALSE(image->IsDirty());
    image->Draw(clip);
    EXPECT_TRUE(marked());

    // Only the clip's height differs (301), and that alone rebuilds.
    image->Draw(NRectangle(0, 0, 400, 301));
    EXPECT_FALSE(marked()) << "a new clip rebuilds";
    image->GetPatchContext(GuiImage::Centre)->color = mark;
    image->Draw(NRectangle(0, 0, 400, 301));
    EXPECT_TRUE(marked()) << "once";

    // Frame 1 exists, so changing to it marks the image dirty.
    image->SetFrame(1);
    EXPECT_TRUE(image->IsDirty());
    image->Draw(NRectangle(0, 0, 400, 301));
    EXPECT_FALSE(marked());

    // A hidden image queues nothing and keeps its quads.
    image->SetVisible(false);
    const int queued = QueuedScreenObjects();
    image->Draw(clip);
    EXPECT_EQ(queued, QueuedScreenObjects());
}

TEST_F(Images, AReskinnedImageKeepsItsLookButStartsAtTheOrigin)
{
    SmartPointer<GuiImage> image = Make(Skin("Three", Description(3, {Example, Example, Example})), 120, 40);
    image->SetPosition(Math::Vector2D(50, 60));
    image->SetColor(Math::Color(0.5f, 0.25f, 1, 0.75f));
    image->SetOpacity(0.5f);
    image->SetDepth(3);
    image->SetVisible(false);
    image->SetFrame(2);

    struct Case
    {
        const char* name;
        std::uint32_t frames;
        std::uint32_t frame;
    };
    // Four frames keep frame 2. One frame, or a missing skin, falls back to 0.
    for (const Case& c : {Case{"Four", 4, 2}, Case{"One", 1, 0}, Case{"Missing", 0, 0}})
    {
        // The missing case writes neither file under its base.
        const Core::String path = c.frames == 0 ? Core::String(SceneTest::TemporaryFolder() + "\\Missing")
                                                : Skin(c.name, Description(c.frames, {Example, Example, Example,
                                                                                      Example}));
        SmartPointer<GuiImage> reskinned = GuiImage::CreateReskinned(path, *image);
        EXPECT_EQ(path, reskinned->GetPath()) << c.name;
        EXPECT_EQ(120.0f, reskinned->GetWidth()) << c.name;
        EXPECT_EQ(40.0f, reskinned->GetHeight()) << c.name;
        EXPECT_EQ(Math::Color(0.5f, 0.25f, 1, 0.75f), reskinned->GetColor()) << c.name;
        EXPECT_EQ(0.5f, reskinned->GetOpacity()) << c.name;
        EXPECT_EQ(3.0f, reskinned->GetDepth()) << c.name;
        EXPECT_FALSE(reskinned->IsVisible()) << c.name;
        EXPECT_EQ(c.frame, reskinned->GetFrame()) << c.name;
        EXPECT_EQ(Math::Vector2D(0, 0), reskinned->GetPosition()) << c.name;
        // The borders come from the new description: 8, or 0 with none.
        EXPECT_EQ(c.frames != 0 ? 8.0f : 0.0f, reskinned->GetLeftBorder()) << c.name;
    }
}

// A skin whose description is missing or cut short: one line on standard
// error names the description file and why, once however often the skin is
// made; a whole skin says nothing.
TEST_F(Images, AMissingOrCutSkinDescriptionIsReportedOncePerFile)
{
    const std::string folder = SceneTest::TemporaryFolder();
    const struct
    {
        const char* name;
        bool described;
        std::vector<std::uint8_t> description;
        const char* reason; // null: no line
    } rows[] = {
        {"ReportedWhole", true, Description(1, {Example}), nullptr},
        {"ReportedMissing", false, {}, "cannot be opened (No such file or directory); the skin image shows nothing"},
        {"ReportedCut", true, Description(3, {Example}),
         "a skin description cut short; its frames past the cut show nothing"},
    };
    for (const auto& row : rows)
    {
        const Core::String base = Skin(row.name, row.description);
        // Skin writes both files; the description is then removed for the missing case.
        if (!row.described)
            std::remove((folder + "/" + row.name + ".gui").c_str());
        ::testing::internal::CaptureStderr();
        // The same base is made twice. The line is expected once, so the second make must add
        // nothing.
        for (int i = 0; i < 2; ++i)
            Make(base, 200, 50);
        // The reported path joins folder and name with a forward slash. A whole description
        // expects empty output.
        const std::string expected =
            row.reason ? "Lumora: " + folder + "/" + row.name + ".gui: " + row.reason + "\n" : std::string();
        EXPECT_EQ(expected, ::testing::internal::GetCapturedStderr()) << row.name;
    }
}

// Every description below must read without a crash, keep at most the cap of
// frames, give only finite geometry, and draw nothing for a frame that does
// not exist or has no area.
TEST_F(Images, HostileDescriptionsReadSafely)
{
    // The count is 0x7FFFFFFF, but the bytes stop at 36 = 4 + 32, just after one frame.
    std::vector<std::uint8_t> huge = Description(0x7FFFFFFF, {Example});
    huge.resize(36);
    std::vector<std::uint8_t> cut = Description(1, {Example});
    // 20 = 4 + 16 bytes: the count and a frame's first four floats.
    cut.resize(20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        bool written;
        std::vector<std::uint8_t> bytes;
        std::size_t frames;
        int queued;       // at frame 0
        int queuedAtLast; // at the last frame
    };
    const Case cases[] = {
        {"missing", false, {}, 0, 0, 0},
        {"empty", true, {}, 0, 0, 0},
        {"none", true, Description(0, {}), 0, 0, 0},
        {"short", true, Description(3, {Example}), 3, 9, 0},
        {"huge", true, huge, GuiImage::MaxFrames, 9, 0},
        {"nan", true, Description(2, {{0, 0, 32, nan, 8, 24, 8, 24}, Example}), 2, 0, 9},
        {"infinite", true, Description(2, {{0, 0, 32, 32, inf, 24, 8, 24}, Example}), 2, 0, 9},
        // x, y, width and height arrive, the inner edges read as zero.
        {"cut mid-frame", true, cut, 1, 4, 4},
    };
    for (const Case& c : cases)
    {
        const std::string base = SceneTest::TemporaryFolder() + "\\" + c.name;
        if (c.written)
            SceneTest::WriteFile(base + ".gui", c.bytes);
        SmartPointer<GuiImage> image = Make(Core::String(base), 200, 50);
        EXPECT_EQ(c.frames, image->GetFrames().size()) << c.name;
        EXPECT_LE(image->GetFrames().capacity(), std::size_t(GuiImage::MaxFrames)) << c.name;
        for (const GUI::ImageFrame& frame : image->GetFrames())
            EXPECT_TRUE(frame.IsFinite()) << c.name;

        const int before = QueuedScreenObjects();
        image->Draw(Screen());
        EXPECT_EQ(c.queued, QueuedScreenObjects() - before) << c.name;
        // With no frames this wraps to the largest u32, which is also past the end.
        image->SetFrame(std::uint32_t(c.frames) - 1);
        image->SetFrame(std::uint32_t(c.frames)); // past the end: nothing
        // Shrinking and then restoring the size forces rebuilds through tiny sizes. Every patch
        // must stay finite through them.
        image->SetWidth(7);
        image->SetHeight(5);
        image->SetWidth(200);
        image->SetHeight(50);
        const int middle = QueuedScreenObjects();
        image->Draw(Screen());
        EXPECT_EQ(c.queuedAtLast, QueuedScreenObjects() - middle) << c.name;
        for (int patch = 0; patch < GuiImage::PatchCount; ++patch)
            EXPECT_TRUE(Finite(image->GetPatch(patch))) << c.name << " patch " << patch;
        // Renders the frame with this case's quads queued, so drawing them is exercised as well.
        hud->Render();
    }
}

namespace
{
    class ImageRecord : public Images
    {
    protected:
        SmartPointer<GuiImage> ReadBack(const Core::MemoryFile& written)
        {
            // The image is made by class name through the registry, as a scene load would make it.
            // It is then read from a copy of the bytes.
            SmartPointer<GuiImage> loaded(static_cast<GuiImage*>(Core::CreateObject("GUI::GuiImage")));
            Core::MemoryFile reading(written.GetData(), written.GetSize());
            loaded->Load(&reading);
            EXPECT_FALSE(reading.HasError());
            return loaded;
        }
    };
}

TEST_F(ImageRecord, ReadsBackEveryFieldWithoutTheDescription)
{
    // The second frame starts at x 32 with inner edges 4 and 28, so its borders are 4.
    const Core::String path = Skin("Saved", Description(2, {Example, {32, 0, 32, 32, 4, 28, 4, 28}}));
    SmartPointer<GuiImage> image = Make(path, 120, 40);
    image->SetFrame(1);
    image->SetPosition(Math::Vector2D(10, 20));
    image->SetColor(Math::Color(0.5f, 0.25f, 1, 0.75f));
    image->SetOpacity(0.5f);
    image->SetDepth(3);
    image->Draw(NRectangle(1, 2, 300, 400));
    image->SetVisible(false);
    Core::MemoryFile written;
    image->Save(&written);

    // The description changes on disk: the record's frames are what count.
    SceneTest::WriteFile(std::string(path) + ".gui", Description(1, {{0, 0, 64, 64, 1, 63, 1, 63}}));
    SmartPointer<GuiImage> loaded = ReadBack(written);
    EXPECT_EQ(path, loaded->GetPath());
    ASSERT_EQ(2u, loaded->GetFrames().size());
    EXPECT_EQ(28.0f, loaded->GetFrames()[1].innerTop);
    EXPECT_EQ(1u, loaded->GetFrame());
    for (int patch = 0; patch < GuiImage::PatchCount; ++patch)
    {
        ExpectRectangle(image->GetPatch(patch), loaded->GetPatch(patch), "patch");
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(image->GetPatch(patch).texCoords[corner], loaded->GetPatch(patch).texCoords[corner]);
        EXPECT_NE(image->GetPatchContext(patch), loaded->GetPatchContext(patch)) << "contexts are made anew";
    }
    EXPECT_EQ(4.0f, loaded->GetLeftBorder());
    EXPECT_EQ(64.0f, loaded->GetTextureWidth());
    EXPECT_EQ(64.0f, loaded->GetTextureHeight());
    EXPECT_FALSE(loaded->IsVisible());
    EXPECT_EQ(Math::Color(0.5f, 0.25f, 1, 0.75f), loaded->GetColor());
    EXPECT_EQ(0.5f, loaded->GetOpacity());
    EXPECT_EQ(120.0f, loaded->GetWidth());
    EXPECT_EQ(40.0f, loaded->GetHeight());
    EXPECT_EQ(3.0f, loaded->GetDepth());
    EXPECT_EQ(Math::Vector2D(10, 20), loaded->GetPosition());
    EXPECT_EQ(NRectangle(1, 2, 300, 400), loaded->GetLastClip());
    ASSERT_TRUE(loaded->GetTexture());
    EXPECT_FALSE(loaded->GetTexture()->HasMipmaps());
    // A loaded image is dirty and rebuilds its contexts at its next draw.
    EXPECT_TRUE(loaded->IsDirty());

    Core::MemoryFile again;
    loaded->Save(&again);
    // Saving the loaded image again must give the same bytes.
    ASSERT_EQ(written.GetSize(), again.GetSize());
    EXPECT_EQ(0, std::memcmp(written.GetData(), again.GetData(), written.GetSize())) << "the same record";
}

TEST_F(ImageRecord, RecordsThatCannotShowAFrameDrawNothing)
{
    SmartPointer<GuiImage> image = Make(Skin("Shown", Description(2, {Example, Example})), 120, 40);
    image->SetFrame(1);
    Core::MemoryFile written;
    image->Save(&written);
    // After the path (4 + its length), the nine patches (48 bytes each) and
    // the four borders come the texture's width and height; the frame index
    // is 9 + 16 + 16 + 8 bytes further on.
    const std::size_t textureSize = 4 + image->GetPath().size() + 9 * 48 + 16;
    const std::size_t frameIndex = textureSize + 8 + 1 + 16 + 16 + 8;

    struct Case
    {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    };
    const float zero = 0.0f;
    std::uint32_t zeroBits;
    std::memcpy(&zeroBits, &zero, 4);
    // The cases are a zero texture width, a zero texture height, and frame index 2 of two frames.
    for (const Case& c : {Case{"no texture width", textureSize, zeroBits}, Case{"no texture height", textureSize + 4,
                                                                              zeroBits},
                          Case{"a frame it does not hold", frameIndex, 2}})
    {
        Core::MemoryFile changed(written.GetData(), written.GetSize());
        std::memcpy(changed.GetBuffer().GetData() + c.offset, &c.value, 4);
        SmartPointer<GuiImage> loaded = ReadBack(changed);
        for (int patch = 0; patch < GuiImage::PatchCount; ++patch)
            EXPECT_FALSE(loaded->GetPatch(patch).IsValid()) << c.name;
        // With a zero texture size the rebuild must still give finite patches.
        loaded->SetWidth(300); // rebuilds: nothing divides by zero
        // Frame 0 exists, so only the bad-index case draws; the zero-size cases still draw
        // nothing.
        loaded->SetFrame(0);
        const int before = QueuedScreenObjects();
        loaded->Draw(Screen());
        const int drawn = QueuedScreenObjects() - before;
        for (int patch = 0; patch < GuiImage::PatchCount; ++patch)
            EXPECT_TRUE(Finite(loaded->GetPatch(patch))) << c.name;
        // Only a frame that exists, over a texture with size, shows.
        EXPECT_EQ(c.offset == frameIndex ? 9 : 0, drawn) << c.name;
        hud->Render();
    }
}

TEST_F(ImageRecord, CountsReadNoFurtherThanTheStream)
{
    SmartPointer<GuiImage> image = Make(Skin("Counted", Description(1, {Example})), 120, 40);
    Core::MemoryFile written;
    image->Save(&written);
    // The frame count follows the frame index; claim the most a u32 holds.
    const std::size_t count = 4 + image->GetPath().size() + 9 * 48 + 16 + 8 + 1 + 16 + 16 + 8 + 4;
    Core::MemoryFile changed(written.GetData(), written.GetSize());
    const std::uint32_t most = 0xFFFFFFFFu;
    std::memcpy(changed.GetBuffer().GetData() + count, &most, 4);
    // Loaded here rather than through ReadBack, which expects no read error.
    SmartPointer<GuiImage> loaded(static_cast<GuiImage*>(Core::CreateObject("GUI::GuiImage")));
    Core::MemoryFile reading(changed.GetData(), changed.GetSize());
    loaded->Load(&reading);
    EXPECT_TRUE(reading.HasError());
    // The one frame and the clip's 16 bytes read as frames; the rest of the
    // count was never there.
    EXPECT_EQ(1u, loaded->GetFrames().size());
}
