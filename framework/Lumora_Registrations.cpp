#include "Lumora_Registrations.h"

#include "Core_ClassRegistry.h"
#include "Lumora_PolylinePath.h"

namespace Lumora
{

// Each new registered framework class adds its record here.
const Core::ClassRegistration* const g_FrameworkClassRegistrations[] = {
    &PolylinePath::s_ClassRegistration,
};

std::size_t KeepFrameworkClassesLinked()
{
    return sizeof(g_FrameworkClassRegistrations) / sizeof(g_FrameworkClassRegistrations[0]);
}

} // namespace Lumora
