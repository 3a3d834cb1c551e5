/*
 * Script methods of NRectangle, each bound with Bind to the rectangle the method is called on. A
 * method returns how many values it pushed, and a missing argument gives no effect and no value.
 * SetField and GetField are instantiated once per field through a pointer to member. Intersect and
 * PushRectangleCopy hand new rectangles to the script instead of changing the one the method is
 * called on. GetNRectangleMethodTable builds the table once, and the global at the end registers
 * it.
 */
#include "GUI_NRectangleMethodTable.h"

#include "Core_Base.h"
#include "GUI_NRectangle.h"
#include "GUI_Size.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace GUI
{
namespace
{
using Lumora::Script::CheckFloat;
using Lumora::Script::HasArguments;

int Zeroize(NRectangle& rectangle, lua_State*)
{
    // All four fields become 0, so the rectangle is then invalid.
    rectangle = NRectangle();
    return 0;
}

int SetPosition(NRectangle& rectangle, lua_State* state)
{
    if (HasArguments(state, 1))
        rectangle.SetPosition(Lumora::Script::ToPoint2D(state, 1));
    return 0;
}

int GetPosition(NRectangle& rectangle, lua_State* state)
{
    // If the push fails, no value is returned, so the script sees nil.
    return Lumora::Script::PushPoint2D(state, rectangle.GetPosition()) ? 1 : 0;
}

int SetSize(NRectangle& rectangle, lua_State* state)
{
    if (HasArguments(state, 1))
    {
        // x of the size becomes the width and y becomes the height; the position stays.
        const Math::Vector2D size = ToSize(state, 1);
        rectangle.width = size.x;
        rectangle.height = size.y;
    }
    return 0;
}

int GetSize(NRectangle& rectangle, lua_State* state)
{
    return PushSize(state, rectangle.width, rectangle.height) ? 1 : 0;
}

// One pair of functions serves each of the four fields.
template <float NRectangle::*Field>
int SetField(NRectangle& rectangle, lua_State* state)
{
    // CheckFloat converts argument 1; for example, SetWidth(4) with left 3 makes GetRight 7.
    if (HasArguments(state, 1))
        rectangle.*Field = CheckFloat(state, 1);
    return 0;
}

template <float NRectangle::*Field>
int GetField(NRectangle& rectangle, lua_State* state)
{
    // The float field is pushed as a Lua number.
    lua_pushnumber(state, rectangle.*Field);
    return 1;
}

// Computed from left + width each time, so it follows SetLeft and SetWidth; for example, left 3
// and width 4 give 7.
int GetRight(NRectangle& rectangle, lua_State* state)
{
    lua_pushnumber(state, rectangle.GetRight());
    return 1;
}

int GetTop(NRectangle& rectangle, lua_State* state)
{
    lua_pushnumber(state, rectangle.GetTop());
    return 1;
}

int IsInside(NRectangle& rectangle, lua_State* state)
{
    // Both coordinates are required; with only one, nothing is returned.
    if (!HasArguments(state, 2))
        return 0;
    const float x = CheckFloat(state, 1);
    const float y = CheckFloat(state, 2);
    Lumora::Script::PushBoolean(state, rectangle.IsInside(x, y));
    return 1;
}

int IsValid(NRectangle& rectangle, lua_State* state)
{
    Lumora::Script::PushBoolean(state, rectangle.IsValid());
    return 1;
}

// Only the position moves and the size is kept; for example, (1, 2, 5, 5) moved by (3, -1) becomes
// (4, 1, 5, 5).
int Translate(NRectangle& rectangle, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const float dx = CheckFloat(state, 1);
    const float dy = CheckFloat(state, 2);
    rectangle.left += dx;
    rectangle.bottom += dy;
    return 0;
}

// The overlap of the two rectangles given, as a new rectangle; the one the
// method is called on takes no part.
int Intersect(NRectangle&, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const NRectangle* a = Lumora::Script::ToObject<NRectangle>(state, 1, "NRectangle");
    const NRectangle* b = Lumora::Script::ToObject<NRectangle>(state, 2, "NRectangle");
    // If either argument is not an NRectangle script object, nothing is returned.
    if (a == nullptr || b == nullptr)
        return 0;
    NRectangle overlap;
    // The validity result is not checked here, so an empty overlap is still returned with its zero
    // or negative width or height; the script can call IsValid on it.
    NRectangle::Intersect(overlap, *a, *b);
    PushRectangleCopy(state, overlap);
    return 1;
}
} // namespace

// With a null state nothing is allocated. Otherwise a heap copy is pushed and then
// HandOverToScript is called on the state, so the copy is not deleted here.
void PushRectangleCopy(lua_State* state, const NRectangle& rectangle)
{
    if (state == nullptr)
        return;
    NRectangle* copy = new NRectangle(rectangle);
    copy->PushToScript(state);
    Core::Base::HandOverToScript(state);
}

const Lumora::Script::MethodTable& GetNRectangleMethodTable()
{
    typedef NRectangle R;
    using Lumora::Script::Bind;
    static const Lumora::Script::MethodTable table(
        "NRectangle", Lumora::Script::PlainClass<R>(),
        {
            {"LuaZeroize", &Bind<R, &Zeroize>},
            {"SetPosition", &Bind<R, &SetPosition>},
            {"GetPosition", &Bind<R, &GetPosition>},
            {"SetSize", &Bind<R, &SetSize>},
            {"GetSize", &Bind<R, &GetSize>},
            {"SetLeft", &Bind<R, &SetField<&R::left>>},
            {"GetLeft", &Bind<R, &GetField<&R::left>>},
            {"SetBottom", &Bind<R, &SetField<&R::bottom>>},
            {"GetBottom", &Bind<R, &GetField<&R::bottom>>},
            {"SetWidth", &Bind<R, &SetField<&R::width>>},
            {"GetWidth", &Bind<R, &GetField<&R::width>>},
            {"SetHeight", &Bind<R, &SetField<&R::height>>},
            {"GetHeight", &Bind<R, &GetField<&R::height>>},
            {"GetRight", &Bind<R, &GetRight>},
            {"GetTop", &Bind<R, &GetTop>},
            {"IsInside", &Bind<R, &IsInside>},
            {"IsValid", &Bind<R, &IsValid>},
            {"Translate", &Bind<R, &Translate>},
            {"Intersect", &Bind<R, &Intersect>},
        });
    return table;
}

// Constructed during static initialisation, so the class is registered before any script runs.
const Lumora::Script::ScriptClassRegistration g_NRectangleScriptClass(GetNRectangleMethodTable());
} // namespace GUI
