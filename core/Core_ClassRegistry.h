#pragma once
// The class registry: class name -> create function, filled by static
// registration records at start-up and used to recreate objects by name.
//
// A registered engine class:
//
//     // Lumora_Sprite.h
//     class Sprite : public Lumora::GameObject
//     {
//         LUMORA_DECLARE_CLASS(Sprite)
//     public:
//         ...
//     };
//
//     // Lumora_Sprite.cpp
//     LUMORA_IMPLEMENT_CLASS(Lumora::Sprite, "Lumora::Sprite")
//
// gives the class `Create`, `GetClassName` (the registered name) and `GetSize`
// (sizeof the class), and registers it before the program body runs. The class
// needs a default constructor. A class that must not be registered overrides
// GetClassName and GetSize by hand.

#include <cstddef>
#include <cstring>
#include <map>

#include "Core_Memory.h"

namespace Core
{

class Object;

typedef Object* (*CreateFunction)();

// One static record per registered class; constructing it enters the class
// into the registry. An existing entry of the same name stays in place.
class ClassRegistration
{
public:
    ClassRegistration(const char* className, CreateFunction create);

    const char* GetClassName() const { return m_ClassName; }
    CreateFunction GetCreateFunction() const { return m_Create; }

private:
    const char* m_ClassName;
    CreateFunction m_Create;
};

// Orders names by their bytes, as strcmp does.
struct ClassNameLess
{
    bool operator()(const char* left, const char* right) const { return std::strcmp(left, right) < 0; }
};

typedef std::map<const char*, ClassRegistration, ClassNameLess,
                 PoolAllocator<std::pair<const char* const, ClassRegistration>>>
    ClassRegistry;

// The registry, created on first use.
ClassRegistry& GetClassRegistry();

// A new object of the class registered under `className` (count 0), or null
// when no class is registered under that name (or the name is null). A miss
// leaves the registry unchanged.
Object* CreateObject(const char* className);

} // namespace Core

#define LUMORA_DECLARE_CLASS(ClassType)                \
public:                                                \
    static ::Core::Object* Create();                   \
    const char* GetClassName() const override;         \
    std::size_t GetSize() const override;              \
    static const ::Core::ClassRegistration s_ClassRegistration;

#define LUMORA_IMPLEMENT_CLASS(ClassType, className)                                             \
    const ::Core::ClassRegistration ClassType::s_ClassRegistration(className, &ClassType::Create); \
    ::Core::Object* ClassType::Create() { return LUMORA_NEW ClassType; }                          \
    const char* ClassType::GetClassName() const { return s_ClassRegistration.GetClassName(); }    \
    std::size_t ClassType::GetSize() const { return sizeof(ClassType); }
