#pragma once
// OpenAL keeps one error state per context, and both the main thread and the
// refill thread call OpenAL on the engine's one current context. Each "discard
// the pending error, call, read the error" sequence therefore runs under one
// lock of the engine (an ALSection), so that neither thread reads or clears
// the other's error, and no call of one thread raises an error inside the
// other's sequence. Where the list lock is held too, it is taken first.
//
// Sections never nest: a section is closed before anything that opens one is
// called.

namespace PAL
{
class ThreadManager;
struct Mutex;
} // namespace PAL

namespace Sound
{

class ALLock
{
public:
    ALLock() = default;
    ALLock(const ALLock&) = delete;
    ALLock& operator=(const ALLock&) = delete;

    // The mutex to take from now on; null (no second thread) takes none.
    void Attach(PAL::ThreadManager* manager, PAL::Mutex* mutex);
    void Detach() { Attach(nullptr, nullptr); }
    PAL::Mutex* GetMutex() const { return m_Mutex; }

    bool Lock();
    void Unlock();

private:
    PAL::ThreadManager* m_Manager = nullptr;
    PAL::Mutex* m_Mutex = nullptr;
};

// One sequence of OpenAL calls: holds the lock for its life and discards any
// pending error on entry. A null lock guards nothing (records without an
// engine).
class ALSection
{
public:
    explicit ALSection(ALLock* lock);
    ~ALSection();
    ALSection(const ALSection&) = delete;
    ALSection& operator=(const ALSection&) = delete;

    // True when the calls since entry (or since the previous check) raised no
    // OpenAL error; reading clears the error.
    bool Succeeded();

private:
    ALLock* m_Lock;
    bool m_Locked;
};

} // namespace Sound
