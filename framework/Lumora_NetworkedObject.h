#pragma once
// A game object as the network layer sees it: what the layer reads and writes
// on an object it shares or rebuilds (its identity, the name its prototype is
// registered under, the network file of the call in progress, whether it is
// dead) and the four records an object writes and reads for its peers.
//
// Lumora::GameObject derives from it; the network layer and its network file
// hold objects through this face, so they work with every kind of game object
// and with nothing else.
//
// The face keeps the state the layer reads itself, behind plain accessors, so
// that its only virtual operations are the first five of a game object's own,
// in their order: Destroy, then the four records.

#include <cstdint>

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

namespace Lumora
{

class NetObjectID;
class NetworkFile;

class NetworkedObject : public Core::Object
{
public:
    // Not networked: no identity, network class name "0", no network file,
    // not dead.
    NetworkedObject();
    // A copy is not networked either; it takes only the dead flag.
    NetworkedObject(const NetworkedObject& other);
    NetworkedObject& operator=(const NetworkedObject&) = delete;
    ~NetworkedObject() override;

    // Ends the object's life: a game object queues its removal from its
    // layer. Doing nothing for an object that is dead or already ending.
    virtual void Destroy() = 0;

    // The object's network record (which carries its identity) and its
    // per-tick sync record. Each reads exactly what its partner wrote.
    virtual void NetworkSave(NetworkFile* file) = 0;
    virtual void NetworkLoad(NetworkFile* file) = 0;
    virtual void NetworkSyncSend(NetworkFile* file) = 0;
    virtual void NetworkSyncReceive(NetworkFile* file) = 0;

    // The network identity: null for an object that is not networked.
    NetObjectID* GetNetworkID() const;
    void SetNetworkID(NetObjectID* identity);

    // The name under which the object's prototype was registered with
    // LumNet::AddBaseNetObject; peers build their copies from it.
    const Core::String& GetNetworkClassName() const { return m_NetworkClassName; }
    void SetNetworkClassName(const Core::String& name) { m_NetworkClassName = name; }

    // The network file of the network record being written or read; the
    // network layer sets it for the duration of one of the four calls above
    // and clears it after.
    NetworkFile* GetNetworkFile() const { return m_NetworkFile; }
    void SetNetworkFile(NetworkFile* file) { m_NetworkFile = file; }

    // The dead flag: a destroyed object is no longer found by its identity.
    bool IsDestroyed() const { return m_Dead != 0; }

    // Calls one of the four record operations with the object's network file
    // set to `file` during the call and cleared after it.
    enum class Record
    {
        Save,
        Load,
        SyncSend,
        SyncReceive,
    };
    void RunNetworkRecord(Record record, NetworkFile* file);

protected:
    // Set once the object's end has been carried out (a game object's
    // Cleanup).
    void SetDead(bool dead) { m_Dead = dead ? 1 : 0; }

private:
    // The flag first: it fills the room after the reference count, so that
    // the face takes exactly one cache line.
    std::uint8_t m_Dead;
    NetworkFile* m_NetworkFile;
    Core::SmartPointer<NetObjectID> m_NetworkID;
    Core::String m_NetworkClassName;
};

} // namespace Lumora
