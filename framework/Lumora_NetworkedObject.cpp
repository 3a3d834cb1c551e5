/*
 * Holds the network state every game object shares, and routes a record request to the matching
 * virtual, with the network file set only for that call.
 */
#include "Lumora_NetworkedObject.h"

#include "Lumora_NetObjectID.h"

namespace Lumora
{

NetworkedObject::NetworkedObject() : m_Dead(0), m_NetworkFile(nullptr), m_NetworkClassName("0")
{
}

NetworkedObject::NetworkedObject(const NetworkedObject& other)
    : Core::Object(other), m_Dead(other.m_Dead), m_NetworkFile(nullptr), m_NetworkClassName("0")
{
}

NetworkedObject::~NetworkedObject()
{
}

NetObjectID* NetworkedObject::GetNetworkID() const
{
    return m_NetworkID.Get();
}

void NetworkedObject::SetNetworkID(NetObjectID* identity)
{
    m_NetworkID = identity;
}

void NetworkedObject::RunNetworkRecord(Record record, NetworkFile* file)
{
    SetNetworkFile(file);
    switch (record)
    {
    case Record::Save:
        NetworkSave(file);
        break;
    case Record::Load:
        NetworkLoad(file);
        break;
    case Record::SyncSend:
        NetworkSyncSend(file);
        break;
    case Record::SyncReceive:
        NetworkSyncReceive(file);
        break;
    }
    // Cleared after the call, so GetNetworkFile reads null whenever no record is running.
    SetNetworkFile(nullptr);
}

} // namespace Lumora
