/*
 * Exposes a sprite animation to Lua scripts under the class name "SpriteAnimation". Each function
 * reads its arguments from the lua_State and forwards them to the SpriteAnimation wrapper or to
 * its engine animation. Getters push their results. GetSpriteAnimationMethodTable gathers the
 * functions into a table that is built once, on its first call. The global registration at the end
 * hands that table over during static initialization.
 */
#include "Lumora_SpriteAnimationMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_SpriteAnimation.h"

namespace Lumora
{
namespace Script
{
namespace
{
int SetName(SpriteAnimation& animation, lua_State* state)
{
    // With no argument the call changes nothing and gives the script no result. With an argument,
    // CheckString validates it.
    if (!HasArguments(state, 1))
        return 0;
    animation.SetName(CheckString(state, 1));
    return 0;
}

int GetName(SpriteAnimation& animation, lua_State* state)
{
    PushString(state, animation.GetName());
    return 1;
}

int GetFrameWidth(SpriteAnimation& animation, lua_State* state)
{
    // The wrapper may hold no engine animation. The size and count getters then report 0 rather
    // than failing.
    const Engine::SpriteAnimation* engine = animation.GetEngineAnimation();
    lua_pushinteger(state, engine ? engine->GetFrameWidth() : 0);
    return 1;
}

int GetFrameHeight(SpriteAnimation& animation, lua_State* state)
{
    const Engine::SpriteAnimation* engine = animation.GetEngineAnimation();
    lua_pushinteger(state, engine ? engine->GetFrameHeight() : 0);
    return 1;
}

int GetFramesCount(SpriteAnimation& animation, lua_State* state)
{
    const Engine::SpriteAnimation* engine = animation.GetEngineAnimation();
    lua_pushnumber(state, engine ? engine->GetFramesCount() : 0);
    return 1;
}

// A frame the animation does not have gives no result.
int GetFrameDelay(SpriteAnimation& animation, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const std::int32_t index = CheckInt32(state, 1);
    const Engine::SpriteAnimation* engine = animation.GetEngineAnimation();
    if (!engine)
    {
        lua_pushnumber(state, 0);
        return 1;
    }
    // A missing engine animation gives a delay of 0, but a bad index gives no value at all. With 3
    // frames, indices 0 to 2 push a delay, while 3 or -1 leave the script with nil. The negative
    // test comes first so the unsigned cast never sees a negative number.
    if (index < 0 || std::uint32_t(index) >= engine->GetFramesCount())
        return 0;
    lua_pushnumber(state, engine->GetFrame(std::uint32_t(index)).delay);
    return 1;
}

int SetLoopStartingFrame(SpriteAnimation& animation, lua_State* state)
{
    // No range check is made here: the int32 reaches the wrapper as the script gave it, and a
    // missing argument leaves the loop start unchanged.
    if (HasArguments(state, 1))
        animation.SetLoopStartingFrame(CheckInt32(state, 1));
    return 0;
}

int GetLoopStartingFrame(SpriteAnimation& animation, lua_State* state)
{
    lua_pushinteger(state, animation.GetLoopStartingFrame());
    return 1;
}

int SetLoopEndingFrame(SpriteAnimation& animation, lua_State* state)
{
    if (HasArguments(state, 1))
        animation.SetLoopEndingFrame(CheckInt32(state, 1));
    return 0;
}

int GetLoopEndingFrame(SpriteAnimation& animation, lua_State* state)
{
    lua_pushinteger(state, animation.GetLoopEndingFrame());
    return 1;
}

} // namespace

const MethodTable& GetSpriteAnimationMethodTable()
{
    // As a function-local static, the table is built on the first call and reused after that, so
    // the registration below gets a complete table whatever order the globals are initialized in.
    static const MethodTable table("SpriteAnimation", EngineClass<SpriteAnimation>(),
                                   {
                                       // Scripts find "SetName" twice, both bound to the one setter.
                                       {"SetName", &Bind<SpriteAnimation, &SetName>},
                                       {"SetName", &Bind<SpriteAnimation, &SetName>},
                                       {"GetName", &Bind<SpriteAnimation, &GetName>},
                                       {"GetFrameWidth", &Bind<SpriteAnimation, &GetFrameWidth>},
                                       {"GetFrameHeight", &Bind<SpriteAnimation, &GetFrameHeight>},
                                       {"GetFramesCount", &Bind<SpriteAnimation, &GetFramesCount>},
                                       {"GetFrameDelay", &Bind<SpriteAnimation, &GetFrameDelay>},
                                       {"SetLoopStartingFrame", &Bind<SpriteAnimation, &SetLoopStartingFrame>},
                                       {"GetLoopStartingFrame", &Bind<SpriteAnimation, &GetLoopStartingFrame>},
                                       {"SetLoopEndingFrame", &Bind<SpriteAnimation, &SetLoopEndingFrame>},
                                       {"GetLoopEndingFrame", &Bind<SpriteAnimation, &GetLoopEndingFrame>},
                                   });
    return table;
}

// Constructed during static initialization, this registration hands the "SpriteAnimation" table
// over before any script runs.
const ScriptClassRegistration g_SpriteAnimationScriptClass(GetSpriteAnimationMethodTable());

} // namespace Script
} // namespace Lumora
