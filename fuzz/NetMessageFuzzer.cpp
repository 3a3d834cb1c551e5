// The payload readers of the framework's network messages, as a hostile peer
// would feed them: the first byte picks the message id (modulo 19), the rest
// is its payload. Messages 7 and 13 build networked copies from a prototype
// into the layers of a stand-in game, as a client does; 14 and 15 reach
// network-fed devices. No socket is opened.
#include "FuzzSupport.h"

#include <vector>

#include "Core_SmartPointer.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"

namespace
{
namespace Id = Lumora::NetMessageId;
namespace Payload = Lumora::NetPayload;

// A networked object whose records are its identity, a name and a position.
class Crate : public Lumora::GameObject
{
public:
    Core::Object* Clone() const override { return LUMORA_NEW Crate(*this); }
    // Writes the owner and object number (0 for both when there is no network ID), then the label,
    // then the position through SyncSend. NetworkLoad reads them back in this same order.
    void NetworkSave(Lumora::NetworkFile* file) override
    {
        const Lumora::NetObjectID* identity = GetNetworkID();
        file->WriteValue<std::int32_t>(identity ? identity->GetOwner() : 0);
        file->WriteValue<std::int32_t>(identity ? identity->GetObjectNumber() : 0);
        Core::WriteString(*file, m_Label);
        SyncSend(file);
    }
    void NetworkLoad(Lumora::NetworkFile* file) override
    {
        std::int32_t owner = 0;
        std::int32_t number = 0;
        file->ReadValue(owner);
        file->ReadValue(number);
        Core::ReadString(*file, m_Label);
        // The ID is built from whatever two values were read from the payload.
        SetNetworkID(LUMORA_NEW Lumora::NetObjectID(owner, number));
        // The position comes after the label, in the order NetworkSave writes it.
        NetworkSyncReceive(file);
    }
    void NetworkSyncSend(Lumora::NetworkFile* file) override { SyncSend(file); }
    // Reads x and then y, the order in which SyncSend writes them.
    void NetworkSyncReceive(Lumora::NetworkFile* file) override
    {
        float x = 0.0f;
        float y = 0.0f;
        file->ReadValue(x);
        file->ReadValue(y);
        SetPosition(Math::Vector2D(x, y));
    }

private:
    void SyncSend(Lumora::NetworkFile* file)
    {
        file->WriteValue(GetPosition().x);
        file->WriteValue(GetPosition().y);
    }
    Core::String m_Label;
};

// A level of two layers.
class Game : public Lumora::NetGameLink
{
public:
    // The layers get the indices 0 and 1, which are the only indices GetCurrentLevelLayer accepts.
    Game()
    {
        for (int i = 0; i < 2; ++i)
        {
            m_Layers[i] = LUMORA_NEW Lumora::Layer;
            m_Layers[i]->SetIndex(i);
        }
    }
    Core::String GetCurrentLevelName() const override { return "level"; }
    void GoToLevelByName(const Core::String&) override {}
    Lumora::Layer* GetCurrentLevelLayer(std::int32_t index) const override
    {
        // Any other index, such as -1 or 2, gives null.
        return index >= 0 && index < 2 ? m_Layers[index].Get() : nullptr;
    }
    // The game has no input devices of its own. Messages 14 and 15 make network-fed devices
    // directly.
    Input::Keyboard* GetKeyboard() const override { return nullptr; }
    Input::Mouse* GetMouse() const override { return nullptr; }

private:
    Core::SmartPointer<Lumora::Layer> m_Layers[2];
};

// Builds what messages 7 and 13 describe; the copies go into their layers.
void ReadEntries(const std::uint8_t* payload, std::uint32_t size, bool snapshot)
{
    // The game, the LumNet and every layer are local, so whatever the entries built is released
    // when this function returns.
    Game game;
    Lumora::LumNet net;
    net.SetGameLink(&game);
    // Crate is the one prototype added here, under the name "Crate".
    net.AddBaseNetObject(LUMORA_NEW Crate, "Crate");
    Lumora::NetworkFile file(payload, size);
    // Message 7 holds one entry. A snapshot starts with its own entry count.
    std::uint32_t count = 1;
    if (snapshot)
    {
        file.ReadValue(count);
        // A count larger than the unread bytes is refused before any entry is read. With 10 bytes
        // left, a count of 1000 returns at once instead of looping.
        if (file.HasError() || count > file.GetSize() - file.GetBuffer().readPosition)
            return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::SmartPointer<Lumora::GameObject> object;
        Lumora::Layer* layer = nullptr;
        const Lumora::LumNet::EntryResult result = net.ReadNetObjectEntry(file, object, layer);
        // EntryUnread ends the loop. Any other result that is not EntryBuilt skips that entry and
        // goes on to the next.
        if (result == Lumora::LumNet::EntryUnread)
            break;
        // Only a built object is added, to the layer that ReadNetObjectEntry set.
        if (result == Lumora::LumNet::EntryBuilt)
            layer->AddGameObjectUnchecked(object);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    // An empty input has no id byte. The payload length must fit the 32-bit lengths the readers
    // take.
    if (size == 0 || size > 0xFFFFFFFFu)
        return 0;
    // For example, a first byte of 26 gives id 7.
    const std::uint32_t id = data[0] % 19;
    const std::uint8_t* payload = data + 1;
    const std::uint32_t length = std::uint32_t(size - 1);
    // A copy of exactly the payload, so that a read past it is seen.
    const std::vector<std::uint8_t> bytes(payload, payload + length);
    payload = bytes.data();

    switch (id)
    {
    case Id::Advertisement:
    {
        Lumora::LumBroadcast session;
        // Only a session that was read goes into the session list, where it is then aged by one
        // second.
        if (Payload::ReadAdvertisement(payload, length, session))
        {
            Lumora::LumNet net;
            net.UpdateSessionList(session);
            net.AgeSessions(1.0f);
        }
        break;
    }
    case Id::JoinRequest:
    {
        Core::String password;
        Core::SmartPointer<Lumora::LumPlayer> player = LUMORA_NEW Lumora::LumPlayer;
        // The result is not checked. Only the read itself runs.
        Payload::ReadJoinRequest(payload, length, password, *player);
        break;
    }
    case Id::PlayerAdded:
    case Id::PlayerRemoved:
    {
        Core::SmartPointer<Lumora::LumPlayer> player = LUMORA_NEW Lumora::LumPlayer;
        if (player->ReadFrom(payload, length))
        {
            // The record is sized by GetRecordSize and written back from the player that was read.
            std::vector<char> record(player->GetRecordSize());
            player->WriteTo(record.data());
        }
        break;
    }
    case Id::GroupCreated:
    {
        Payload::GroupCreated group;
        Payload::ReadGroupCreated(payload, length, group);
        break;
    }
    case Id::ObjectCreated:
    case Id::WorldSnapshot:
        ReadEntries(payload, length, id == Id::WorldSnapshot);
        break;
    case Id::Text:
    {
        Payload::Text text;
        Payload::ReadTextMessage(payload, length, text);
        break;
    }
    case Id::Data:
    {
        Payload::Data message;
        // The loop runs for message.size bytes. A size of zero or less reads none.
        if (Payload::ReadDataMessage(payload, length, message) && message.data != nullptr)
        {
            // The game reads every byte the message says it holds.
            volatile std::uint8_t sum = 0;
            for (std::int32_t i = 0; i < message.size; ++i)
                sum = std::uint8_t(sum + message.data[i]);
        }
        break;
    }
    case Id::LevelName:
    {
        Core::String name;
        std::uint32_t next = 0;
        // Reading starts at offset 0. next receives the offset where the text ended.
        Payload::ReadText(payload, length, 0, name, next);
        break;
    }
    case Id::KeyboardState:
    case Id::MouseState:
    {
        std::int32_t sender = 0;
        // The sender takes the payload's first 4 bytes. The state after it is reached only when
        // that read succeeds.
        if (!Payload::ReadLeadingInts(payload, length, &sender, 1))
            break;
        if (id == Id::KeyboardState)
            Input::CreateNetworkKeyboard()->SetState(payload + 4, length - 4);
        else
            Input::CreateNetworkMouse()->SetState(payload + 4, length - 4);
        break;
    }
    default:
    {
        // The fixed fields of the rest: ids, the join reply, the sync header.
        std::int32_t fields[3];
        // ObjectSync has three leading ints and the other ids have two, so fields is sized for the
        // larger count.
        Payload::ReadLeadingInts(payload, length, fields, id == Id::ObjectSync ? 3 : 2);
        break;
    }
    }
    return 0;
}
