#pragma once
// Classes that some harnesses read, shared by those harnesses and the seed
// writer:
// - a networked object with a small record of its own, registered, so that a
//   network payload can carry one without a layer around it;
// - the owner and the builder of a state machine of four states, one of
//   them a nested machine of two, as a game's generated builder makes them.

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkedObject.h"
#include "Lumora_StateMachine.h"

namespace FuzzNet
{
// Its network record is a name, a position and a flag; its sync record the
// position.
class Crate : public Lumora::NetworkedObject
{
    LUMORA_DECLARE_CLASS(Crate)
public:
    void Destroy() override {}
    void NetworkSave(Lumora::NetworkFile* file) override;
    void NetworkLoad(Lumora::NetworkFile* file) override;
    void NetworkSyncSend(Lumora::NetworkFile* file) override;
    void NetworkSyncReceive(Lumora::NetworkFile* file) override;

    Core::String name;
    float x = 0.0f;
    float y = 0.0f;
    bool open = false;
};
} // namespace FuzzNet

namespace FuzzStates
{
struct Owner
{
    int frame = 0;
    int calls = 0;
    void Enter(float) { ++calls; }
    void Tick(float) { ++frame; }
    void Leave(float) { --calls; }
    bool Even(float) { return frame % 2 == 0; }
    bool Third(float) { return frame % 3 == 0; }
    bool Always(float) { return true; }
};

using State = Lumora::State<Owner>;
using Machine = Lumora::StateMachine<Owner>;

// STAND, JOG, AIR (a machine of RISE and FALL) and LAND.
Machine* Build(Owner* owner);
} // namespace FuzzStates
