#include "Network_Lum_Network_Manager.h"

namespace Network
{

Lum_Network_Manager::Lum_Network_Manager() : m_Started(false) {}

Lum_Network_Manager::~Lum_Network_Manager() = default;

bool Lum_Network_Manager::Startup()
{
    if (m_Started)
        return false;
    m_Started = true;
    return true;
}

} // namespace Network
