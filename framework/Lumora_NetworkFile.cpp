#include "Lumora_NetworkFile.h"

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lumora_NetworkedObject.h"

namespace Lumora
{

NetworkFile::NetworkFile(const void* data, std::uint32_t size) : Core::MemoryFile(data, size) {}

NetworkFile::~NetworkFile() = default;

void NetworkFile::WriteNetworkObject(NetworkedObject* object)
{
    if (object == nullptr)
    {
        WriteValue<std::uint8_t>(0);
        return;
    }
    WriteValue<std::uint8_t>(1);
    Core::WriteString(*this, object->GetClassName());
    object->RunNetworkRecord(NetworkedObject::Record::Save, this);
}

Core::Object* NetworkFile::ReadObject()
{
    return ReadNetworkObject();
}

NetworkedObject* NetworkFile::ReadNetworkObject()
{
    std::uint8_t present = 0;
    ReadValue(present);
    if (HasError() || present == 0)
        return nullptr;

    Core::String className;
    Core::ReadString(*this, className);
    if (HasError())
        return nullptr;
    Core::Object* created = Core::CreateObject(className.c_str());
    NetworkedObject* object = dynamic_cast<NetworkedObject*>(created);
    if (object == nullptr)
    {
        // A record that cannot be read cannot be skipped either: nothing after
        // it would read in step.
        Core::SmartPointer<Core::Object> discard(created);
        SetError();
        return nullptr;
    }
    object->RunNetworkRecord(NetworkedObject::Record::Load, this);
    if (HasError())
    {
        // Half a record makes no object a caller should place.
        Core::SmartPointer<Core::Object> discard(created);
        return nullptr;
    }
    return object;
}

} // namespace Lumora
