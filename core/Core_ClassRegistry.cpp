#include "Core_ClassRegistry.h"

#include "Core_Object.h"

namespace Core
{

ClassRegistration::ClassRegistration(const char* className, CreateFunction create)
    : m_ClassName(className), m_Create(create)
{
    if (className)
        GetClassRegistry().emplace(className, *this);
}

ClassRegistry& GetClassRegistry()
{
    static ClassRegistry registry;
    return registry;
}

Object* CreateObject(const char* className)
{
    if (!className)
        return nullptr;
    // A plain look-up: a name read from a stream never enters the registry.
    const ClassRegistry& registry = GetClassRegistry();
    ClassRegistry::const_iterator found = registry.find(className);
    if (found == registry.end() || !found->second.GetCreateFunction())
        return nullptr;
    return found->second.GetCreateFunction()();
}

} // namespace Core
