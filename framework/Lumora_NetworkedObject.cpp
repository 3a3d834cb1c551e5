#include "Lumora_NetworkedObject.h"

namespace Lumora
{

void NetworkedObject::RunNetworkRecord(Record record, NetworkFile* file)
{
    SetNetworkFile(file);
    switch (record)
    {
    case Record::Save:
        NetworkSave(file);
        break;
    case Record::Load:
        NetworkLoad(file);
        break;
    case Record::SyncSend:
        NetworkSyncSend(file);
        break;
    case Record::SyncReceive:
        NetworkSyncReceive(file);
        break;
    }
    SetNetworkFile(nullptr);
}

} // namespace Lumora
