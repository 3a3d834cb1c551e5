/*
 * Owns the sessions the program opens. OpenSession builds a session and lists it only once its
 * Open succeeds. CloseSession and CloseAllSessions close and delete listed sessions, and the
 * destructor closes all that remain.
 */
#include "Network_Lum_Network_Manager.h"

#include <algorithm>

#include "Network_Lum_Session.h"

namespace Network
{

Lum_Network_Manager::Lum_Network_Manager() : m_Started(false) {}

Lum_Network_Manager::~Lum_Network_Manager()
{
    CloseAllSessions();
}

bool Lum_Network_Manager::Startup()
{
    // A second call returns false and leaves the manager started.
    if (m_Started)
        return false;
    m_Started = true;
    return true;
}

Lum_Session* Lum_Network_Manager::OpenSession(const Core::String& name, const Core::String& password,
                                              bool passwordProtected, Lum_Event_Callback callback,
                                              int networkPriority, bool createWorker, int maxEventThreads,
                                              std::uint32_t workerSleepMs, std::uint32_t networkIntervalMs)
{
    Lum_Session* session = LUMORA_NEW Lum_Session;
    if (!session->Open(name, password, passwordProtected, callback, networkPriority, createWorker, maxEventThreads,
                       workerSleepMs, networkIntervalMs))
    {
        // A session that fails to open is deleted here and is never listed.
        delete session;
        return nullptr;
    }
    m_Sessions.push_back(session);
    return session;
}

bool Lum_Network_Manager::CloseSession(Lum_Session* session)
{
    // The search runs before the null check; null is never listed, so it is rejected either way.
    SessionList::iterator found = std::find(m_Sessions.begin(), m_Sessions.end(), session);
    if (session == nullptr || found == m_Sessions.end() || !session->Close())
        return false;
    m_Sessions.erase(found);
    delete session;
    return true;
}

void Lum_Network_Manager::CloseAllSessions()
{
    // Taken out of the list first: a callback run while a session closes
    // may ask the manager again.
    while (!m_Sessions.empty())
    {
        Lum_Session* session = m_Sessions.front();
        // Popped before Close, so a re-entrant CloseSession on this session finds nothing and
        // returns false, and the session is deleted only here.
        m_Sessions.pop_front();
        session->Close();
        delete session;
    }
}

} // namespace Network
