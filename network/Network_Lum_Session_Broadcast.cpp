// Session advertisements: the same frame sent again and again from channel 0
// to a broadcast address, by a thread of its own, until the session closes.

#include <sys/socket.h>

#include <cstring>

#include "Network_Frame.h"
#include "Network_Lum_Broadcast_Data.h"
#include "Network_Lum_Session.h"

namespace Network
{

NetAddress MakeBroadcastDestination(const NetAddress& hostAddress, int addressKind, std::uint16_t port)
{
    // The address is in network byte order: its bytes in memory are a.b.c.d.
    std::uint32_t address = hostAddress.GetIPv4();
    std::uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof(bytes));
    int kept = 0; // leading bytes of the host address that stay
    switch (addressKind)
    {
    case 1:
        kept = 3;
        break;
    case 2:
        kept = 2;
        break;
    case 3:
        kept = 1;
        break;
    default:
        kept = 0;
        break;
    }
    for (int i = kept; i < 4; ++i)
        bytes[i] = 255;
    std::memcpy(&address, bytes, sizeof(bytes));
    NetAddress destination;
    destination.SetIPv4(address);
    destination.SetPort(port);
    destination.RefreshText();
    return destination;
}

bool Lum_Session::StartBroadcast(int port, int addressKind, std::uint32_t intervalMs, std::uint32_t messageId,
                                 const void* payload, std::uint32_t size, int priority)
{
    if (m_BroadcastThread != nullptr || !m_Open.load() || (payload == nullptr && size != 0) ||
        std::uint64_t(size) + FrameHeaderSize > MaxFrameSize)
        return false;
    Lum_Channel* channel =
        OpenChannel(0, SocketDatagram, NetAddress(), 0, OptionBroadcast | OptionReuseAddress | OptionNonBlocking);
    if (channel == nullptr)
        return false;

    const std::uint32_t frameSize = size + FrameHeaderSize;
    std::uint8_t* packet = AllocateBlock(frameSize);
    WriteFrame(packet, messageId, payload, size);

    Lum_Broadcast_Data* data = LUMORA_NEW Lum_Broadcast_Data;
    data->channel = channel;
    data->packet = packet;
    data->packetCapacity = frameSize;
    data->intervalMs = intervalMs;
    data->session = this;
    // Locks of the session's manager are made and destroyed under the table
    // lock, which keeps its lists to one thread at a time.
    if (LockTable(true))
    {
        channel->remoteAddress = MakeBroadcastDestination(m_HostAddress, addressKind, std::uint16_t(port));
        data->packetMutex = m_ThreadManager->CreateMutex(PAL::MutexDefault);
        UnlockTable();
    }
    if (data->packetMutex == nullptr)
    {
        CloseChannel(0, false);
        delete data;
        return false;
    }
    m_BroadcastThreadEnded = false;
    m_BroadcastThread = m_ThreadManager->CreateThread(&BroadcastThreadMain, nullptr, data, priority, false);
    if (m_BroadcastThread == nullptr)
    {
        CloseChannel(0, false);
        if (LockTable(true))
        {
            m_ThreadManager->DestroyMutex(data->packetMutex);
            UnlockTable();
        }
        delete data;
        return false;
    }
    m_Broadcast = data;
    return true;
}

bool Lum_Session::UpdateBroadcast(const void* payload, std::uint32_t size)
{
    if (m_BroadcastThread == nullptr || m_Broadcast == nullptr || (payload == nullptr && size != 0) ||
        std::uint64_t(size) + FrameHeaderSize > MaxFrameSize)
        return false;
    Lum_Broadcast_Data* data = m_Broadcast;
    const std::uint32_t frameSize = size + FrameHeaderSize;
    m_ThreadManager->LockMutex(data->packetMutex);
    const std::uint32_t messageId = ReadFrameWord(data->packet);
    if (frameSize > data->packetCapacity)
    {
        FreeBlock(data->packet);
        data->packet = AllocateBlock(frameSize);
        data->packetCapacity = frameSize;
    }
    WriteFrame(data->packet, messageId, payload, size);
    m_ThreadManager->UnlockMutex(data->packetMutex);
    return true;
}

void Lum_Session::BroadcastThreadMain(PAL::Thread* thread)
{
    Lum_Broadcast_Data* data = static_cast<Lum_Broadcast_Data*>(thread->GetUserData());
    Lum_Session* session = data->session;
    PAL::ThreadManager* manager = session->m_ThreadManager;
    for (;;)
    {
        if (manager->LockMutex(data->packetMutex))
        {
            if (!thread->IsRunning())
            {
                manager->UnlockMutex(data->packetMutex);
                break;
            }
            // Channel 0 stays until the session's Close, which waits for this
            // thread first; the send's result does not matter, the next
            // interval tries again.
            if (data->channel->socket != -1 && data->packet != nullptr)
                data->channel->RawSendTo(data->packet, int(ReadFrameWord(data->packet + 4)),
                                         data->channel->remoteAddress, MSG_DONTWAIT);
            manager->UnlockMutex(data->packetMutex);
        }
        if (!PAL::Sleep(data->intervalMs, thread) || !thread->IsRunning())
            break;
    }
    if (session->LockTable(true))
    {
        manager->DestroyMutex(data->packetMutex);
        session->UnlockTable();
    }
    delete data;
    session->SignalThreadEnd(session->m_BroadcastThreadEnded);
}

} // namespace Network
