#pragma once
// The events the network layer reports to its game, one class per shape of
// event. Each is plain data, made with a reference held for the call to the
// game's callback and released after it: a game that keeps one takes its own
// reference.
//
// Kinds: 0 session hosted, 1 session joined, 8 session left (NetSessionMessage);
// 2 join request, 4 player joined, 5 player left (NetPlayerMessage);
// 6 text (NetTextMessage); 3 join reply, 7 data (NetDataMessage).

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Network_NetAddress.h"

namespace Lumora
{

class LumPlayer;

class NetMessage : public Core::Object
{
public:
    enum Kind
    {
        SessionHosted = 0,
        SessionJoined = 1,
        JoinRequest = 2,
        JoinReply = 3,
        PlayerJoined = 4,
        PlayerLeft = 5,
        TextMessage = 6,
        DataMessage = 7,
        SessionLeft = 8,
    };

    explicit NetMessage(std::int32_t kind) : m_Kind(kind) {}
    ~NetMessage() override;

    std::int32_t GetKind() const { return m_Kind; }

private:
    std::int32_t m_Kind;
};

class NetSessionMessage : public NetMessage
{
public:
    NetSessionMessage(std::int32_t kind, const Network::NetAddress& address) : NetMessage(kind), m_Address(address) {}
    ~NetSessionMessage() override;

    const Network::NetAddress& GetAddress() const { return m_Address; }

private:
    Network::NetAddress m_Address;
};

class NetPlayerMessage : public NetMessage
{
public:
    NetPlayerMessage(std::int32_t kind, LumPlayer* player) : NetMessage(kind), m_Player(player) {}
    ~NetPlayerMessage() override;

    LumPlayer* GetPlayer() const { return m_Player; }

private:
    LumPlayer* m_Player;
};

class NetTextMessage : public NetMessage
{
public:
    NetTextMessage(std::int32_t kind, const Core::String& text, LumPlayer* sender)
        : NetMessage(kind), m_Text(text), m_Sender(sender)
    {
    }
    ~NetTextMessage() override;

    const Core::String& GetText() const { return m_Text; }
    LumPlayer* GetSender() const { return m_Sender; }

private:
    Core::String m_Text;
    LumPlayer* m_Sender;
};

// The data points into the received payload, which the socket engine frees
// as soon as the callback returns: it is valid only during the callback, and
// a game that keeps it copies the bytes. For a join reply (kind 3) the size
// is 0 and the data holds the reply's value in its first 4 bytes.
class NetDataMessage : public NetMessage
{
public:
    NetDataMessage(std::int32_t kind, std::int32_t dataType, std::int32_t size, const void* data, LumPlayer* sender)
        : NetMessage(kind), m_DataType(dataType), m_Size(size), m_Data(data), m_Sender(sender)
    {
    }
    ~NetDataMessage() override;

    std::int32_t GetDataType() const { return m_DataType; }
    std::int32_t GetDataSize() const { return m_Size; }
    const void* GetData() const { return m_Data; }
    LumPlayer* GetSender() const { return m_Sender; }

private:
    std::int32_t m_DataType;
    std::int32_t m_Size;
    const void* m_Data;
    LumPlayer* m_Sender;
};

} // namespace Lumora
