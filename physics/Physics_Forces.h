#pragma once
// The forces acting on one rigid body, addressed by a stable index. A removed
// force leaves an empty slot whose index the next added force takes (the slot
// emptied last is filled first).

#include <cstdint>
#include <deque>
#include <vector>

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Vector2D.h"
#include "Physics_Force.h"

namespace Physics2D
{
class RigidBody;

class Forces : public Core::Base
{
public:
    Forces();
    ~Forces() override;
    Forces(const Forces&) = delete;
    Forces& operator=(const Forces&) = delete;

    // A userdata holding the list's address, metatable "Forces".
    void PushToScript(lua_State* state) override;

    // Binds the force to the list's body and stores it; returns its index
    // (-1 for a null force, which is not stored).
    int AddForce(const Core::SmartPointer<Force>& force);
    // False for an index outside the slots or an empty slot.
    bool RemoveForce(int index);
    // Empties every occupied slot in index order; always true.
    bool RemoveAllForces();

    // Updates every force with dt and adds its evaluation to the sums; a force
    // that expires still counts in this step and then leaves its slot.
    void Accumulate(float dt, Math::Vector2D& force, float& torque);

    void SetBody(RigidBody* body) { m_Body = body; }
    RigidBody* GetBody() const { return m_Body; }
    // Binds the list and every force it holds to the body without moving the
    // forces' local positions (used after loading).
    void BindBody(RigidBody* body);

    std::size_t GetSlotCount() const { return m_Forces.size(); }
    Force* GetForce(int index) const;
    const std::vector<Core::SmartPointer<Force>>& GetForces() const { return m_Forces; }
    const std::deque<std::int32_t>& GetFreeIndices() const { return m_FreeIndices; }

    // Free index count, the free indices from the most recently freed to the
    // oldest, the slot count and one object reference per slot.
    void Save(Core::File* file);
    void Load(Core::File* file);

private:
    std::vector<Core::SmartPointer<Force>> m_Forces;
    std::deque<std::int32_t> m_FreeIndices;
    RigidBody* m_Body;
};

} // namespace Physics2D
