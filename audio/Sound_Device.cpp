#include "Sound_Device.h"

#include <atomic>
#include <cstring>

namespace Sound
{

namespace
{
const DeviceFunctions s_SystemFunctions = {&alcGetString, &alcOpenDevice, &alcCreateContext};

// Read from the engine's constructor and Initialize, written by tests
// between engines; the pointer switch keeps a reader from seeing half a set.
DeviceFunctions s_InstalledFunctions = s_SystemFunctions;
std::atomic<const DeviceFunctions*> s_Functions{&s_SystemFunctions};
} // namespace

const DeviceFunctions& GetDeviceFunctions()
{
    return *s_Functions.load();
}

void SetDeviceFunctions(const DeviceFunctions& functions)
{
    s_Functions.store(&s_SystemFunctions);
    s_InstalledFunctions.getString = functions.getString ? functions.getString : s_SystemFunctions.getString;
    s_InstalledFunctions.openDevice = functions.openDevice ? functions.openDevice : s_SystemFunctions.openDevice;
    s_InstalledFunctions.createContext =
        functions.createContext ? functions.createContext : s_SystemFunctions.createContext;
    s_Functions.store(&s_InstalledFunctions);
}

void ResetDeviceFunctions()
{
    s_Functions.store(&s_SystemFunctions);
}

void AppendDeviceNames(const ALCchar* list, Core::StringVector& names)
{
    if (!list)
        return;
    while (*list)
    {
        const std::size_t length = std::strlen(list);
        names.push_back(Core::String(list, length));
        list += length + 1;
    }
}

} // namespace Sound
