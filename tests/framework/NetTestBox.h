#pragma once
// A small networked object for the network layer's tests: its network record
// is a name and a position, its sync record the position alone. It counts
// its live instances and notes the network file it saw during each call.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkedObject.h"

namespace NetTest
{

class Box : public Lumora::NetworkedObject
{
    LUMORA_DECLARE_CLASS(Box)
public:
    Box();
    ~Box() override;

    Lumora::NetObjectID* GetNetworkID() const override { return m_Identity.Get(); }
    void SetNetworkID(Lumora::NetObjectID* identity) override { m_Identity = identity; }
    const Core::String& GetNetworkClassName() const override { return m_NetworkClassName; }
    void SetNetworkClassName(const Core::String& name) override { m_NetworkClassName = name; }
    Lumora::NetworkFile* GetNetworkFile() const override { return m_NetworkFile; }
    void SetNetworkFile(Lumora::NetworkFile* file) override { m_NetworkFile = file; }
    void NetworkSave(Lumora::NetworkFile* file) override;
    void NetworkLoad(Lumora::NetworkFile* file) override;
    void NetworkSyncSend(Lumora::NetworkFile* file) override;
    void NetworkSyncReceive(Lumora::NetworkFile* file) override;
    bool IsDestroyed() const override { return destroyed; }

    Core::String name;
    float x = 0.0f;
    float y = 0.0f;
    bool destroyed = false;
    // Whether the network file named the call's file during the last call.
    bool sawOwnFile = false;

    static int liveCount;

private:
    Core::SmartPointer<Lumora::NetObjectID> m_Identity;
    Core::String m_NetworkClassName;
    Lumora::NetworkFile* m_NetworkFile = nullptr;
};

} // namespace NetTest
