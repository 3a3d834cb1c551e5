#pragma once
// Intrusive counted pointer over Core::Object and its subclasses.

#include <cstddef>

namespace Core
{

template <class T>
class SmartPointer
{
public:
    SmartPointer() noexcept : m_Pointer(nullptr) {}
    SmartPointer(std::nullptr_t) noexcept : m_Pointer(nullptr) {}
    SmartPointer(T* pointer) : m_Pointer(pointer) { Acquire(m_Pointer); }
    SmartPointer(const SmartPointer& other) : m_Pointer(other.m_Pointer) { Acquire(m_Pointer); }
    template <class U>
    SmartPointer(const SmartPointer<U>& other) : m_Pointer(other.Get())
    {
        Acquire(m_Pointer);
    }
    ~SmartPointer() { Release(m_Pointer); }

    // The new pointee is acquired before the old one is released, so that
    // assigning an object reachable only through the old pointee is safe.
    SmartPointer& operator=(T* pointer)
    {
        if (pointer == m_Pointer)
            return *this;
        Acquire(pointer);
        T* old = m_Pointer;
        m_Pointer = pointer;
        Release(old);
        return *this;
    }
    SmartPointer& operator=(const SmartPointer& other) { return *this = other.m_Pointer; }
    template <class U>
    SmartPointer& operator=(const SmartPointer<U>& other)
    {
        return *this = other.Get();
    }

    void Reset() { *this = static_cast<T*>(nullptr); }

    T* Get() const noexcept { return m_Pointer; }
    T* operator->() const noexcept { return m_Pointer; }
    T& operator*() const noexcept { return *m_Pointer; }
    operator T*() const noexcept { return m_Pointer; }

private:
    static void Acquire(T* pointer)
    {
        if (pointer)
            pointer->AddReference();
    }
    static void Release(T* pointer)
    {
        if (pointer)
            pointer->ReleaseReference();
    }

    T* m_Pointer;
};

} // namespace Core
