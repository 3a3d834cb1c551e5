#pragma once
// The GUI classes that stand outside the engine's object tree (the HUD, the
// rectangles) reach scripts the way engine objects do: a userdata holding the
// object's address, with the metatable the script registry keeps under the
// class's script name.

#include "Core_Base.h"

namespace GUI
{
struct ScriptPush : Core::Base
{
    using Core::Base::PushPointerToScript;
};
} // namespace GUI
