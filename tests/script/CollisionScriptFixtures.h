#pragma once
// Fixtures of the collision script-face tests: actors the test owns, and
// globals that hold objects or numbers.

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Core_Base.h"

#include <initializer_list>

#include <lua.hpp>

namespace ScriptTest
{
// An actor tree the test owns: one animation per entry, with that many
// frames; every frame has the rectangle top 10, left -10, right 10,
// bottom -10 and no shapes until the test adds them.
class TestActor
{
public:
    explicit TestActor(std::initializer_list<int> framesPerAnimation)
        : m_Actor(LUMORA_NEW Collision2D::CollisionActor())
    {
        for (int frames : framesPerAnimation)
        {
            Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
            for (int f = 0; f < frames; ++f)
            {
                Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
                frame->SetBoundingRectangle(Collision2D::LumRect(10, -10, 10, -10), true);
                animation->AddCollisionFrame(frame);
            }
            m_Actor->AddCollisionAnimation(animation);
        }
    }
    ~TestActor() { Collision2D::DeleteActorTree(m_Actor); }
    TestActor(const TestActor&) = delete;
    TestActor& operator=(const TestActor&) = delete;

    Collision2D::CollisionActor* Get() const { return m_Actor; }
    Collision2D::CollisionFrame& Frame(int animation, int frame) const
    {
        return *m_Actor->FindFrame(animation, frame);
    }

private:
    Collision2D::CollisionActor* m_Actor;
};

// Object globals through the object's own push, number globals as numbers.
template <class Object>
void SetObjectGlobal(lua_State* state, const char* name, Object& object)
{
    object.PushToScript(state);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

inline void SetNumberGlobal(lua_State* state, const char* name, double value)
{
    lua_pushnumber(state, value);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// The object the global holds (whatever its class), or null.
inline void* ObjectOfGlobal(lua_State* state, const char* name)
{
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    void* object = lua_type(state, -1) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(state, -1)) : nullptr;
    lua_pop(state, 1);
    return object;
}
} // namespace ScriptTest
