#pragma once
// The socket engine's root: it records the start of the socket layer and owns
// the sessions that the network layer opens.

#include <cstdint>
#include <list>

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_Lum_Event.h"

namespace Network
{

class Lum_Session;

class Lum_Network_Manager : public Core::Object
{
public:
    typedef std::list<Lum_Session*, Core::PoolAllocator<Lum_Session*>> SessionList;

    Lum_Network_Manager();
    // Closes and destroys every session.
    ~Lum_Network_Manager() override;
    Lum_Network_Manager(const Lum_Network_Manager&) = delete;
    Lum_Network_Manager& operator=(const Lum_Network_Manager&) = delete;

    // POSIX sockets need no library start: this only records the start.
    // False when already started.
    bool Startup();
    bool IsStarted() const { return m_Started; }

    // A new open session (Lum_Session::Open with these arguments), kept in
    // the session list; null when it cannot open.
    Lum_Session* OpenSession(const Core::String& name, const Core::String& password, bool passwordProtected,
                             Lum_Event_Callback callback, int networkPriority, bool createWorker,
                             int maxEventThreads, std::uint32_t workerSleepMs, std::uint32_t networkIntervalMs);
    // Closes and destroys a session of the list. False for null, a session
    // not in the list, or one that was not open (it then stays listed).
    bool CloseSession(Lum_Session* session);
    void CloseAllSessions();
    const SessionList& GetSessions() const { return m_Sessions; }

private:
    SessionList m_Sessions;
    bool m_Started;
};

} // namespace Network
