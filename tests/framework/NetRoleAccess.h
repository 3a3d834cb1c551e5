#pragma once
// Sets the network layer's role state directly, as sessions will once they
// drive it. The layer names this struct as its friend.

#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"

namespace Lumora
{
struct LumNetRoleAccess
{
    static void Set(LumNet& net, bool isHost, bool hosting, bool connected, LumPlayer* localPlayer)
    {
        net.m_IsHost = isHost ? 1 : 0;
        net.m_Hosting = hosting ? 1 : 0;
        net.m_Connected = connected ? 1 : 0;
        net.m_LocalPlayer = localPlayer;
    }
};
} // namespace Lumora
