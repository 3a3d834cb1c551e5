/*
 * Exposes a game sprite to Lua scripts under the class name "Sprite". Each bound function reads
 * its arguments, forwards them to the Sprite or to its engine sprite, and pushes its results.
 * Getters that go through the engine sprite report 0, false or an empty string when the sprite has
 * none. Index arguments pass through CheckIndex, and optional force flags pass through
 * OptionalForce. GetSpriteMethodTable builds a table on top of the game object's table, without
 * "ChangeNetworkOwner", and the global registration hands it over during static initialization.
 */
#include "Lumora_SpriteMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Sprite.h"
#include "Lumora_Viewport.h"

namespace Lumora
{
namespace Script
{
namespace
{
// An index argument: the fraction dropped; a negative index names nothing.
std::uint32_t CheckIndex(lua_State* state, int index)
{
    const std::int32_t value = CheckInt32(state, index);
    // A negative value becomes the largest uint32. For example, -1 and -7 both become 4294967295,
    // which lies past the end of any real animation or frame list, while 2 stays 2.
    return value < 0 ? std::uint32_t(-1) : std::uint32_t(value);
}

// The optional force flag after an index or a name.
bool OptionalForce(lua_State* state, int index)
{
    // lua_toboolean gives 0 only for nil, false or a missing argument. Leaving the flag out
    // therefore means no force, and a number, even 0, counts as true.
    return lua_toboolean(state, index) != 0;
}

// The viewport a script names by its index in the current level. The
// viewports are the level's; while no level is played there is none.
const Viewport* CurrentLevelViewport(std::int32_t /*index*/)
{
    return nullptr;
}

// Without an argument the flips are set to false.
int SetFlipHorizontal(Sprite& sprite, lua_State* state)
{
    // Unlike SetLoop or SetHUDObject, this setter does not check for an argument first, so
    // SetFlipHorizontal() clears the flip instead of leaving it unchanged.
    sprite.SetFlipHorizontal(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetFlipHorizontal(Sprite& sprite, lua_State* state)
{
    PushBoolean(state, sprite.GetFlipHorizontal());
    return 1;
}

int SetFlipVertical(Sprite& sprite, lua_State* state)
{
    sprite.SetFlipVertical(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetFlipVertical(Sprite& sprite, lua_State* state)
{
    PushBoolean(state, sprite.GetFlipVertical());
    return 1;
}

int GetCurrentFrameDelay(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    // With no engine sprite the current delay reads 0.
    lua_pushnumber(state, engine ? engine->GetCurrentFrame().delay : 0.0f);
    return 1;
}

int GetFrameDelay(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // Both indices go through CheckIndex, so a negative one reaches Sprite::GetFrameDelay as
    // 4294967295. When either argument is missing, the script gets no result at all.
    const std::uint32_t animation = CheckIndex(state, 1);
    const std::uint32_t frame = CheckIndex(state, 2);
    lua_pushnumber(state, sprite.GetFrameDelay(animation, frame));
    return 1;
}

int GetFramesCount(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const std::uint32_t index = CheckIndex(state, 1);
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    // Either a missing engine sprite or an index with no animation gives a count of 0 rather than
    // an error.
    const Core::SmartPointer<Engine::SpriteAnimation> animation = engine ? engine->GetAnimation(index) : nullptr;
    lua_pushnumber(state, animation ? animation->GetFramesCount() : 0);
    return 1;
}

int GetFrameWidth(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    lua_pushinteger(state, sprite.GetFrameWidth(CheckIndex(state, 1)));
    return 1;
}

int GetFrameHeight(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    lua_pushinteger(state, sprite.GetFrameHeight(CheckIndex(state, 1)));
    return 1;
}

int SetCurrentFrameIndex(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetCurrentFrameIndex(CheckIndex(state, 1), OptionalForce(state, 2));
    return 0;
}

int GetCurrentFrameIndex(Sprite& sprite, lua_State* state)
{
    lua_pushnumber(state, sprite.GetCurrentFrameIndex());
    return 1;
}

int IsEndOfAnimation(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    // The && makes the answer false when there is no engine sprite.
    PushBoolean(state, engine && engine->IsEndOfAnimation());
    return 1;
}

int SetLoop(Sprite& sprite, lua_State* state)
{
    // Without an argument the loop flag is left as it is, whereas the flip setters above clear
    // their flag.
    if (HasArguments(state, 1))
        sprite.SetLoop(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetLoop(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    PushBoolean(state, engine && engine->GetLoop());
    return 1;
}

int GoToFirstFrame(Sprite& sprite, lua_State* state)
{
    // These methods take no index, so the force flag is argument 1. With no engine sprite the call
    // does nothing.
    if (Engine::Sprite* engine = sprite.GetEngineSprite())
        engine->GoToFirstFrame(OptionalForce(state, 1));
    return 0;
}

int GoToLastFrame(Sprite& sprite, lua_State* state)
{
    if (Engine::Sprite* engine = sprite.GetEngineSprite())
        engine->GoToLastFrame(OptionalForce(state, 1));
    return 0;
}

int SetAnimationSpeed(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetAnimationSpeed(CheckFloat(state, 1));
    return 0;
}

int GetAnimationSpeed(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    lua_pushnumber(state, engine ? engine->GetAnimationSpeed() : 0.0f);
    return 1;
}

// Plays when called without an argument.
int Play(Sprite& sprite, lua_State* state)
{
    // lua_isnone is true only when the argument is absent, not when it is nil. So Play() and
    // Play(true) start playback, while Play(nil) and Play(false) stop it.
    sprite.Play(lua_isnone(state, 1) || lua_toboolean(state, 1) != 0);
    return 0;
}

int Stop(Sprite& sprite, lua_State* /*state*/)
{
    // Stop goes through the same Sprite::Play path as Play(false).
    sprite.Play(false);
    return 0;
}

int IsPlaying(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    PushBoolean(state, engine && engine->IsPlaying());
    return 1;
}

int Pause(Sprite& sprite, lua_State* /*state*/)
{
    sprite.Pause();
    return 0;
}

int IsPaused(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    PushBoolean(state, engine && engine->IsPaused());
    return 1;
}

int GetAnimationsCount(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    lua_pushnumber(state, engine ? engine->GetAnimationsCount() : 0);
    return 1;
}

int SetCurrentAnimationIndex(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetCurrentAnimationIndex(CheckIndex(state, 1), OptionalForce(state, 2));
    return 0;
}

int GetCurrentAnimationIndex(Sprite& sprite, lua_State* state)
{
    lua_pushnumber(state, sprite.GetCurrentAnimationIndex());
    return 1;
}

int SetCurrentAnimationName(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    sprite.SetCurrentAnimationName(CheckString(state, 1), OptionalForce(state, 2));
    return 0;
}

int GetCurrentAnimationName(Sprite& sprite, lua_State* state)
{
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    // With no engine sprite the script gets an empty string, not nil.
    PushString(state, engine ? engine->GetCurrentAnimationName() : Core::String());
    return 1;
}

// A viewport object, or the index of a viewport of the current level.
int IsInViewport(Sprite& sprite, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const Viewport* viewport = nullptr;
    // lua_type reports LUA_TNUMBER only for actual numbers, so a numeric string such as "1" takes
    // the object path instead. When ToObject finds no "Viewport" there, the script gets no result.
    if (lua_type(state, 1) == LUA_TNUMBER)
        viewport = CurrentLevelViewport(CheckInt32(state, 1));
    else if (!(viewport = ToObject<Viewport>(state, 1, "Viewport")))
        return 0;
    PushBoolean(state, sprite.IsInViewport(viewport));
    return 1;
}

int SetHUDObject(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetHUDObject(lua_toboolean(state, 1) != 0);
    return 0;
}

int IsHUDObject(Sprite& sprite, lua_State* state)
{
    PushBoolean(state, sprite.IsHUDObject());
    return 1;
}

int SetCollisionActorIndex(Sprite& sprite, lua_State* state)
{
    // The int32 is passed on without a range check here.
    if (HasArguments(state, 1))
        sprite.SetCollisionActorIndex(CheckInt32(state, 1));
    return 0;
}

int SetVisibleCollisionData(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetVisibleCollisionData(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetVisibleCollisionData(Sprite& sprite, lua_State* state)
{
    PushBoolean(state, sprite.GetVisibleCollisionData());
    return 1;
}

int SetVisibleBoundingRectangle(Sprite& sprite, lua_State* state)
{
    if (HasArguments(state, 1))
        sprite.SetVisibleBoundingRectangle(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetVisibleBoundingRectangle(Sprite& sprite, lua_State* state)
{
    PushBoolean(state, sprite.GetVisibleBoundingRectangle());
    return 1;
}

// A colour table handed to one of the sprite's colour setters.
template <void (Sprite::*SetColor)(const Math::Color&)>
int SetColorTable(Sprite& sprite, lua_State* state)
{
    // A missing or non-table argument changes nothing and gives no result.
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    // The stack height is recorded so that lua_settop can drop whatever ToColor left above it.
    // This returns the stack to its entry size before the setter runs.
    const int top = lua_gettop(state);
    const Math::Color color = ToColor(state, 1);
    lua_settop(state, top);
    (sprite.*SetColor)(color);
    return 0;
}

template <const Math::Color& (Sprite::*GetColor)() const>
int GetColorTable(Sprite& sprite, lua_State* state)
{
    // The script gets one value only when PushColor reports success; otherwise it gets none.
    return PushColor(state, (sprite.*GetColor)()) ? 1 : 0;
}

int Clone(Sprite& sprite, lua_State* state)
{
    // CloneGameObject does the work, and its result count is returned unchanged.
    return CloneGameObject(sprite, state);
}
} // namespace

const MethodTable& GetSpriteMethodTable()
{
    // The game object's table is passed as the base and "ChangeNetworkOwner" is excluded from it.
    // The base is fetched through its own getter, which builds that table on demand whatever order
    // the translation units initialize in. SaveNetworkData and LoadNetworkData are registered as
    // they are, without Bind<Sprite, ...>.
    static const MethodTable table(
        "Sprite", EngineClass<Sprite>(), GetGameObjectMethodTable(), {"ChangeNetworkOwner"},
        {
            {"SaveNetworkData", &SaveNetworkData},
            {"LoadNetworkData", &LoadNetworkData},
            {"SetFlipHorizontal", &Bind<Sprite, &SetFlipHorizontal>},
            {"GetFlipHorizontal", &Bind<Sprite, &GetFlipHorizontal>},
            {"SetFlipVertical", &Bind<Sprite, &SetFlipVertical>},
            {"GetFlipVertical", &Bind<Sprite, &GetFlipVertical>},
            {"GetCurrentFrameDelay", &Bind<Sprite, &GetCurrentFrameDelay>},
            {"GetFrameDelay", &Bind<Sprite, &GetFrameDelay>},
            {"GetFramesCount", &Bind<Sprite, &GetFramesCount>},
            {"GetFrameWidth", &Bind<Sprite, &GetFrameWidth>},
            {"GetFrameHeight", &Bind<Sprite, &GetFrameHeight>},
            {"SetCurrentFrameIndex", &Bind<Sprite, &SetCurrentFrameIndex>},
            {"GetCurrentFrameIndex", &Bind<Sprite, &GetCurrentFrameIndex>},
            {"IsEndOfAnimation", &Bind<Sprite, &IsEndOfAnimation>},
            {"SetLoop", &Bind<Sprite, &SetLoop>},
            {"GetLoop", &Bind<Sprite, &GetLoop>},
            {"GoToFirstFrame", &Bind<Sprite, &GoToFirstFrame>},
            {"GoToLastFrame", &Bind<Sprite, &GoToLastFrame>},
            {"SetAnimationSpeed", &Bind<Sprite, &SetAnimationSpeed>},
            {"GetAnimationSpeed", &Bind<Sprite, &GetAnimationSpeed>},
            {"Play", &Bind<Sprite, &Play>},
            {"Stop", &Bind<Sprite, &Stop>},
            {"IsPlaying", &Bind<Sprite, &IsPlaying>},
            {"Pause", &Bind<Sprite, &Pause>},
            {"IsPaused", &Bind<Sprite, &IsPaused>},
            {"GetAnimationsCount", &Bind<Sprite, &GetAnimationsCount>},
            {"SetCurrentAnimationIndex", &Bind<Sprite, &SetCurrentAnimationIndex>},
            {"GetCurrentAnimationIndex", &Bind<Sprite, &GetCurrentAnimationIndex>},
            {"SetCurrentAnimationName", &Bind<Sprite, &SetCurrentAnimationName>},
            {"GetCurrentAnimationName", &Bind<Sprite, &GetCurrentAnimationName>},
            {"IsInViewport", &Bind<Sprite, &IsInViewport>},
            {"SetHUDObject", &Bind<Sprite, &SetHUDObject>},
            {"IsHUDObject", &Bind<Sprite, &IsHUDObject>},
            {"SetCollisionActorIndex", &Bind<Sprite, &SetCollisionActorIndex>},
            {"SetVisibleCollisionData", &Bind<Sprite, &SetVisibleCollisionData>},
            {"GetVisibleCollisionData", &Bind<Sprite, &GetVisibleCollisionData>},
            {"SetCollisionDataColor", &Bind<Sprite, &SetColorTable<&Sprite::SetCollisionDataColor>>},
            {"GetCollisionDataColor", &Bind<Sprite, &GetColorTable<&Sprite::GetCollisionDataColor>>},
            {"SetVisibleBoundingRectangle", &Bind<Sprite, &SetVisibleBoundingRectangle>},
            {"GetVisibleBoundingRectangle", &Bind<Sprite, &GetVisibleBoundingRectangle>},
            {"SetBoundingRectangleColor", &Bind<Sprite, &SetColorTable<&Sprite::SetBoundingRectangleColor>>},
            {"GetBoundingRectangleColor", &Bind<Sprite, &GetColorTable<&Sprite::GetBoundingRectangleColor>>},
            {"Clone", &Bind<Sprite, &Clone>},
        });
    return table;
}

// Constructed during static initialization, this registration calls GetSpriteMethodTable and so
// builds both the sprite table and the game object table it rests on.
const ScriptClassRegistration g_SpriteScriptClass(GetSpriteMethodTable());

} // namespace Script
} // namespace Lumora
