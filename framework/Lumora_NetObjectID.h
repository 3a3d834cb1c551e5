#pragma once
// The network identity of a networked game object: the player that controls
// it and the number the host gave it. The pair names the object on every peer.

#include <cstdint>

#include "Core_Object.h"

namespace Lumora
{

class NetObjectID : public Core::Object
{
public:
    NetObjectID(std::int32_t owner, std::int32_t objectNumber);
    ~NetObjectID() override;

    std::int32_t GetObjectNumber() const { return m_ObjectNumber; }
    std::int32_t GetOwner() const { return m_Owner; }

    bool Names(std::int32_t owner, std::int32_t objectNumber) const
    {
        return m_Owner == owner && m_ObjectNumber == objectNumber;
    }

private:
    std::int32_t m_ObjectNumber;
    std::int32_t m_Owner;
};

} // namespace Lumora
