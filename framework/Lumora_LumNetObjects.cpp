// The network layer's networked objects: identities, prototypes, the host's
// announcements and snapshots, and the copies a client builds.

#include <algorithm>
#include <atomic>

#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetObjectID.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "Network_Lum_Session.h"

namespace Lumora
{

namespace
{
// Object numbers are never reused over the program's run: the first object
// networked gets 1.
std::atomic<std::int32_t> s_LastObjectNumber{0};

// The game object behind a networked object and the layer it is in, or null.
GameObject* PlacedObject(NetworkedObject* object)
{
    // dynamic_cast gives null for a networked object that is not a game object, and the layer
    // check rejects a game object that sits in no layer. Callers therefore get either an object
    // whose GetLayer is usable, or null.
    GameObject* gameObject = dynamic_cast<GameObject*>(object);
    return gameObject != nullptr && gameObject->GetLayer() != nullptr ? gameObject : nullptr;
}
} // namespace

// Refuses null, any call outside a session, an object already listed, and any call on a client.
// The message holds the layer index, the class name, then whatever the object's Save record
// writes. SendWorldTo repeats this entry layout for each object, and ReadNetObjectEntry reads it
// back.
bool LumNet::AddNetObject(NetworkedObject* object, std::int32_t layerIndex, LumPlayer* owner)
{
    if (object == nullptr || !IsInSession())
        return false;
    if (std::find(m_NetObjects.begin(), m_NetObjects.end(), object) != m_NetObjects.end())
        return false;
    // Only the host gives identities.
    if (!m_IsHost)
        return false;

    // With no owner given, the identity names the local player.
    const std::int32_t ownerId = owner ? owner->GetID() : m_LocalPlayer->GetID();
    // fetch_add returns the value before the increment, so adding 1 makes the first number 1 and
    // keeps numbers distinct across concurrent calls.
    object->SetNetworkID(LUMORA_NEW NetObjectID(ownerId, s_LastObjectNumber.fetch_add(1) + 1));

    NetworkFile file;
    file.WriteValue<std::int32_t>(layerIndex);
    Core::WriteString(file, object->GetNetworkClassName());
    object->RunNetworkRecord(NetworkedObject::Record::Save, &file);
    // The object is shared whatever the send answered: peers that missed it
    // get it with their next world snapshot.
    Send(NetMessageId::ObjectCreated, file.GetData(), file.GetSize(), nullptr, true);
    m_NetObjects.push_back(object);
    return true;
}

// The removal message names the object by owner id and object number. On a client it is still
// sent, but the list is left as it is and false is returned. RemoveNetObjectsControlledBy
// therefore queues no layer removal there.
bool LumNet::RemoveNetObject(NetworkedObject* object)
{
    if (object == nullptr || !IsInSession() || object->GetNetworkID() == nullptr)
        return false;
    const NetObjectID* identity = object->GetNetworkID();
    NetworkFile file;
    file.WriteValue<std::int32_t>(identity->GetOwner());
    file.WriteValue<std::int32_t>(identity->GetObjectNumber());
    Send(NetMessageId::ObjectRemoved, file.GetData(), file.GetSize(), nullptr, true);
    if (!m_IsHost)
        return false;
    m_NetObjects.erase(std::remove(m_NetObjects.begin(), m_NetObjects.end(), object), m_NetObjects.end());
    return true;
}

// Drops the object without announcing anything. It returns true in a session even when the pointer
// was not listed.
bool LumNet::ForgetNetObject(NetworkedObject* object)
{
    if (!IsInSession())
        return false;
    m_NetObjects.erase(std::remove(m_NetObjects.begin(), m_NetObjects.end(), object), m_NetObjects.end());
    return true;
}

// Appends with no duplicate check and no identity given. PlaceCopy uses this for copies built from
// the host's entries.
bool LumNet::RegisterNetObject(NetworkedObject* object)
{
    if (object == nullptr || !IsInSession())
        return false;
    m_NetObjects.push_back(object);
    return true;
}

// A linear search in which the first live object whose identity matches wins. Destroyed objects
// and objects without an identity are skipped.
Core::SmartPointer<NetworkedObject> LumNet::FindNetObject(std::int32_t owner, std::int32_t objectNumber) const
{
    for (const Core::SmartPointer<NetworkedObject>& object : m_NetObjects)
    {
        const NetObjectID* identity = object->GetNetworkID();
        if (!object->IsDestroyed() && identity != nullptr && identity->Names(owner, objectNumber))
            return object;
    }
    return nullptr;
}

void LumNet::RemoveNetObjectsControlledBy(LumPlayer* player)
{
    if (player == nullptr)
        return;
    // Matches are collected first because RemoveNetObject erases from m_NetObjects, which would
    // invalidate the loop below if done in place.
    ObjectList controlled;
    for (const Core::SmartPointer<NetworkedObject>& object : m_NetObjects)
    {
        const NetObjectID* identity = object->GetNetworkID();
        if (identity != nullptr && identity->GetOwner() == player->GetID())
            controlled.push_back(object);
    }
    // Each leaves its layer as the layer's own removal does it, through this
    // layer (which announces it on the host and refuses on a client).
    for (const Core::SmartPointer<NetworkedObject>& object : controlled)
    {
        GameObject* gameObject = PlacedObject(object.Get());
        if (gameObject == nullptr || gameObject->IsDestroyed())
            continue;
        if (RemoveNetObject(gameObject))
            gameObject->GetLayer()->QueueRemoveGameObject(gameObject);
    }
}

// Queues each placed game object for removal from its layer, then empties the list in one step
// without sending any removal messages.
void LumNet::RemoveAllNetObjects()
{
    for (const Core::SmartPointer<NetworkedObject>& object : m_NetObjects)
    {
        if (GameObject* gameObject = PlacedObject(object.Get()))
            gameObject->GetLayer()->QueueRemoveGameObject(gameObject);
    }
    m_NetObjects.clear();
}

// Runs on the host only and goes to one player's reliable connection. The count written first is
// that of placed objects, so a reader knows exactly how many entries follow.
void LumNet::SendWorldTo(LumPlayer* player)
{
    if (player == nullptr || m_Session == nullptr || !m_Hosting)
        return;
    // Only what still stands in a layer can be rebuilt: an object whose
    // level is gone, or that died, is left out.
    ObjectList placed;
    for (const Core::SmartPointer<NetworkedObject>& object : m_NetObjects)
    {
        if (!object->IsDestroyed() && PlacedObject(object.Get()) != nullptr)
            placed.push_back(object);
    }
    NetworkFile file;
    file.WriteValue<std::int32_t>(std::int32_t(placed.size()));
    for (const Core::SmartPointer<NetworkedObject>& object : placed)
    {
        // Cannot be null here: placed only holds objects that passed PlacedObject above.
        file.WriteValue<std::int32_t>(PlacedObject(object.Get())->GetLayer()->GetIndex());
        Core::WriteString(file, object->GetNetworkClassName());
        object->RunNetworkRecord(NetworkedObject::Record::Save, &file);
    }
    SendToRemotePlayer(NetMessageId::WorldSnapshot, file.GetData(), file.GetSize(), player, true);
}

// Both outputs are reset first, so any failure leaves them empty. EntryUnread means the stream can
// no longer be followed: a read error, an unknown class, a failed clone or a failed load.
// EntryNoLayer means the whole entry was consumed but the index is negative or names no current
// layer, so the reader can go on to the next entry.
LumNet::EntryResult LumNet::ReadNetObjectEntry(NetworkFile& file, Core::SmartPointer<GameObject>& object,
                                               Layer*& layer) const
{
    object.Reset();
    layer = nullptr;
    std::int32_t layerIndex = 0;
    Core::String className;
    file.ReadValue(layerIndex);
    Core::ReadString(file, className);
    if (file.HasError())
        return EntryUnread;
    const GameObject* prototype = dynamic_cast<const GameObject*>(FindBaseNetObject(className));
    if (prototype == nullptr)
        return EntryUnread;
    // The clone carries the prototype's type; the Load record then overwrites its fields from the
    // stream.
    Core::SmartPointer<GameObject> copy = dynamic_cast<GameObject*>(prototype->Clone());
    if (!copy)
        return EntryUnread;
    copy->RunNetworkRecord(NetworkedObject::Record::Load, &file);
    if (file.HasError())
        return EntryUnread;
    // The class name is copied from the prototype so the copy can be saved again under the same
    // name.
    copy->SetNetworkClassName(prototype->GetNetworkClassName());
    layer = m_GameLink != nullptr && layerIndex >= 0 ? m_GameLink->GetCurrentLevelLayer(layerIndex) : nullptr;
    if (layer == nullptr)
        return EntryNoLayer;
    object = copy;
    return EntryBuilt;
}

void LumNet::PlaceCopy(GameObject* object, Layer* layer)
{
    // Requires a non-null layer, such as EntryBuilt guarantees. The copy joins the list only if
    // RegisterNetObject's session check passes.
    layer->AddGameObjectUnchecked(object);
    RegisterNetObject(object);
}

bool LumNet::AddBaseNetObject(NetworkedObject* object, const Core::String& name)
{
    // Prototype names are unique: a second registration under an existing name is refused. The
    // name is stamped on the object so that its clones report it.
    if (object == nullptr || FindBaseNetObject(name) != nullptr)
        return false;
    object->SetNetworkClassName(name);
    m_BaseNetObjects.push_back(object);
    return true;
}

NetworkedObject* LumNet::FindBaseNetObject(const Core::String& name) const
{
    for (const Core::SmartPointer<NetworkedObject>& object : m_BaseNetObjects)
    {
        if (object->GetNetworkClassName() == name)
            return object.Get();
    }
    return nullptr;
}

void LumNet::ClearBaseNetObjects()
{
    m_BaseNetObjects.clear();
}

} // namespace Lumora
