#pragma once
// The functions a game class's registration record names. The record itself
// is made in the game's registration unit (Duskvale_Registrations.cpp), in
// the game's order; the class declares it with LUMORA_DECLARE_CLASS and its
// source file defines these with DUSKVALE_CLASS_FUNCTIONS(ClassType):
// Create (the default constructor through the engine's allocation),
// GetClassName (the name the record registered) and GetSize.

#include <cstddef>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"

#define DUSKVALE_CLASS_FUNCTIONS(ClassType)                                                     \
    ::Core::Object* ClassType::Create() { return LUMORA_NEW ClassType; }                        \
    const char* ClassType::GetClassName() const { return s_ClassRegistration.GetClassName(); } \
    std::size_t ClassType::GetSize() const { return sizeof(ClassType); }
