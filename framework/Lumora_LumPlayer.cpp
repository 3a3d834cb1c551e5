#include "Lumora_LumPlayer.h"

namespace Lumora
{

LumPlayer::LumPlayer() : m_ID(0), m_IsLocal(0), m_IsHost(0), m_WorldSynced(0), m_PingTime(0.0) {}

LumPlayer::LumPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::NetAddress& address)
    : m_Name(name), m_ID(0), m_IsLocal(isLocal ? 1 : 0), m_IsHost(isHost ? 1 : 0), m_Address(address),
      m_WorldSynced(0), m_PingTime(0.0)
{
}

LumPlayer::~LumPlayer() = default;

void LumPlayer::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LumPlayer");
}

Input::Keyboard* LumPlayer::GetKeyboard() const
{
    if (IsLocal() && IsHost())
        return Input::GetKeyboard();
    return m_Keyboard.Get();
}

Input::Mouse* LumPlayer::GetMouse() const
{
    if (IsLocal() && IsHost())
        return Input::GetMouse();
    return m_Mouse.Get();
}

void LumPlayer::SetDevices(Input::Keyboard* keyboard, Input::Mouse* mouse)
{
    m_Keyboard = keyboard;
    m_Mouse = mouse;
}

} // namespace Lumora
