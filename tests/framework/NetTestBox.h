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

    // Marks the box dead at once.
    void Destroy() override { SetDead(true); }
    void NetworkSave(Lumora::NetworkFile* file) override;
    void NetworkLoad(Lumora::NetworkFile* file) override;
    void NetworkSyncSend(Lumora::NetworkFile* file) override;
    void NetworkSyncReceive(Lumora::NetworkFile* file) override;

    Core::String name;
    float x = 0.0f;
    float y = 0.0f;
    // Whether the network file named the call's file during the last call.
    bool sawOwnFile = false;

    static int liveCount;
};

} // namespace NetTest
