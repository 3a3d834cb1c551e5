/*
 * Construction leaves every pointer null and both sizes zero. Destruction frees only packet, which
 * must come from AllocateBlock; channel, packetMutex and session are not released here.
 */
#include "Network_Lum_Broadcast_Data.h"

#include "Network_Frame.h"

namespace Network
{

Lum_Broadcast_Data::Lum_Broadcast_Data()
    : channel(nullptr), packetMutex(nullptr), packet(nullptr), packetCapacity(0), intervalMs(0), session(nullptr)
{
}

Lum_Broadcast_Data::~Lum_Broadcast_Data()
{
    FreeBlock(packet);
}

} // namespace Network
