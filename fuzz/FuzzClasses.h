#pragma once
// Classes that some harnesses read and that the engine does not offer (yet),
// shared by those harnesses and the seed writer:
// - a plain GUI control and a form with empty records, registered, so that a
//   saved GUI state can name controls;
// - a networked object with a small record, registered, so that a network
//   payload can carry one;
// - the owner and the builder of a state machine of four states, one of
//   them a nested machine of two, as a game's generated builder makes them.

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "GUI_Control.h"
#include "GUI_Form.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetworkedObject.h"
#include "Lumora_StateMachine.h"

namespace FuzzGui
{
class Panel : public GUI::Control
{
    LUMORA_DECLARE_CLASS(Panel)
public:
    Panel();
};

class Window : public GUI::Form
{
    LUMORA_DECLARE_CLASS(Window)
};
} // namespace FuzzGui

namespace FuzzNet
{
// Its network record is a name, a position and a flag; its sync record the
// position.
class Crate : public Lumora::NetworkedObject
{
    LUMORA_DECLARE_CLASS(Crate)
public:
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
    bool IsDestroyed() const override { return false; }

    Core::String name;
    float x = 0.0f;
    float y = 0.0f;
    bool open = false;

private:
    Core::SmartPointer<Lumora::NetObjectID> m_Identity;
    Core::String m_NetworkClassName;
    Lumora::NetworkFile* m_NetworkFile = nullptr;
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
