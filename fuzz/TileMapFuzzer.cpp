// A tile map from either of its two readers; the first byte picks which.
//   even: the rest is a saved map (the stream form);
//   odd:  the rest is a map's text file, read into a map that already holds
//         a small map, which a refused file must leave exactly as it was.
// Whatever was read is animated, tested against a box mover and a hot-spot
// mover, queried in every direction, cloned and saved; the saved bytes must
// read back without an error and save to the same bytes.
#include "FuzzSupport.h"

#include "Collision_DynamicObject.h"
#include "Collision_TileMap.h"
#include "Core_MemoryFile.h"

#include <memory>
#include <vector>

namespace
{
using Fuzz::Bytes;
using Fuzz::Saved;
using Collision2D::TileMap;
using Math::Vector2D;

// A 3 x 2 map of cells of 16 with one used cell.
const char kFirstMap[] = "X: 3\nY: 2\nDim: 16\nTile count: 1\n\nTile 0\nFms: 1\nDurations: 1.0\n"
                         "Image index: 0\nId: 4\n\nUsed cells: 1\n(1,1,0)\n";


using Fuzz::Check;

// A one-frame actor of a 40 by 40 box; with hot spots on three corners and
// the centre when asked.
Collision2D::CollisionActor* MakeActor(bool hotSpots)
{
    using namespace Collision2D;
    CollisionFrame* frame = LUMORA_NEW CollisionFrame();
    frame->SetBoundingRectangle(LumRect(20, -20, 20, -20), true);
    if (hotSpots)
        for (const Vector2D& spot : {Vector2D(0, 0), Vector2D(15, 15), Vector2D(-15, 10), Vector2D(20, -20)})
            frame->AddCollisionHotSpot(spot, true);
    CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
    animation->AddCollisionFrame(frame);
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    actor->AddCollisionAnimation(animation);
    return actor;
}

struct Actors
{
    Actors() : box(MakeActor(false)), spots(MakeActor(true)) {}
    ~Actors()
    {
        Collision2D::DeleteActorTree(box);
        Collision2D::DeleteActorTree(spots);
    }
    Collision2D::CollisionActor* box;
    Collision2D::CollisionActor* spots;
};

// Moves an object across the map's lower left cells and lets the map test
// it, as the pass does.
void TestMover(TileMap& map, Collision2D::CollisionActor* actor, bool hotSpots, const Vector2D& from,
               const Vector2D& to)
{
    Collision2D::DynamicObject object;
    object.AddCollisionData(actor, 0, 0);
    object.SetBoundingRectangleCheckingTileMap(!hotSpots);
    object.SetOldPosition(from);
    object.SetPosition(to);
    object.PrepareStep();
    map.TestDynamicObject(object, 0);
    std::vector<uint8_t> ids;
    for (int32_t direction = 0; direction <= 9; ++direction)
    {
        map.GetCollidedCellsIDWithBoundingRectangle(object, direction, ids);
        map.GetCollidedCellsIDWithHotSpots(object, direction, ids);
        map.GetCollidedCellId(to, direction);
    }
}

void Use(TileMap& map)
{
    static const Actors actors;
    map.Update(0.3f);
    map.Update(0.3f);
    const Vector2D origin = map.GetPosition();
    const float cell = float(map.GetDimension());
    const Vector2D from = origin + Vector2D(0.5f * cell, 0.5f * cell);
    const Vector2D to = origin + Vector2D(2.5f * cell, 1.5f * cell);
    TestMover(map, actors.box, false, from, to);
    TestMover(map, actors.spots, true, to, from);
    for (int32_t c = -1; c <= map.GetColumns() && c < 4; ++c)
        for (int32_t r = -1; r <= map.GetRows() && r < 4; ++r)
        {
            map.IsCellUsed(c, r);
            if (const Collision2D::Cell* found = map.GetCell(c, r))
                found->GetTileId();
        }
    for (int32_t t = -1; t <= map.GetTileCount(); ++t)
        if (Collision2D::Tile* tile = map.GetTile(t))
            tile->GetCurrentImage();
    std::unique_ptr<TileMap> clone(map.Clone());
    clone->Update(0.1f);
    Saved(*clone);
}

// What the map saves reads back whole and saves to the same bytes.
void CheckRoundTrip(const TileMap& map)
{
    const Bytes saved = Saved(map);
    TileMap again;
    Core::MemoryFile reader(saved.data(), uint32_t(saved.size()));
    again.Load(reader);
    Check(!reader.HasError(), "a saved map does not read back");
    Check(Saved(again) == saved, "a saved map reads back to other bytes");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    if (size == 0)
        return 0;
    TileMap map;
    if (data[0] % 2 == 0)
    {
        Core::MemoryFile reader(data + 1, uint32_t(size - 1));
        map.Load(reader);
    }
    else
    {
        static const std::string first = Fuzz::WriteScratchFile("first.txt", reinterpret_cast<const uint8_t*>(kFirstMap),
                                                                sizeof(kFirstMap) - 1);
        Check(map.ReadInformation(first.c_str()), "the first map is refused");
        map.SetPosition(Vector2D(-40, 24));
        const Bytes before = Saved(map);
        const std::string path = Fuzz::WriteScratchFile("map.txt", data + 1, size - 1);
        if (!map.ReadInformation(path.c_str()))
        {
            Check(Saved(map) == before, "a refused file changed the map");
            return 0;
        }
        Check(map.GetDimension() > 0, "a map was read with no cell size");
    }
    Use(map);
    CheckRoundTrip(map);
    return 0;
}
