/*
 * Guards the engine's OpenAL mutex. ALLock takes and releases it through the thread manager only
 * while both the manager and the mutex are attached. ALSection holds it for one scope and discards
 * pending errors on entry.
 */
#include "Sound_ALLock.h"

#include <AL/al.h>

#include "PAL_ThreadManager.h"

namespace Sound
{

void ALLock::Attach(PAL::ThreadManager* manager, PAL::Mutex* mutex)
{
    m_Manager = mutex ? manager : nullptr;
    m_Mutex = manager ? mutex : nullptr;
}

bool ALLock::Lock()
{
    return m_Manager && m_Manager->LockMutex(m_Mutex);
}

void ALLock::Unlock()
{
    if (m_Manager)
        m_Manager->UnlockMutex(m_Mutex);
}

ALSection::ALSection(ALLock* lock) : m_Lock(lock), m_Locked(lock && lock->Lock())
{
    alGetError();
}

ALSection::~ALSection()
{
    if (m_Locked)
        m_Lock->Unlock();
}

bool ALSection::Succeeded()
{
    return alGetError() == AL_NO_ERROR;
}

} // namespace Sound
