#pragma once
// The component holder of a networked game object. It starts empty and
// nothing in the engine fills it yet; a game object makes one when it becomes
// a network component (GameObject::CreateComponentManager).

#include <vector>

#include "Core_Memory.h"
#include "Core_Object.h"

namespace Lumora
{

class LumComponentManager : public Core::Object
{
public:
    typedef std::vector<Core::Object*, Core::PoolAllocator<Core::Object*>> ComponentList;

    LumComponentManager();
    ~LumComponentManager() override;

    const ComponentList& GetComponents() const { return m_Components; }

private:
    ComponentList m_Components;
};

} // namespace Lumora
