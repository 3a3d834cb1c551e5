/*
 * Keeps a group's players as smart pointers in a vector sorted by id compared as unsigned, and
 * gives each new group an id from a program-wide atomic counter. AddPlayer refuses null and
 * duplicate ids, then appends and sorts again. Both removals go through one template that erases
 * the first match and sorts again. Every lookup walks the list in order and returns the first
 * match, or null.
 */
#include "Lumora_LumGroup.h"

#include <algorithm>
#include <atomic>

namespace Lumora
{

namespace
{
// Never reset: ids stay unique over the program's run, whichever layer or
// thread makes the group.
std::atomic<std::int32_t> s_LastGroupId{0};
} // namespace

LumGroup::LumGroup(const Core::String& name, LumPlayer* owner)
    : m_Name(name), m_ID(s_LastGroupId.fetch_add(1) + 1), m_Owner(owner)
{
}

LumGroup::~LumGroup() = default;

void LumGroup::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LumGroup");
}

std::size_t LumGroup::GetSize() const
{
    return m_Players.size();
}

bool LumGroup::AddPlayer(LumPlayer* player)
{
    if (player == nullptr || FindPlayer(player->GetID()) != nullptr)
        return false;
    m_Players.push_back(player);
    // stable_sort keeps equal ids in insertion order; for example, adding 3 to [2, 5] gives [2, 5,
    // 3] and then [2, 3, 5].
    SortPlayers();
    return true;
}

template <class Matches>
bool LumGroup::RemoveFirst(Matches matches)
{
    for (PlayerList::iterator it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (matches(**it))
        {
            // The erase invalidates the iterator, so the loop returns right after it.
            m_Players.erase(it);
            SortPlayers();
            return true;
        }
    }
    return false;
}

bool LumGroup::RemovePlayer(std::int32_t id)
{
    return RemoveFirst([id](const LumPlayer& player) { return player.GetID() == id; });
}

bool LumGroup::RemovePlayerByName(const Core::String& name)
{
    return RemoveFirst([&name](const LumPlayer& player) { return player.GetName() == name; });
}

void LumGroup::Clear()
{
    m_Players.clear();
}

LumPlayer* LumGroup::FindPlayer(std::int32_t id) const
{
    for (const Core::SmartPointer<LumPlayer>& player : m_Players)
    {
        if (player->GetID() == id)
            return player.Get();
    }
    return nullptr;
}

LumPlayer* LumGroup::FindPlayerByName(const Core::String& name) const
{
    for (const Core::SmartPointer<LumPlayer>& player : m_Players)
    {
        if (player->GetName() == name)
            return player.Get();
    }
    return nullptr;
}

LumPlayer* LumGroup::FindPlayerByAddress(const Network::NetAddress& address) const
{
    for (const Core::SmartPointer<LumPlayer>& player : m_Players)
    {
        if (player->GetAddress().SamePeer(address))
            return player.Get();
    }
    return nullptr;
}

bool LumGroup::HasPlayer(const LumPlayer* player) const
{
    // A null player is never reported as present, and the check is by id, not by pointer.
    return player != nullptr && FindPlayer(player->GetID()) != nullptr;
}

void LumGroup::SortPlayers()
{
    std::stable_sort(m_Players.begin(), m_Players.end(),
                     [](const Core::SmartPointer<LumPlayer>& left, const Core::SmartPointer<LumPlayer>& right) {
                         // The unsigned cast puts negative ids after every non-negative one: -1
                         // becomes 4294967295, so ids 7, -1, 1 sort as 1, 7, -1.
                         return std::uint32_t(left->GetID()) < std::uint32_t(right->GetID());
                     });
}

} // namespace Lumora
