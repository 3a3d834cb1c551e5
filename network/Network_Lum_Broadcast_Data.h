#pragma once
// What the broadcast thread of an advertising session works from: the channel
// it sends on (channel 0, whose remote address is the destination), the frame
// it sends and how often.

#include <cstdint>

#include "Core_Object.h"

namespace PAL
{
struct Mutex;
}

namespace Network
{

class Lum_Channel;
class Lum_Session;

class Lum_Broadcast_Data : public Core::Object
{
public:
    Lum_Broadcast_Data();
    // Frees the packet.
    ~Lum_Broadcast_Data() override;
    Lum_Broadcast_Data(const Lum_Broadcast_Data&) = delete;
    Lum_Broadcast_Data& operator=(const Lum_Broadcast_Data&) = delete;

    Lum_Channel* channel;
    PAL::Mutex* packetMutex;
    // One whole frame: message id, total length, payload.
    std::uint8_t* packet;
    // The bytes the packet block holds (the frame may be shorter).
    std::uint32_t packetCapacity;
    std::uint32_t intervalMs;
    // The session, whose thread manager and locks the thread uses.
    Lum_Session* session;
};

} // namespace Network
