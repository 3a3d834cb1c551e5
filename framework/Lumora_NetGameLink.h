#pragma once
// What the network layer asks of its game, and nothing more: the level being
// played (its name, a switch to another by name, its layers) and the game's
// own keyboard and mouse. The game implements it and hands it to its layer
// (LumNet::SetGameLink); a layer without a link sends no level name, follows
// no level switch, places no copies and reads the program's local devices.
//
// Every call comes on the thread that runs the layer.

#include <cstdint>

#include "Core_String.h"

namespace Input
{
class Keyboard;
class Mouse;
} // namespace Input

namespace Lumora
{

class Layer;

class NetGameLink
{
public:
    virtual ~NetGameLink() = default;

    // The name the level factory knows the current level by; empty without
    // a level.
    virtual Core::String GetCurrentLevelName() const = 0;
    // Asks for a switch to that level at the next frame; a name the factory
    // does not know changes nothing. After the new level's start a client
    // asks the host for the world (LumNet::RequestWorld).
    virtual void GoToLevelByName(const Core::String& name) = 0;
    // The current level's layer of that index; null without a level and for
    // an index out of range.
    virtual Layer* GetCurrentLevelLayer(std::int32_t index) const = 0;
    // The game's own devices, polled by the game once per frame.
    virtual Input::Keyboard* GetKeyboard() const = 0;
    virtual Input::Mouse* GetMouse() const = 0;
};

} // namespace Lumora
