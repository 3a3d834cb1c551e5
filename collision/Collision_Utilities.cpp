#include "Collision_Utilities.h"

#include "Collision_StreamLimits.h"
#include "Core_File.h"
#include "Math_Matrix3x3.h"

#include <algorithm>
#include <unordered_set>

namespace Collision2D
{

// ---------------------------------------------------------------------------
// Rectangles

void LumRect::Save(Core::File& file) const
{
    file.WriteValue(top);
    file.WriteValue(left);
    file.WriteValue(right);
    file.WriteValue(bottom);
}

void LumRect::Load(Core::File& file)
{
    file.ReadValue(top);
    file.ReadValue(left);
    file.ReadValue(right);
    file.ReadValue(bottom);
}

void LumRect::PushToScript(lua_State* state)
{
    Core::Base::PushPointerToScript(state, this, "LumRect");
}

namespace
{
bool InClosedRange(float value, float low, float high)
{
    return value >= low && value <= high;
}
} // namespace

bool RectanglesOverlap(const LumRect& a, const LumRect& b)
{
    const bool xOverlap = InClosedRange(b.right, a.left, a.right) || InClosedRange(b.left, a.left, a.right) ||
                          (a.left >= b.left && a.right <= b.right);
    const bool yOverlap = InClosedRange(b.bottom, a.bottom, a.top) || InClosedRange(b.top, a.bottom, a.top) ||
                          (a.top <= b.top && a.bottom >= b.bottom);
    return xOverlap && yOverlap;
}

int IntersectRectangles(const LumRect& a, const LumRect& b, LumRect& out)
{
    LumRect intersection;
    intersection.right = std::min(a.right, b.right);
    intersection.bottom = std::max(a.bottom, b.bottom);
    intersection.left = std::max(a.left, b.left);
    intersection.top = std::min(a.top, b.top);
    out = intersection;
    // Width and height count in whole units with the fraction dropped: a
    // truncated value is above 0 exactly when the value is at least 1. The
    // comparison in floating point also answers NaN and huge values, which an
    // integer conversion could not take.
    const float width = intersection.right - intersection.left;
    const float height = intersection.top - intersection.bottom;
    return (width >= 1.0f && height >= 1.0f) ? 1 : 0;
}

void UniteRectangles(const LumRect& a, const LumRect& b, LumRect& out)
{
    LumRect united;
    united.top = std::max(a.top, b.top);
    united.bottom = std::min(a.bottom, b.bottom);
    united.left = std::min(a.left, b.left);
    united.right = std::max(a.right, b.right);
    out = united;
}

void RotateBoundingRectangle(const LumRect& local, LumRect& out, float dx, float dy, float degrees)
{
    LumRect bounds = local;
    if (degrees != 0.0f && degrees != 360.0f)
    {
        const Math::Vector2D corners[4] = {Math::Vector2D(local.right, local.top), Math::Vector2D(local.left, local.top),
                                           Math::Vector2D(local.left, local.bottom),
                                           Math::Vector2D(local.right, local.bottom)};
        const Math::Matrix3x3 rotation = Math::Matrix3x3::Rotation(degrees);
        // The running extremes start at +-99999, so corners all beyond that
        // report the start value.
        float minX = 99999.0f, minY = 99999.0f, maxX = -99999.0f, maxY = -99999.0f;
        for (const Math::Vector2D& corner : corners)
        {
            const Math::Vector2D turned = rotation * corner;
            if (turned.x < minX)
                minX = turned.x;
            if (turned.x > maxX)
                maxX = turned.x;
            if (turned.y < minY)
                minY = turned.y;
            if (turned.y > maxY)
                maxY = turned.y;
        }
        bounds.top = maxY;
        bounds.right = maxX;
        bounds.left = minX;
        bounds.bottom = minY;
    }
    bounds.bottom += dy;
    bounds.top += dy;
    bounds.left += dx;
    bounds.right += dx;
    out = bounds;
}

// ---------------------------------------------------------------------------
// Growth of record lists

namespace
{
// Adds the open record: the count rises by one; when it reaches the buffer
// size the list gains `delta` default records. A delta read from a malformed
// stream (0, or absurdly large) still grows the list by a sane step, so the
// open record always exists.
template <class Record, class Count>
void AddOpenRecord(std::vector<Record>& records, Count& count, Count& buffer, Count delta)
{
    ++count;
    if (count >= buffer)
    {
        const Count step = GrowthStep(delta);
        records.resize(records.size() + size_t(step));
        buffer += step;
    }
    if (records.size() <= size_t(count))
        records.resize(size_t(count) + 1);
}

// Reads up to count records from position 0, growing the list as they
// arrive, and returns how many the stream held whole.
template <class Record>
size_t ReadRecords(Core::File& file, std::vector<Record>& records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (records.size() <= i)
            records.resize(i + 1);
        records[i].Load(file);
        if (file.HasError())
            return i;
    }
    return count;
}

// Reads a signed buffer size and count pair, then the counted records. The
// list ends up holding the counted records, the open record and the buffer
// (up to the eager limit); records are made as the stream delivers them, so
// a count the stream does not back allocates nothing.
template <class Record>
void ReadList(Core::File& file, std::vector<Record>& records, int32_t& buffer, int32_t& count)
{
    file.ReadValue(buffer);
    file.ReadValue(count);
    buffer = ClampLoadedRecords(buffer);
    count = file.HasError() ? 0 : ClampLoadedRecords(count);
    count = int32_t(ReadRecords(file, records, size_t(count)));
    const size_t needed = LoadedListLength(buffer, count);
    if (records.size() < needed)
        records.resize(needed);
}

template <class Record>
void WriteRecords(Core::File& file, const std::vector<Record>& records, int32_t count)
{
    for (int32_t i = 0; i < count && size_t(i) < records.size(); ++i)
        records[size_t(i)].Save(file);
}
} // namespace

// ---------------------------------------------------------------------------
// Records

void COLLISION_C::Save(Core::File& file) const
{
    file.WriteValue(id);
    contactPosition.Write(file);
    file.WriteValue(contactOrientation);
    file.WriteValue(penetrationDistance);
}

void COLLISION_C::Load(Core::File& file)
{
    file.ReadValue(id);
    contactPosition.Read(file);
    file.ReadValue(contactOrientation);
    file.ReadValue(penetrationDistance);
}

ShapeContactRecord::ShapeContactRecord()
{
    std::fill(std::begin(myCircleUserId), std::end(myCircleUserId), NoUserId);
    std::fill(std::begin(myLineSegmentUserId), std::end(myLineSegmentUserId), NoUserId);
}

void ShapeContactRecord::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    for (int slot = 0; slot < 4; ++slot)
    {
        contactPoint[slot].Write(file);
        normal[slot].Write(file);
        file.WriteValue(myCircleUserId[slot]);
        file.WriteValue(myLineSegmentUserId[slot]);
    }
    file.WriteValue(numberOfIntersectedPoints);
    file.WriteValue(userId);
}

void ShapeContactRecord::Load(Core::File& file)
{
    otherUserData = nullptr;
    COLLISION_C::Load(file);
    for (int slot = 0; slot < 4; ++slot)
    {
        contactPoint[slot].Read(file);
        normal[slot].Read(file);
        file.ReadValue(myCircleUserId[slot]);
        file.ReadValue(myLineSegmentUserId[slot]);
    }
    file.ReadValue(numberOfIntersectedPoints);
    file.ReadValue(userId);
}

DGEO_C::DGEO_C() : lineSegments(5), circles(5) {}

void DGEO_C::AddLineSegmentRecord()
{
    AddOpenRecord(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::AddCircleRecord()
{
    AddOpenRecord(circles, currentCirclesNumber, buffer_Circles, deltaBuffer);
}

void DGEO_C::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    file.WriteValue(buffer_LineSegments);
    file.WriteValue(currentLineSegmentsNumber);
    WriteRecords(file, lineSegments, currentLineSegmentsNumber);
    file.WriteValue(buffer_Circles);
    file.WriteValue(currentCirclesNumber);
    WriteRecords(file, circles, currentCirclesNumber);
    file.WriteValue(deltaBuffer);
}

void DGEO_C::Load(Core::File& file)
{
    otherUserData = nullptr;
    COLLISION_C::Load(file);
    ReadList(file, lineSegments, buffer_LineSegments, currentLineSegmentsNumber);
    ReadList(file, circles, buffer_Circles, currentCirclesNumber);
    file.ReadValue(deltaBuffer);
    // Whatever the lists held before and what was read: all of it counts as
    // written.
    m_WrittenLineSegments = int32_t(lineSegments.size());
    m_WrittenCircles = int32_t(circles.size());
}

void TMAP_DATA_BASE::Save(Core::File& file) const
{
    file.WriteValue(id);
    file.WriteValue(cellX);
    file.WriteValue(cellY);
    file.WriteValue(collisionSide);
    file.WriteValue(hotSpotIndex);
}

void TMAP_DATA_BASE::Load(Core::File& file)
{
    file.ReadValue(id);
    file.ReadValue(cellX);
    file.ReadValue(cellY);
    file.ReadValue(collisionSide);
    file.ReadValue(hotSpotIndex);
}

void TMAP_DATA::Save(Core::File& file) const
{
    TMAP_DATA_BASE::Save(file);
    position.Write(file);
    normal.Write(file);
    file.WriteValue(zAngle);
}

void TMAP_DATA::Load(Core::File& file)
{
    TMAP_DATA_BASE::Load(file);
    position.Read(file);
    normal.Read(file);
    file.ReadValue(zAngle);
}

TMAP_C::TMAP_C() : newEntries(20), staticEntries(20) {}

void TMAP_C::AddNewEntry(TMAP_DATA entry)
{
    AddOpenRecord(newEntries, currentNewIdsNumber, buffer_NewIds, deltaBuffer);
    newEntries[currentNewIdsNumber - 1] = entry;
}

void TMAP_C::AddStaticEntry(TMAP_DATA_BASE entry)
{
    AddOpenRecord(staticEntries, currentStaticIdsNumber, buffer_StaticIds, deltaBuffer);
    staticEntries[currentStaticIdsNumber - 1] = entry;
}

void TMAP_C::Save(Core::File& file) const
{
    COLLISION_C::Save(file);
    file.WriteValue(deltaBuffer);
    file.WriteValue(currentNewIdsNumber);
    file.WriteValue(currentStaticIdsNumber);
    file.WriteValue(buffer_NewIds);
    file.WriteValue(buffer_StaticIds);
    for (uint32_t i = 0; i < currentNewIdsNumber && i < newEntries.size(); ++i)
        newEntries[i].Save(file);
    for (uint32_t i = 0; i < currentStaticIdsNumber && i < staticEntries.size(); ++i)
        staticEntries[i].Save(file);
}

void TMAP_C::Load(Core::File& file)
{
    otherUserData = nullptr;
    COLLISION_C::Load(file);
    file.ReadValue(deltaBuffer);
    file.ReadValue(currentNewIdsNumber);
    file.ReadValue(currentStaticIdsNumber);
    file.ReadValue(buffer_NewIds);
    file.ReadValue(buffer_StaticIds);
    currentNewIdsNumber = uint32_t(ClampLoadedRecords(currentNewIdsNumber));
    currentStaticIdsNumber = uint32_t(ClampLoadedRecords(currentStaticIdsNumber));
    buffer_NewIds = uint32_t(ClampLoadedRecords(buffer_NewIds));
    buffer_StaticIds = uint32_t(ClampLoadedRecords(buffer_StaticIds));
    // Entries are made as the stream delivers them, so counts that it does
    // not back allocate nothing; the buffers are made afterwards, up to the
    // eager limit.
    ReadRecords(file, newEntries, currentNewIdsNumber);
    if (!file.HasError())
        ReadRecords(file, staticEntries, currentStaticIdsNumber);
    if (file.HasError())
        currentNewIdsNumber = currentStaticIdsNumber = 0;
    newEntries.resize(std::max(newEntries.size(), LoadedListLength(buffer_NewIds, currentNewIdsNumber)));
    staticEntries.resize(std::max(staticEntries.size(), LoadedListLength(buffer_StaticIds, currentStaticIdsNumber)));
}

void BRECT_C::Save(Core::File& file) const
{
    file.WriteValue(id);
    rectangleIntersection.Save(file);
    contactPosition.Write(file);
    file.WriteValue(contactOrientation);
}

void BRECT_C::Load(Core::File& file)
{
    otherUserData = nullptr;
    file.ReadValue(id);
    rectangleIntersection.Load(file);
    contactPosition.Read(file);
    file.ReadValue(contactOrientation);
}

// ---------------------------------------------------------------------------
// Collision results

CollisionResults::CollisionResults()
    : brectContacts(5), dgeoContacts(5), circleContacts(5), lineSegmentContacts(5), tileMapContacts(20)
{
}

void CollisionResults::AddBoundingRectangleContact()
{
    AddOpenRecord(brectContacts, brectCount, brectBuffer, deltaBuffer);
}

void CollisionResults::AddGeometricContact()
{
    AddOpenRecord(dgeoContacts, dgeoCount, dgeoBuffer, deltaBuffer);
}

void CollisionResults::AddCircleContact()
{
    AddOpenRecord(circleContacts, circleCount, circleBuffer, deltaBuffer);
}

void CollisionResults::AddLineSegmentContact()
{
    AddOpenRecord(lineSegmentContacts, lineSegmentCount, lineSegmentBuffer, deltaBuffer);
}

void CollisionResults::AddTileMapContact()
{
    AddOpenRecord(tileMapContacts, tileMapCount, tileMapBuffer, deltaBuffer);
}

namespace
{
// Applies `clear` to the records written since the last reset (the first
// `written`, and at least the counted ones) that lie within the buffer size
// and the list, and returns the new mark: 0, or the old one when written
// records lie beyond the buffer size, where a reset does not reach them until
// the buffer grows over them.
template <class Record, class Clear>
int32_t ClearWritten(std::vector<Record>& records, int32_t written, int32_t count, int32_t buffer, Clear clear)
{
    const int32_t mark = std::max(written, count);
    const size_t n = std::min({records.size(), size_t(std::max(buffer, 0)), size_t(std::max(mark, 0))});
    for (size_t i = 0; i < n; ++i)
        clear(records[i]);
    return mark > buffer ? mark : 0;
}

void ClearFirstSlots(ShapeContactRecord& record)
{
    record.myLineSegmentUserId[0] = NoUserId;
    record.myCircleUserId[0] = NoUserId;
}

void ResetPointRecord(ShapeContactRecord& record)
{
    std::fill(std::begin(record.myCircleUserId), std::end(record.myCircleUserId), NoUserId);
    std::fill(std::begin(record.myLineSegmentUserId), std::end(record.myLineSegmentUserId), NoUserId);
    record.numberOfIntersectedPoints = 0;
}
} // namespace

bool DGEO_C::ResetShapeRecords()
{
    m_WrittenCircles =
        ClearWritten(circles, m_WrittenCircles, currentCirclesNumber, buffer_Circles, &ClearFirstSlots);
    m_WrittenLineSegments = ClearWritten(lineSegments, m_WrittenLineSegments, currentLineSegmentsNumber,
                                         buffer_LineSegments, &ClearFirstSlots);
    currentCirclesNumber = 0;
    currentLineSegmentsNumber = 0;
    return m_WrittenCircles > 0 || m_WrittenLineSegments > 0;
}

void CollisionResults::Reset()
{
    brectCount = 0;
    // Nothing written since the last reset: the lists are not visited.
    if ((m_WrittenGeometric | m_WrittenCircles | m_WrittenLineSegments | m_WrittenTileMaps | dgeoCount | circleCount |
         lineSegmentCount | tileMapCount) == 0)
        return;

    // Inner records of the geometric contacts only get slot 0 cleared: the
    // readers that scan beyond the counts compare that slot first. A record
    // whose inner lists keep written records beyond their buffers stays
    // marked, so that later resets visit it.
    int32_t stillWritten = 0;
    int32_t position = 0;
    const int32_t mark = ClearWritten(dgeoContacts, m_WrittenGeometric, dgeoCount, dgeoBuffer, [&](DGEO_C& record) {
        ++position;
        if (record.ResetShapeRecords())
            stillWritten = position;
    });
    m_WrittenGeometric = std::max(mark, stillWritten);
    dgeoCount = 0;

    m_WrittenCircles = ClearWritten(circleContacts, m_WrittenCircles, circleCount, circleBuffer, &ResetPointRecord);
    circleCount = 0;

    m_WrittenLineSegments = ClearWritten(lineSegmentContacts, m_WrittenLineSegments, lineSegmentCount,
                                         lineSegmentBuffer, &ResetPointRecord);
    lineSegmentCount = 0;

    // Every tile-map record of the list has its counts cleared, whatever the
    // buffer size.
    const int32_t everyRecord = int32_t(std::min(tileMapContacts.size(), size_t(INT32_MAX)));
    ClearWritten(tileMapContacts, m_WrittenTileMaps, tileMapCount, everyRecord, [](TMAP_C& record) {
        record.currentStaticIdsNumber = 0;
        record.currentNewIdsNumber = 0;
    });
    m_WrittenTileMaps = 0;
    tileMapCount = 0;
}

namespace
{
template <class Record>
void SaveList(Core::File& file, const std::vector<Record>& records, int32_t buffer, int32_t count)
{
    file.WriteValue(buffer);
    file.WriteValue(count);
    WriteRecords(file, records, count);
}

// Replaces the list with buffer-size default records (more when the count
// needs them) and reads the counted records from position 0.
template <class Record>
void LoadList(Core::File& file, std::vector<Record>& records, int32_t& buffer, int32_t& count)
{
    records.clear();
    ReadList(file, records, buffer, count);
}
} // namespace

void CollisionResults::Save(Core::File& file) const
{
    SaveList(file, brectContacts, brectBuffer, brectCount);
    SaveList(file, dgeoContacts, dgeoBuffer, dgeoCount);
    SaveList(file, circleContacts, circleBuffer, circleCount);
    SaveList(file, lineSegmentContacts, lineSegmentBuffer, lineSegmentCount);
    SaveList(file, tileMapContacts, tileMapBuffer, tileMapCount);
    file.WriteValue(deltaBuffer);
    file.WriteValue(spareDeltaBuffer);
}

void CollisionResults::Load(Core::File& file)
{
    LoadList(file, brectContacts, brectBuffer, brectCount);
    LoadList(file, dgeoContacts, dgeoBuffer, dgeoCount);
    LoadList(file, circleContacts, circleBuffer, circleCount);
    LoadList(file, lineSegmentContacts, lineSegmentBuffer, lineSegmentCount);
    LoadList(file, tileMapContacts, tileMapBuffer, tileMapCount);
    file.ReadValue(deltaBuffer);
    file.ReadValue(spareDeltaBuffer);
    m_WrittenGeometric = int32_t(dgeoContacts.size());
    m_WrittenCircles = int32_t(circleContacts.size());
    m_WrittenLineSegments = int32_t(lineSegmentContacts.size());
    m_WrittenTileMaps = int32_t(tileMapContacts.size());
}

// ---------------------------------------------------------------------------
// Collision assets

namespace
{
// The image of a point in a flip variant.
Math::Vector2D Mirror(const Math::Vector2D& p, FlipVariant variant)
{
    switch (variant)
    {
    case HVFlip:
        return Math::Vector2D(-p.x, -p.y);
    case HFlip:
        return Math::Vector2D(-p.x, p.y);
    case VFlip:
        return Math::Vector2D(p.x, -p.y);
    default:
        return p;
    }
}

// The i32 shape count of a frame list, limited to what a loader accepts.
int32_t ReadShapeCount(Core::File& file)
{
    int32_t count = 0;
    file.ReadValue(count);
    return file.HasError() ? 0 : ClampLoadedCount(count);
}

template <class Shape>
void SaveShapes(Core::File& file, const std::vector<Shape*>& shapes)
{
    file.WriteValue<int32_t>(int32_t(shapes.size()));
    for (const Shape* shape : shapes)
        shape->Save(file);
}

template <class Shape>
void LoadShapes(Core::File& file, std::vector<Shape*>& shapes)
{
    const int32_t count = ReadShapeCount(file);
    for (int32_t i = 0; i < count && !file.HasError(); ++i)
    {
        Shape* shape = LUMORA_NEW Shape();
        shapes.push_back(shape);
        shape->Load(file);
    }
}
} // namespace

CollisionFrame::~CollisionFrame()
{
    for (DynamicCollisionLineSegment* shape : collisionLineSegments)
        delete shape;
    for (DynamicCollisionCircle* shape : collisionCircles)
        delete shape;
    for (DynamicCollisionHotSpot* shape : collisionHotSpots)
        delete shape;
}

void CollisionFrame::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "CollisionFrame");
}

void CollisionFrame::SetBoundingRectangle(const LumRect& r, bool flip)
{
    boundingRectangleNoFlip = r;
    if (!flip)
    {
        boundingRectangleHVFlip = boundingRectangleHFlip = boundingRectangleVFlip = r;
        return;
    }
    // Mirroring swaps the bounds it negates, so each variant stays well formed.
    boundingRectangleHVFlip = LumRect(-r.bottom, -r.right, -r.left, -r.top);
    boundingRectangleHFlip = LumRect(r.top, -r.right, -r.left, r.bottom);
    boundingRectangleVFlip = LumRect(-r.bottom, r.left, r.right, -r.top);
}

void CollisionFrame::AddCollisionLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, int32_t userId,
                                             bool flip)
{
    DynamicCollisionLineSegment* shape = LUMORA_NEW DynamicCollisionLineSegment();
    shape->SetVariant(NoFlip, LUMORA_NEW Math::LineSegment2D(a, b));
    for (int v = HVFlip; v < FlipVariantCount; ++v)
    {
        const FlipVariant variant = FlipVariant(v);
        // A mirrored segment runs from the image of b to the image of a.
        Math::LineSegment2D* segment = flip ? LUMORA_NEW Math::LineSegment2D(Mirror(b, variant), Mirror(a, variant))
                                            : LUMORA_NEW Math::LineSegment2D(a, b);
        shape->SetVariant(variant, segment);
    }
    shape->SetUserId(userId);
    collisionLineSegments.push_back(shape);
}

void CollisionFrame::AddCollisionCircle(const Math::Vector2D& centre, float radius, int32_t userId, bool flip)
{
    DynamicCollisionCircle* shape = LUMORA_NEW DynamicCollisionCircle();
    for (int v = NoFlip; v < FlipVariantCount; ++v)
    {
        const FlipVariant variant = FlipVariant(v);
        shape->SetVariant(variant, LUMORA_NEW Math::Circle2D(flip ? Mirror(centre, variant) : centre, radius));
    }
    shape->SetUserId(userId);
    collisionCircles.push_back(shape);
}

void CollisionFrame::AddCollisionHotSpot(const Math::Vector2D& point, bool flip)
{
    DynamicCollisionHotSpot* shape = LUMORA_NEW DynamicCollisionHotSpot();
    for (int v = NoFlip; v < FlipVariantCount; ++v)
    {
        const FlipVariant variant = FlipVariant(v);
        shape->SetVariant(variant, LUMORA_NEW Math::Vector2D(flip ? Mirror(point, variant) : point));
    }
    collisionHotSpots.push_back(shape);
}

const LumRect& CollisionFrame::GetBoundingRectangle(FlipVariant variant) const
{
    switch (variant)
    {
    case HVFlip:
        return boundingRectangleHVFlip;
    case HFlip:
        return boundingRectangleHFlip;
    case VFlip:
        return boundingRectangleVFlip;
    default:
        return boundingRectangleNoFlip;
    }
}

void CollisionFrame::Save(Core::File& file) const
{
    boundingRectangleNoFlip.Save(file);
    boundingRectangleHVFlip.Save(file);
    boundingRectangleHFlip.Save(file);
    boundingRectangleVFlip.Save(file);
    SaveShapes(file, collisionLineSegments);
    SaveShapes(file, collisionCircles);
    SaveShapes(file, collisionHotSpots);
}

void CollisionFrame::Load(Core::File& file)
{
    boundingRectangleNoFlip.Load(file);
    boundingRectangleHVFlip.Load(file);
    boundingRectangleHFlip.Load(file);
    boundingRectangleVFlip.Load(file);
    LoadShapes(file, collisionLineSegments);
    LoadShapes(file, collisionCircles);
    LoadShapes(file, collisionHotSpots);
}

void CollisionAnimation::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "CollisionAnimation");
}

void CollisionAnimation::AddCollisionFrame(CollisionFrame* frame)
{
    collisionFrames.push_back(frame);
}

void CollisionAnimation::Save(Core::File& file) const
{
    SaveShapes(file, collisionFrames);
}

void CollisionAnimation::Load(Core::File& file)
{
    LoadShapes(file, collisionFrames);
}

void CollisionActor::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "CollisionActor");
}

void CollisionActor::AddCollisionAnimation(CollisionAnimation* animation)
{
    collisionAnimations.push_back(animation);
}

CollisionFrame* CollisionActor::FindFrame(int32_t animationIndex, int32_t frameIndex) const
{
    if (animationIndex < 0 || size_t(animationIndex) >= collisionAnimations.size())
        return nullptr;
    const CollisionAnimation* animation = collisionAnimations[size_t(animationIndex)];
    if (!animation || frameIndex < 0 || size_t(frameIndex) >= animation->collisionFrames.size())
        return nullptr;
    return animation->collisionFrames[size_t(frameIndex)];
}

void CollisionActor::Save(Core::File& file) const
{
    SaveShapes(file, collisionAnimations);
}

void CollisionActor::Load(Core::File& file)
{
    // All animations are created first, then each reads its frames.
    const int32_t count = ReadShapeCount(file);
    const size_t first = collisionAnimations.size();
    for (int32_t i = 0; i < count; ++i)
        collisionAnimations.push_back(LUMORA_NEW CollisionAnimation());
    for (size_t i = first; i < collisionAnimations.size() && !file.HasError(); ++i)
        collisionAnimations[i]->Load(file);
}

void DeleteActorTree(CollisionActor* actor)
{
    if (!actor)
        return;
    // A tree built as the builders build it lists every object once; the
    // sets keep a frame or animation listed twice from being freed twice.
    std::unordered_set<CollisionFrame*> frames;
    std::unordered_set<CollisionAnimation*> animations;
    for (CollisionAnimation* animation : actor->collisionAnimations)
    {
        if (!animation)
            continue;
        for (CollisionFrame* frame : animation->collisionFrames)
            if (frame && frames.insert(frame).second)
                delete frame;
    }
    for (CollisionAnimation* animation : actor->collisionAnimations)
        if (animation && animations.insert(animation).second)
            delete animation;
    delete actor;
}

} // namespace Collision2D
