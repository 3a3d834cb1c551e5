#pragma once
// Reference-counted base of most engine classes.

#include <cstddef>
#include <cstdint>

#include "Core_Base.h"

namespace Core
{

class File;

class Object : public Base
{
public:
    // Both start unshared: a copy takes nothing of the source's count.
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);

    // The eight operations, in this order.
    LuaScript* GetScript() override;
    void PushToScript(lua_State* state) override; // metatable "Object"
    ~Object() override;
    virtual Object* Clone() const;            // a new default-constructed Object
    virtual void Save(File* file);            // empty
    virtual void Load(File* file);            // empty, reads what Save wrote
    virtual const char* GetClassName() const; // "Object"
    virtual std::size_t GetSize() const;      // sizeof(Object)

    // Create function of the class registry's "Object" entry.
    static Object* Create();

    // Counted references (Core::SmartPointer). Not atomic: counted references
    // are taken and released on the main thread.
    void AddReference() { ++m_ReferenceCount; }
    // Drops one reference; the last one deletes the object. Returns true when
    // the object was deleted.
    bool ReleaseReference();
    std::int32_t GetReferenceCount() const { return m_ReferenceCount; }

private:
    std::int32_t m_ReferenceCount;
};

} // namespace Core
