#include "Core_Object.h"

#include "Core_ClassRegistry.h"

namespace Core
{

namespace
{
// Constant, so the class name is right even before the registration runs.
const char s_ObjectClassName[] = "Object";
const ClassRegistration s_ObjectRegistration(s_ObjectClassName, &Object::Create);
}

Object::Object() : m_ReferenceCount(0) {}

Object::Object(const Object& other) : Base(other), m_ReferenceCount(0) {}

Object& Object::operator=(const Object& other)
{
    // The count belongs to this object's holders, not to the source's.
    Base::operator=(other);
    return *this;
}

Object::~Object() = default;

LuaScript* Object::GetScript()
{
    return nullptr;
}

void Object::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Object");
}

Object* Object::Clone() const
{
    return LUMORA_NEW Object;
}

void Object::Save(File*) {}

void Object::Load(File*) {}

const char* Object::GetClassName() const
{
    return s_ObjectClassName;
}

std::size_t Object::GetSize() const
{
    return sizeof(Object);
}

Object* Object::Create()
{
    return LUMORA_NEW Object;
}

bool Object::ReleaseReference()
{
    if (--m_ReferenceCount == 0)
    {
        delete this;
        return true;
    }
    return false;
}

} // namespace Core
