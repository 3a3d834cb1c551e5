#include "Lua_ContactRecordTables.h"

#include "Lua_Marshalling.h"

#include <vector>

#include <lua.hpp>

namespace Collision2D
{
namespace
{
using Lumora::Script::PushConstructed;
using Lumora::Script::PushPoint2D;
using Lumora::Script::PushVector2D;
using Math::Vector2D;

// Room for a record's table and everything built inside it at one time: an
// array of four points (its table, the filler, a copy of the table, the four
// points) and the three slots a point push uses.
constexpr int RecordRoom = 16;

// The record's table made by its constructor, or -1 when the stack cannot
// hold the record.
int BeginRecord(lua_State* state, const char* constructor)
{
    if (!state || !lua_checkstack(state, RecordRoom))
        return -1;
    const int table = PushConstructed(state, constructor, 0);
    return table > 0 ? table : -1;
}

void SetNumber(lua_State* state, int table, const char* key, double value)
{
    lua_pushnumber(state, value);
    lua_setfield(state, table, key);
}

void SetInteger(lua_State* state, int table, const char* key, int32_t value)
{
    lua_pushinteger(state, value);
    lua_setfield(state, table, key);
}

// Stores the table a builder left on top under `key`, which pops it;
// nothing when the builder pushed nothing.
void StoreBuilt(lua_State* state, int table, const char* key, int built)
{
    if (built > 0)
        lua_setfield(state, table, key);
}

void SetPoint(lua_State* state, int table, const char* key, const Vector2D& point)
{
    StoreBuilt(state, table, key, PushPoint2D(state, point));
}

void SetVector(lua_State* state, int table, const char* key, const Vector2D& vector)
{
    StoreBuilt(state, table, key, PushVector2D(state, vector.x, vector.y));
}

// A new table filled by the script's "CreateArrayTable" with `count` values,
// each pushed by `pushValue(i)` as exactly one value.
template <class PushValue>
int PushFilledArray(lua_State* state, int count, PushValue pushValue)
{
    // The table, the filler, the table's copy, the values, a point push.
    if (!state || !lua_checkstack(state, count + 6))
        return -1;
    lua_createtable(state, 0, 0);
    const int array = lua_gettop(state);
    lua_getfield(state, LUA_GLOBALSINDEX, "CreateArrayTable");
    lua_pushvalue(state, array);
    for (int i = 0; i < count; ++i)
        pushValue(i);
    // The filler's result is not examined: a missing or failing one leaves
    // the array empty.
    if (lua_pcall(state, count + 1, 0, 0) != 0)
        lua_pop(state, 1);
    return array;
}

// One table per record of the list, every record included whatever the
// counts say, filled into an array by the script's "CreateArrayTableVar" and
// stored under `key`. The record tables are the filler's arguments, so the
// stack holds one value per record; when it cannot grow that far the array
// stays empty.
template <class Record, class PushRecord>
void SetRecordArray(lua_State* state, int table, const char* key, const std::vector<Record>& records,
                    PushRecord pushRecord)
{
    lua_createtable(state, 0, 0);
    const int array = lua_gettop(state);
    lua_getfield(state, LUA_GLOBALSINDEX, "CreateArrayTableVar");
    lua_pushvalue(state, array);
    int pushed = 0;
    for (const Record& record : records)
    {
        if (pushRecord(state, &record) < 0)
            break;
        ++pushed;
    }
    if (std::size_t(pushed) == records.size())
    {
        if (lua_pcall(state, pushed + 1, 0, 0) != 0)
            lua_pop(state, 1);
    }
    else
    {
        lua_settop(state, array);
    }
    lua_setfield(state, table, key);
}

// "id", "contactPosition", "contactOrientation" and "penetrationDistance" of
// every record but the rectangle contact.
void SetHead(lua_State* state, int table, const COLLISION_C& record)
{
    SetNumber(state, table, "id", int32_t(record.id));
    SetPoint(state, table, "contactPosition", record.contactPosition);
    SetNumber(state, table, "contactOrientation", record.contactOrientation);
    SetNumber(state, table, "penetrationDistance", record.penetrationDistance);
}

int PushShapeRecord(lua_State* state, const ShapeContactRecord* record, const char* constructor)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, constructor);
    if (table < 0)
        return -1;
    SetHead(state, table, *record);
    StoreBuilt(state, table, "contactPoint", PushPointArray(state, record->contactPoint));
    StoreBuilt(state, table, "normal", PushVectorArray(state, record->normal));
    SetNumber(state, table, "numberOfIntersectedPoints", record->numberOfIntersectedPoints);
    SetNumber(state, table, "userId", record->userId);
    StoreBuilt(state, table, "myLineSegmentUserId", PushIntegerArray(state, record->myLineSegmentUserId));
    StoreBuilt(state, table, "myCircleUserId", PushIntegerArray(state, record->myCircleUserId));
    return table;
}

// The five keys every tile-map entry has.
void SetEntryBase(lua_State* state, int table, const TMAP_DATA_BASE& entry)
{
    SetNumber(state, table, "id", entry.id);
    SetInteger(state, table, "cellX", entry.cellX);
    SetInteger(state, table, "cellY", entry.cellY);
    SetInteger(state, table, "collisionSide", entry.collisionSide);
    SetInteger(state, table, "hotSpotIndex", entry.hotSpotIndex);
}
} // namespace

int PushLumRectTable(lua_State* state, const LumRect& rectangle)
{
    if (!state || !lua_checkstack(state, 2))
        return -1;
    lua_createtable(state, 0, 4);
    const int table = lua_gettop(state);
    SetNumber(state, table, "top", rectangle.top);
    SetNumber(state, table, "left", rectangle.left);
    SetNumber(state, table, "right", rectangle.right);
    SetNumber(state, table, "bottom", rectangle.bottom);
    return table;
}

int PushPointArray(lua_State* state, const Vector2D points[4])
{
    return PushFilledArray(state, 4, [&](int i) {
        if (!PushPoint2D(state, points[i]))
            lua_pushnil(state);
    });
}

int PushVectorArray(lua_State* state, const Vector2D vectors[4])
{
    return PushFilledArray(state, 4, [&](int i) {
        if (!PushVector2D(state, vectors[i].x, vectors[i].y))
            lua_pushnil(state);
    });
}

int PushIntegerArray(lua_State* state, const int32_t values[4])
{
    return PushFilledArray(state, 4, [&](int i) { lua_pushinteger(state, values[i]); });
}

int PushBRECT_C(lua_State* state, const BRECT_C* record)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, "CreateBRECT_C");
    if (table < 0)
        return -1;
    SetNumber(state, table, "id", int32_t(record->id));
    StoreBuilt(state, table, "rectangleIntersection", PushLumRectTable(state, record->rectangleIntersection));
    SetPoint(state, table, "contactPosition", record->contactPosition);
    SetNumber(state, table, "contactOrientation", record->contactOrientation);
    return table;
}

int PushCIR_C(lua_State* state, const CIR_C* record)
{
    return PushShapeRecord(state, record, "CreateCIR_C");
}

int PushLNS_C(lua_State* state, const LNS_C* record)
{
    return PushShapeRecord(state, record, "CreateLNS_C");
}

int PushDGEO_C(lua_State* state, const DGEO_C* record)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, "CreateDGEO_C");
    if (table < 0)
        return -1;
    SetHead(state, table, *record);
    SetRecordArray(state, table, "lineSegments", record->lineSegments, &PushLNS_C);
    SetRecordArray(state, table, "circles", record->circles, &PushCIR_C);
    SetInteger(state, table, "currentLineSegmentsNumber", record->currentLineSegmentsNumber);
    SetInteger(state, table, "currentCirclesNumber", record->currentCirclesNumber);
    SetInteger(state, table, "deltaBuffer", record->deltaBuffer);
    SetInteger(state, table, "buffer_LineSegments", record->buffer_LineSegments);
    SetInteger(state, table, "buffer_Circles", record->buffer_Circles);
    return table;
}

int PushTMAP_C(lua_State* state, const TMAP_C* record)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, "CreateTMAP_C");
    if (table < 0)
        return -1;
    SetHead(state, table, *record);
    SetNumber(state, table, "deltaBuffer", record->deltaBuffer);
    SetNumber(state, table, "currentNewIdsNumber", record->currentNewIdsNumber);
    SetNumber(state, table, "currentStaticIdsNumber", record->currentStaticIdsNumber);
    SetNumber(state, table, "buffer_NewIds", record->buffer_NewIds);
    SetNumber(state, table, "buffer_StaticIds", record->buffer_StaticIds);
    SetRecordArray(state, table, "newEntries", record->newEntries, &PushTMAP_DATA);
    SetRecordArray(state, table, "staticEntries", record->staticEntries, &PushTMAP_DATA_BASE);
    return table;
}

int PushTMAP_DATA(lua_State* state, const TMAP_DATA* record)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, "CreateTMAP_DATA");
    if (table < 0)
        return -1;
    SetEntryBase(state, table, *record);
    SetPoint(state, table, "position", record->position);
    SetVector(state, table, "normal", record->normal);
    SetNumber(state, table, "zAngle", record->zAngle);
    return table;
}

int PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record)
{
    if (!record)
        return -1;
    const int table = BeginRecord(state, "CreateTMAP_DATA_BASE");
    if (table < 0)
        return -1;
    SetEntryBase(state, table, *record);
    return table;
}
} // namespace Collision2D
