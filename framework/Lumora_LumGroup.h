#pragma once
// A named group of players. Every layer keeps "All_Players", which holds each
// player of the session; players may make further groups to address texts.
// The players stay sorted by id (compared as unsigned).

#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Lumora_LumPlayer.h"

namespace Lumora
{

class LumGroup : public Core::Object
{
public:
    typedef std::vector<Core::SmartPointer<LumPlayer>, Core::PoolAllocator<Core::SmartPointer<LumPlayer>>> PlayerList;

    // Takes the next id of the program-wide group counter (the first group of
    // the program gets 1). A null owner: the group belongs to nobody.
    LumGroup(const Core::String& name, LumPlayer* owner);
    ~LumGroup() override;

    void PushToScript(lua_State* state) override; // metatable "LumGroup"
    // The number of players.
    std::size_t GetSize() const override;

    const Core::String& GetName() const { return m_Name; }
    std::int32_t GetID() const { return m_ID; }
    // A group received from a client keeps the id the client gave it.
    void SetID(std::int32_t id) { m_ID = id; }
    LumPlayer* GetOwner() const { return m_Owner.Get(); }
    void SetOwner(LumPlayer* owner) { m_Owner = owner; }

    // False for null and for a player whose id is already in the group.
    bool AddPlayer(LumPlayer* player);
    // Remove the first player with that id or name; false when there is none.
    bool RemovePlayer(std::int32_t id);
    bool RemovePlayerByName(const Core::String& name);
    void Clear();

    // The first match in list order, or null.
    LumPlayer* FindPlayer(std::int32_t id) const;
    LumPlayer* FindPlayerByName(const Core::String& name) const;
    LumPlayer* FindPlayerByAddress(const Network::NetAddress& address) const;
    // A player with that player's id is in the group.
    bool HasPlayer(const LumPlayer* player) const;

    // A copy, for callers that change the group while they walk it.
    void GetPlayers(PlayerList& out) const { out = m_Players; }
    const PlayerList& GetPlayerList() const { return m_Players; }

    // Puts the players back in order of id (compared as unsigned), for a
    // caller that changed a member's id.
    void SortPlayers();

private:
    template <class Matches>
    bool RemoveFirst(Matches matches);

    Core::String m_Name;
    std::int32_t m_ID;
    Core::SmartPointer<LumPlayer> m_Owner;
    PlayerList m_Players;
};

} // namespace Lumora
