// A game object's contacts of the frame: counts, records by index, the other
// object of a contact, the searches by name and by user id, and the tile-map
// entry filters. The results are filled by hand with the collision engine's
// own records, so each case says exactly which records exist.

#include <gtest/gtest.h>

#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"

namespace
{

using Collision2D::CollisionResults;
using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::CollisionInfo;
using Lumora::GameObject;
using Math::Vector2D;

// A layer whose objects each have a moving object in collision layer 0; the
// results of the first ("me") are filled by the tests.
class Contacts : public ::testing::Test
{
protected:
    // Collision layer 0 is added to the engine before the first Add, because every object made by
    // Add asks for a moving collision object in layer 0.
    Contacts()
    {
        engines.Collision().AddLayer();
        layer = LUMORA_NEW Lumora::Layer;
        // "me" is always the first object added, and its collision results are the ones every test
        // fills and reads back through Info().
        me = Add("me");
    }

    // The returned raw pointer outlives the local smart pointer; the tests that use it rely on the
    // layer still holding the object.
    GameObject* Add(const char* name)
    {
        SmartPointer<GameObject> object = LUMORA_NEW GameObject;
        object->SetName(name);
        object->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
        layer->AddGameObject(object);
        return object.Get();
    }

    // The engine's results for me's collision id, dereferenced with no check; this works here
    // because the constructor gave me a collision.
    CollisionResults& Results() { return *engines.Collision().GetCollisionResults(me->GetCollisionId()); }
    // A fresh CollisionInfo on each call, so a query made after Update or Destroy sees the state
    // at that moment.
    CollisionInfo Info() const { return me->GetCollisionInfo(); }

    // The open-record pattern: the open record is written first, and only the Add call that
    // follows makes it a counted contact of this frame.
    void AddBoundingRectangleContact(const GameObject* other)
    {
        Results().GetOpenBoundingRectangleContact().id = other->GetCollisionId();
        Results().AddBoundingRectangleContact();
    }

    // The reference is to the record just committed, so a test can still add line-segment and
    // circle records inside that geometric contact.
    Collision2D::DGEO_C& AddGeometricContact(const GameObject* other)
    {
        Collision2D::DGEO_C& record = Results().GetOpenGeometricContact();
        record.id = other->GetCollisionId();
        Results().AddGeometricContact();
        return record;
    }

    // A static shape contact of the user id, with its points' own-shape ids.
    template <class Record>
    Record& Fill(Record& record, std::uint32_t userId, std::int32_t points, std::vector<std::int32_t> myCircles,
                 std::vector<std::int32_t> mySegments)
    {
        // Slots past the given lists get NoUserId, and ids past the fourth are dropped. For
        // example, {30} becomes 30 followed by three NoUserId.
        record.userId = userId;
        record.numberOfIntersectedPoints = points;
        for (std::size_t k = 0; k < 4; ++k)
        {
            record.myCircleUserId[k] = k < myCircles.size() ? myCircles[k] : Collision2D::NoUserId;
            record.myLineSegmentUserId[k] = k < mySegments.size() ? mySegments[k] : Collision2D::NoUserId;
        }
        return record;
    }

    // Members are destroyed in reverse order, so the layer and its objects are released while the
    // engines are still alive.
    ScopedEngines engines;
    SmartPointer<Lumora::Layer> layer;
    GameObject* me = nullptr;
};

TEST_F(Contacts, TwoMenByRectangleAndABoxByGeometry)
{
    GameObject* first = Add("man");
    GameObject* second = Add("man");
    GameObject* box = Add("box");
    AddBoundingRectangleContact(first);
    AddBoundingRectangleContact(second);
    AddGeometricContact(box);

    const CollisionInfo info = Info();
    // false reads the bounding-rectangle contacts and true reads the geometric ones: two men and
    // one box give 2 and 1.
    EXPECT_EQ(2, info.GetNumberOfCollidedSprites(false));
    EXPECT_EQ(1, info.GetNumberOfCollidedSprites(true));
    EXPECT_TRUE(info.IsCollidedWithSprite("man", false));
    EXPECT_FALSE(info.IsCollidedWithSprite("man", true));
    EXPECT_TRUE(info.IsCollidedWithSprite("box", true));
    // The name search looks only in the chosen list, so the box, which is a geometric contact, is
    // not found among rectangle contacts.
    EXPECT_FALSE(info.IsCollidedWithSprite("box", false));
    EXPECT_FALSE(info.IsCollidedWithSprite("ma", false)) << "names compare whole";
    EXPECT_EQ(first, info.GetCollidedSprite(0, false));
    // Indices follow the order of adding: the second rectangle contact is index 1.
    EXPECT_EQ(second, info.GetCollidedSprite(1, false));
    EXPECT_EQ(box, info.GetCollidedSprite(0, true));
    // The data points into the results' own arrays, so it is compared by address with the records
    // the test wrote.
    EXPECT_EQ(&Results().brectContacts[1], info.GetCollidedSpriteData(1, false).boundingRectangle);
    EXPECT_EQ(&Results().dgeoContacts[0], info.GetCollidedSpriteData(0, true).geometry);
}

TEST_F(Contacts, AnObjectRemovedFromItsLayerIsNoLongerOnTheOtherSide)
{
    GameObject* other = Add("man");
    AddBoundingRectangleContact(other);
    // The first Update comes before the contact check, so the other object is a live member of the
    // layer when the contact is first read back.
    layer->Update(0.0f);
    ASSERT_EQ(other, Info().GetCollidedSprite(0, false));
    other->Destroy();
    layer->Update(0.0f);
    // After Destroy and Update, the contact's other side resolves to no object, but the contact
    // count below still includes it.
    EXPECT_EQ(nullptr, Info().GetCollidedSprite(0, false));
    EXPECT_FALSE(Info().IsCollidedWithSprite("man", false));
    EXPECT_EQ(1, Info().GetNumberOfCollidedSprites(false)) << "the record itself stays for this frame";
}

TEST_F(Contacts, RecordsByIndexExistOnlyBelowTheCount)
{
    GameObject* other = Add("other");
    AddBoundingRectangleContact(other);
    AddGeometricContact(other);
    Fill(Results().GetOpenCircleContact(), 1, 1, {}, {});
    Results().AddCircleContact();
    Fill(Results().GetOpenLineSegmentContact(), 1, 1, {}, {});
    Results().AddLineSegmentContact();
    // An open tile-map contact with no entries, added only so that the tile-map count is 1.
    Results().GetOpenTileMapContact();
    Results().AddTileMapContact();

    const CollisionInfo info = Info();
    // With one record of each kind, -1 falls below the range and 1 and 1000 fall at or above the
    // count; every getter answers empty or null for them.
    for (const int index : {-1, 1, 1000})
    {
        EXPECT_FALSE(info.GetCollidedSpriteData(index, false)) << index;
        EXPECT_FALSE(info.GetCollidedSpriteData(index, true)) << index;
        EXPECT_EQ(nullptr, info.GetCollidedSprite(index, false)) << index;
        EXPECT_EQ(nullptr, info.GetCollidedCircleData(index)) << index;
        EXPECT_EQ(nullptr, info.GetCollidedLineSegmentData(index)) << index;
        EXPECT_EQ(nullptr, info.GetCollidedTileMapData(index)) << index;
    }
    EXPECT_TRUE(info.GetCollidedSpriteData(0, false));
    EXPECT_NE(nullptr, info.GetCollidedCircleData(0));
    EXPECT_NE(nullptr, info.GetCollidedLineSegmentData(0));
    EXPECT_NE(nullptr, info.GetCollidedTileMapData(0));
    EXPECT_EQ(1, info.GetNumberOfCollidedCircles());
    EXPECT_EQ(1, info.GetNumberOfCollidedLineSegments());
    EXPECT_EQ(1, info.GetNumberOfCollidedTileMaps());
}

TEST_F(Contacts, OwnShapeIdsCountOnlyInTheSlotsOfThePointsFound)
{
    // Two points found: the ids in slots 3 and 4 are left from another step.
    Fill(Results().GetOpenCircleContact(), 5, 2, {1, 2, 7, 7}, {3, 4, 8, 8});
    Results().AddCircleContact();

    const CollisionInfo info = Info();
    // Only slots 0 and 1 count because two points were found: circles 1 and 2 and segments 3 and
    // 4, while 7 and 8 are ignored.
    EXPECT_TRUE(info.IsMyCircleCollided(2));
    EXPECT_FALSE(info.IsMyCircleCollided(7));
    EXPECT_TRUE(info.IsMyLineSegmentCollided(4));
    EXPECT_FALSE(info.IsMyLineSegmentCollided(8));
    EXPECT_FALSE(info.IsMyCircleCollided(3)) << "circle and segment ids are apart";
    // The second argument is the other shape's user id, 5 here; the same own-circle id with user 6
    // does not match.
    EXPECT_TRUE(info.IsMyCircleCollided(2, 5));
    EXPECT_FALSE(info.IsMyCircleCollided(2, 6)) << "the two-argument form checks the other user id";
    EXPECT_TRUE(info.IsCollidedWithCircle(5));
    EXPECT_FALSE(info.IsCollidedWithLineSegment(5));
}

TEST_F(Contacts, OwnShapesInGeometricContactsCountByTheirFirstSlot)
{
    GameObject* other = Add("other");
    Collision2D::DGEO_C& contact = AddGeometricContact(other);
    Fill(contact.GetOpenLineSegmentRecord(), 11, 1, {20, 21}, {9, 10});
    contact.AddLineSegmentRecord();
    Fill(contact.GetOpenCircleRecord(), 12, 1, {30}, {31});
    contact.AddCircleRecord();
    // Written but not added: no contact of this frame.
    Fill(contact.GetOpenLineSegmentRecord(), 13, 1, {40}, {41});

    const CollisionInfo info = Info();
    // One point was found, so only slot 0 counts: segment 9 counts but 10 does not, and circle 20
    // counts but 21 does not.
    EXPECT_TRUE(info.IsMyLineSegmentCollided(9));
    EXPECT_FALSE(info.IsMyLineSegmentCollided(10));
    EXPECT_TRUE(info.IsMyCircleCollided(20));
    // Circle 30 belongs to the circle record of user 12, so pairing it with user 11 fails.
    EXPECT_TRUE(info.IsMyCircleCollided(30, 12));
    EXPECT_FALSE(info.IsMyCircleCollided(30, 11));
    EXPECT_FALSE(info.IsMyCircleCollided(40)) << "the open record is no contact";
    EXPECT_TRUE(info.IsCollidedWithSpriteLineSegment(11));
    EXPECT_FALSE(info.IsCollidedWithSpriteLineSegment(12));
    EXPECT_TRUE(info.IsCollidedWithSpriteCircle(12));
    EXPECT_FALSE(info.IsCollidedWithSpriteLineSegment(13));
}

TEST_F(Contacts, RecordsOfEarlierFramesAreNotSearched)
{
    GameObject* other = Add("man");
    AddBoundingRectangleContact(other);
    Fill(Results().GetOpenLineSegmentContact(), 3, 1, {}, {6});
    Results().AddLineSegmentContact();
    // Reset drops the committed contacts, so the rectangle and segment contacts added above are no
    // longer counted.
    Results().Reset();
    // A record written into the reset pool but not added.
    Fill(Results().GetOpenLineSegmentContact(), 3, 1, {}, {6});

    const CollisionInfo info = Info();
    EXPECT_EQ(0, info.GetNumberOfCollidedSprites(false));
    EXPECT_FALSE(info.IsCollidedWithSprite("man", false));
    EXPECT_FALSE(info.IsCollidedWithLineSegment(3));
    EXPECT_FALSE(info.IsMyLineSegmentCollided(6));
}

TEST(CollisionInfoWithoutResults, AnswersNothing)
{
    ScopedEngines engines;
    // This object never gets AddCollision, so it has no results, and every query below falls back
    // to zero, false or null.
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    const CollisionInfo info = object->GetCollisionInfo();
    EXPECT_EQ(nullptr, info.GetResults());
    EXPECT_EQ(0, info.GetNumberOfCollidedSprites(false));
    EXPECT_EQ(0, info.GetNumberOfCollidedSprites(true));
    EXPECT_EQ(0, info.GetNumberOfCollidedCircles());
    EXPECT_EQ(0, info.GetNumberOfCollidedLineSegments());
    EXPECT_EQ(0, info.GetNumberOfCollidedTileMaps());
    EXPECT_FALSE(info.GetCollidedSpriteData(0, true));
    EXPECT_EQ(nullptr, info.GetCollidedSprite(0, false));
    EXPECT_EQ(nullptr, info.GetCollidedCircleData(0));
    EXPECT_FALSE(info.IsCollidedWithSprite("", false));
    EXPECT_FALSE(info.IsCollidedWithTileMap(""));
    EXPECT_FALSE(info.IsCollidedWithLineSegment(0));
    EXPECT_FALSE(info.IsMyCircleCollided(0));
    EXPECT_FALSE(info.IsMyLineSegmentCollided(0, 0));
    // The list starts with a value so that the empty check shows the call clears it even when it
    // finds nothing.
    CollisionInfo::EntryList entries{7};
    EXPECT_FALSE(info.GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, entries, 0));
    EXPECT_TRUE(entries.empty());
}

// --- tile-map entries -----------------------------------------------------------------

class TileEntries : public Contacts
{
protected:
    TileEntries()
    {
        // One tile-map contact whose new-entry and static-entry lists both receive the same five
        // rows, indexed 0 to 4 in row order.
        Collision2D::TMAP_C& contact = Results().GetOpenTileMapContact();
        // id, cellX, cellY, side, hot spot
        const int rows[][5] = {{1, 0, 0, 1, 0}, {2, 1, 0, 2, 1}, {1, 2, 0, 2, 1}, {1, 2, 1, 1, 0}, {3, 2, 1, 2, 0}};
        for (const auto& row : rows)
        {
            Collision2D::TMAP_DATA entry;
            entry.id = std::uint8_t(row[0]);
            entry.cellX = row[1];
            entry.cellY = row[2];
            entry.collisionSide = row[3];
            entry.hotSpotIndex = row[4];
            contact.AddNewEntry(entry);
            contact.AddStaticEntry(entry);
        }
        // A stale entry beyond the count.
        contact.newEntries[5].id = 1;
        Results().AddTileMapContact();
    }

    // This wrapper reorders the call's arguments: the contact index, which comes before the list
    // in the call, is last here and defaults to the only contact, 0.
    std::vector<std::uint32_t> NewByRectangle(int id, int cellX, int cellY, int side, int start, int contact = 0)
    {
        CollisionInfo::EntryList entries{99};
        const bool any =
            Info().GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t(id), cellX, cellY, side, contact, entries,
                                                               start);
        // The boolean result must agree with whether any index was written, and the list starts
        // with 99 to show it is cleared first.
        EXPECT_EQ(any, !entries.empty());
        return std::vector<std::uint32_t>(entries.begin(), entries.end());
    }
};

typedef std::vector<std::uint32_t> Indices;

TEST_F(TileEntries, FiltersInTheirOrderFromTheStart)
{
    const struct
    {
        const char* what;
        int id, cellX, cellY, side, start;
        Indices expected;
    } rows[] = {
        {"every filter at any", 255, -1, -1, 0, 0, {0, 1, 2, 3, 4}},
        {"start at the count", 255, -1, -1, 0, 5, {}},
        {"start beyond the count", 255, -1, -1, 0, 9, {}},
        {"start before the first entry", 255, -1, -1, 0, -3, {0, 1, 2, 3, 4}},
        {"from the middle", 255, -1, -1, 0, 3, {3, 4}},
        {"id", 1, -1, -1, 0, 0, {0, 2, 3}},
        {"id and side", 1, -1, -1, 2, 0, {2}},
        {"cellX", 255, 2, -1, 0, 0, {2, 3, 4}},
        {"cellX and cellY", 255, 2, 1, 0, 0, {3, 4}},
        {"side", 255, -1, -1, 1, 0, {0, 3}},
        {"no match", 3, -1, -1, 1, 0, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, NewByRectangle(row.id, row.cellX, row.cellY, row.side, row.start)) << row.what;
    // There is only one tile-map contact, so contact index 1 is already past the count.
    EXPECT_EQ(Indices{}, NewByRectangle(255, -1, -1, 0, 0, 1)) << "a contact index beyond the count";
    EXPECT_EQ(Indices{}, NewByRectangle(255, -1, -1, 0, 0, -1)) << "a negative contact index";
}

TEST_F(TileEntries, HotSpotFormsAndStaticEntries)
{
    CollisionInfo::EntryList entries;
    // The hot-spot forms take the hot-spot index second: hot spot 1 selects rows 1 and 2, and id 1
    // with hot spot 0 selects rows 0 and 3.
    EXPECT_TRUE(Info().GetTileMapNewEntries_UsingHotSpot(255, 1, -1, -1, 0, 0, entries, 0));
    EXPECT_EQ((Indices{1, 2}), Indices(entries.begin(), entries.end()));
    EXPECT_TRUE(Info().GetTileMapNewEntries_UsingHotSpot(1, 0, -1, -1, 0, 0, entries, 0));
    EXPECT_EQ((Indices{0, 3}), Indices(entries.begin(), entries.end()));
    // Hot spot -1 and cellX -1 match anything, and cellY 1 selects rows 3 and 4 of the static
    // list.
    EXPECT_TRUE(Info().GetTileMapStaticEntries_UsingHotSpot(255, -1, -1, 1, 0, 0, entries, 0));
    EXPECT_EQ((Indices{3, 4}), Indices(entries.begin(), entries.end()));

    // The static list has its own count.
    Results().tileMapContacts[0].currentStaticIdsNumber = 2;
    EXPECT_TRUE(Info().GetTileMapStaticEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, entries, 0));
    EXPECT_EQ((Indices{0, 1}), Indices(entries.begin(), entries.end()));
}

} // namespace
