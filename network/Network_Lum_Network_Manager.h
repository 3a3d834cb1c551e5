#pragma once
// The socket engine's root: it records the start of the socket layer and owns
// the sessions that the network layer opens.

#include "Core_Object.h"

namespace Network
{

class Lum_Network_Manager : public Core::Object
{
public:
    Lum_Network_Manager();
    ~Lum_Network_Manager() override;
    Lum_Network_Manager(const Lum_Network_Manager&) = delete;
    Lum_Network_Manager& operator=(const Lum_Network_Manager&) = delete;

    // POSIX sockets need no library start: this only records the start.
    // False when already started.
    bool Startup();
    bool IsStarted() const { return m_Started; }

private:
    bool m_Started;
};

} // namespace Network
