#include "Physics_Forces.h"

#include <set>

#include "Physics_StreamIO.h"

namespace Physics2D
{

Forces::Forces() : m_Body(nullptr) {}

Forces::~Forces() = default;

void Forces::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Forces");
}

int Forces::AddForce(const Core::SmartPointer<Force>& force)
{
    if (!force)
        return -1;
    force->SetBody(m_Body);
    if (!m_FreeIndices.empty())
    {
        const std::int32_t index = m_FreeIndices.back();
        m_FreeIndices.pop_back();
        m_Forces[static_cast<std::size_t>(index)] = force;
        return index;
    }
    m_Forces.push_back(force);
    return static_cast<int>(m_Forces.size() - 1);
}

bool Forces::RemoveForce(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Forces.size() || !m_Forces[static_cast<std::size_t>(index)])
        return false;
    m_Forces[static_cast<std::size_t>(index)] = nullptr;
    m_FreeIndices.push_back(index);
    return true;
}

bool Forces::RemoveAllForces()
{
    for (std::size_t i = 0; i < m_Forces.size(); ++i)
    {
        if (m_Forces[i])
        {
            m_Forces[i] = nullptr;
            m_FreeIndices.push_back(static_cast<std::int32_t>(i));
        }
    }
    return true;
}

Force* Forces::GetForce(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_Forces.size())
        return nullptr;
    return m_Forces[static_cast<std::size_t>(index)].Get();
}

void Forces::Accumulate(float dt, Math::Vector2D& force, float& torque)
{
    for (std::size_t i = 0; i < m_Forces.size(); ++i)
    {
        Force* current = m_Forces[i].Get();
        if (!current)
            continue;
        const bool alive = current->Update(dt);
        force += current->GetEvaluatedForce();
        torque += current->GetEvaluatedTorque();
        if (!alive)
            RemoveForce(static_cast<int>(i));
    }
}

void Forces::BindBody(RigidBody* body)
{
    m_Body = body;
    // A damaged stream may list one force on two bodies, or twice on this
    // one. A force names one body and is updated through it, so the first
    // claim keeps it and every later one takes a copy of its own (none when
    // the force cannot be copied: the slot is emptied). Otherwise a force
    // could go on naming a body that only the stream held.
    std::set<const Force*> seen;
    for (std::size_t i = 0; i < m_Forces.size(); ++i)
    {
        Core::SmartPointer<Force>& force = m_Forces[i];
        if (!force)
            continue;
        const bool claimed =
            (force->GetBody() != nullptr && force->GetBody() != body) || !seen.insert(force.Get()).second;
        if (!claimed)
        {
            force->BindBody(body);
            continue;
        }
        const Core::SmartPointer<Core::Object> made(force->Clone());
        const Core::SmartPointer<Force> copy(dynamic_cast<Force*>(made.Get()));
        force = copy;
        if (!copy)
        {
            m_FreeIndices.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        seen.insert(copy.Get());
        // The copy's local point is taken from its world point on this body.
        copy->SetBody(body);
    }
}

void Forces::Save(Core::File* file)
{
    Stream::WriteU32(file, static_cast<std::uint32_t>(m_FreeIndices.size()));
    for (auto it = m_FreeIndices.rbegin(); it != m_FreeIndices.rend(); ++it)
        Stream::WriteU32(file, static_cast<std::uint32_t>(*it));
    Stream::WriteU32(file, static_cast<std::uint32_t>(m_Forces.size()));
    for (const Core::SmartPointer<Force>& force : m_Forces)
        Stream::WriteObject(file, force.Get());
}

void Forces::Load(Core::File* file)
{
    m_FreeIndices.clear();
    const std::uint32_t freeCount = Stream::ReadU32(file);
    for (std::uint32_t i = 0; i < freeCount && !Stream::Failed(file); ++i)
        m_FreeIndices.push_front(static_cast<std::int32_t>(Stream::ReadU32(file)));
    Core::StreamReadObjectVector(*file, m_Forces);

    // Only an emptied slot can be reused, and only once: an index that names
    // no empty slot, or one named twice (a damaged stream), would overwrite a
    // live force or write past the end.
    std::vector<bool> listed(m_Forces.size(), false);
    std::deque<std::int32_t> freeIndices;
    for (const std::int32_t index : m_FreeIndices)
    {
        const std::size_t slot = static_cast<std::size_t>(index);
        if (index < 0 || slot >= m_Forces.size() || m_Forces[slot] || listed[slot])
            continue;
        listed[slot] = true;
        freeIndices.push_back(index);
    }
    m_FreeIndices.swap(freeIndices);
}

} // namespace Physics2D
