#pragma once
// The byte stream of one network payload: built empty to write a message, or
// over a copy of a received payload to read one. Objects travel whole where
// they occur (a present byte, the class name, the object's network record):
// unlike the object graph of Core::File there are no ids and no
// back-references.

#include <cstdint>

#include "Core_MemoryFile.h"

namespace Lumora
{

class NetworkedObject;

class NetworkFile : public Core::MemoryFile
{
public:
    // Empty, or holding a copy of `size` bytes, read position 0.
    explicit NetworkFile(const void* data = nullptr, std::uint32_t size = 0);
    ~NetworkFile() override;

    // Null: the byte 0. Otherwise the byte 1, the object's class name as a
    // string, then its network record (NetworkSave).
    virtual void WriteNetworkObject(NetworkedObject* object);

    // Reads what WriteNetworkObject wrote: null for the byte 0; otherwise a new
    // object of the named class that has read its network record
    // (NetworkLoad). The result carries no counted reference.
    //
    // The payload comes from a peer, so it is checked: a class that is not
    // registered, a class that is not a networked object, and a record the
    // payload cuts short all give null (an object made for it is released)
    // and leave the stream's error state set.
    Core::Object* ReadObject() override;
    // The same, typed.
    NetworkedObject* ReadNetworkObject();
};

} // namespace Lumora
