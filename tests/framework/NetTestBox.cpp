/*
 * Implements the test box: construction and destruction move the live count. Each network hook
 * first records whether the box's own network file is the file passed in, then writes or reads
 * name, x and y for the full record, or x and y for the sync record, in matching order.
 */
#include "NetTestBox.h"

#include "Lumora_NetworkFile.h"

namespace NetTest
{

LUMORA_IMPLEMENT_CLASS(NetTest::Box, "NetTest::Box")

int Box::liveCount = 0;

Box::Box()
{
    ++liveCount;
}

Box::~Box()
{
    --liveCount;
}

void Box::NetworkSave(Lumora::NetworkFile* file)
{
    sawOwnFile = GetNetworkFile() == file;
    Core::WriteString(*file, name);
    file->WriteValue(x);
    file->WriteValue(y);
}

void Box::NetworkLoad(Lumora::NetworkFile* file)
{
    sawOwnFile = GetNetworkFile() == file;
    Core::ReadString(*file, name);
    file->ReadValue(x);
    file->ReadValue(y);
}

void Box::NetworkSyncSend(Lumora::NetworkFile* file)
{
    sawOwnFile = GetNetworkFile() == file;
    file->WriteValue(x);
    file->WriteValue(y);
}

void Box::NetworkSyncReceive(Lumora::NetworkFile* file)
{
    sawOwnFile = GetNetworkFile() == file;
    file->ReadValue(x);
    file->ReadValue(y);
}

} // namespace NetTest
