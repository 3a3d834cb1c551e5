#pragma once
// A game object as the network layer sees it: what the layer reads and writes
// on an object it shares or rebuilds (its identity, the name its prototype is
// registered under, the network file of the call in progress) and the four
// records an object writes and reads for its peers.
//
// Lumora::GameObject derives from it; the network layer and its network file
// hold objects through this face, so they work with every kind of game object
// and with nothing else.

#include "Core_Object.h"
#include "Core_String.h"

namespace Lumora
{

class NetObjectID;
class NetworkFile;

class NetworkedObject : public Core::Object
{
public:
    // The network identity: null for an object that is not networked.
    virtual NetObjectID* GetNetworkID() const = 0;
    virtual void SetNetworkID(NetObjectID* identity) = 0;

    // The name under which the object's prototype was registered with
    // LumNet::AddBaseNetObject; peers build their copies from it.
    virtual const Core::String& GetNetworkClassName() const = 0;
    virtual void SetNetworkClassName(const Core::String& name) = 0;

    // The network file of the network record being written or read; the
    // network layer sets it for the duration of one of the four calls below
    // and clears it after.
    virtual NetworkFile* GetNetworkFile() const = 0;
    virtual void SetNetworkFile(NetworkFile* file) = 0;

    // The object's network record (which carries its identity) and its
    // per-tick sync record. Each reads exactly what its partner wrote.
    virtual void NetworkSave(NetworkFile* file) = 0;
    virtual void NetworkLoad(NetworkFile* file) = 0;
    virtual void NetworkSyncSend(NetworkFile* file) = 0;
    virtual void NetworkSyncReceive(NetworkFile* file) = 0;

    // The dead flag: a destroyed object is no longer found by its identity.
    virtual bool IsDestroyed() const = 0;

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
};

} // namespace Lumora
