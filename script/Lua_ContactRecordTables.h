#pragma once
// Contact records as script tables: each push builds a table holding a copy
// of every field of a record under the field's own name and returns where it
// lies on the stack. The record tables are made by the script's own
// constructors ("CreateBRECT_C", "CreateCIR_C", "CreateLNS_C",
// "CreateDGEO_C", "CreateTMAP_C", "CreateTMAP_DATA", "CreateTMAP_DATA_BASE")
// and filled key by key with ordinary sets, so a script may give them
// metatables of its own; arrays are filled by the script's "CreateArrayTable"
// (four values) and "CreateArrayTableVar" (any number); points and vectors
// come from "CreatePoint" and "CreateVector". A constructor that is missing,
// fails or returns no table is replaced by a plain table. A missing or
// failing array filler leaves its array empty.
//
// Each push leaves exactly one value, the record's table, on the stack: the
// tables inside it are popped as soon as they are stored, and the stack is
// grown record by record, so records of any size arrive whole whatever room
// the calling function had. Each returns the table's absolute index, or -1
// with nothing pushed for a null record (or when the stack cannot grow even
// for the record's own table).
//
// Numbers: "id" is read as a signed 32-bit value, "userId" and the counts of
// a tile-map record as unsigned ones.

#include "Collision_Utilities.h"
#include "Math_Vector2D.h"

#include <cstdint>

struct lua_State;

namespace Collision2D
{
int PushBRECT_C(lua_State* state, const BRECT_C* record);
int PushCIR_C(lua_State* state, const CIR_C* record);
int PushLNS_C(lua_State* state, const LNS_C* record);
int PushDGEO_C(lua_State* state, const DGEO_C* record);
int PushTMAP_C(lua_State* state, const TMAP_C* record);
int PushTMAP_DATA(lua_State* state, const TMAP_DATA* record);
int PushTMAP_DATA_BASE(lua_State* state, const TMAP_DATA_BASE* record);

// The builders of the tables inside records, each returning the absolute
// index of a new table: a plain table with "top", "left", "right", "bottom";
// and arrays of four points, four vectors or four integers.
int PushLumRectTable(lua_State* state, const LumRect& rectangle);
int PushPointArray(lua_State* state, const Math::Vector2D points[4]);
int PushVectorArray(lua_State* state, const Math::Vector2D vectors[4]);
int PushIntegerArray(lua_State* state, const int32_t values[4]);
} // namespace Collision2D
