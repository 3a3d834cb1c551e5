#pragma once
// How the sound engine reaches output devices: the device-name queries, the
// device opener and the context maker. The system's ALC functions serve
// unless others were installed; tests install their own to enumerate chosen
// names and to open loopback devices they can render from. Install them
// before the engine is constructed (it enumerates then) and restore them
// after it is gone.

#include <AL/alc.h>

#include "Core_String.h"

namespace Sound
{

struct DeviceFunctions
{
    // alcGetString's form: with no device, ALC_DEVICE_SPECIFIER gives the
    // names (each NUL-terminated, an empty name last) and
    // ALC_DEFAULT_DEVICE_SPECIFIER the default device's name.
    const ALCchar* (*getString)(ALCdevice* device, ALCenum parameter);
    // alcOpenDevice's form: null opens the implementation's default device.
    ALCdevice* (*openDevice)(const ALCchar* name);
    // alcCreateContext's form.
    ALCcontext* (*createContext)(ALCdevice* device, const ALCint* attributes);
};

// The functions in use.
const DeviceFunctions& GetDeviceFunctions();
// Installs others; a missing entry keeps the system's function.
void SetDeviceFunctions(const DeviceFunctions& functions);
// Back to the system's functions.
void ResetDeviceFunctions();

// Appends each name of an ALC name list (NUL-terminated names ended by an
// empty one). A null list holds no names.
void AppendDeviceNames(const ALCchar* list, Core::StringVector& names);

} // namespace Sound
