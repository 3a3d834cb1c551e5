#pragma once
// The pointers that the level content units keep to the objects they create.
// Each is a ContentPointer: a plain, non-owning pointer that also enters one
// list at construction, so the level factory's Reset can null all of them
// at once, whichever unit defines them.

#include <cstddef>

namespace Duskvale
{

class ContentPointerBase
{
public:
    ContentPointerBase(const ContentPointerBase&) = delete;
    ContentPointerBase& operator=(const ContentPointerBase&) = delete;

    // Nulls every content pointer that exists now.
    static void ResetAll();
    // How many content pointers exist now, and how many hold an object.
    static std::size_t CountAll();
    static std::size_t CountHeld();

protected:
    ContentPointerBase();
    ~ContentPointerBase();
    virtual void Clear() = 0;
    virtual bool Held() const = 0;

private:
    ContentPointerBase* m_Next;
    ContentPointerBase* m_Previous;
};

template <class T>
class ContentPointer final : public ContentPointerBase
{
public:
    ContentPointer() = default;
    ContentPointer& operator=(T* object)
    {
        m_Object = object;
        return *this;
    }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    operator T*() const { return m_Object; }

private:
    void Clear() override { m_Object = nullptr; }
    bool Held() const override { return m_Object != nullptr; }
    T* m_Object = nullptr;
};

} // namespace Duskvale
