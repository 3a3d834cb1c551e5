/*
 * Gives the session record zeroed defaults and exposes it to scripts as "LumBroadcast".
 */
#include "Lumora_LumBroadcast.h"

namespace Lumora
{

LumBroadcast::LumBroadcast() : m_MaxPlayers(0), m_CurrentPlayers(0), m_Age(0.0f), m_PasswordProtected(0) {}

void LumBroadcast::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LumBroadcast");
}

} // namespace Lumora
