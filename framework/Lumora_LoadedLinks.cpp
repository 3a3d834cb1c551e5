#include "Lumora_LoadedLinks.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Core_Memory.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"

namespace Lumora
{

namespace
{
typedef std::vector<GameObject*, Core::PoolAllocator<GameObject*>> ObjectList;
typedef std::vector<Layer*, Core::PoolAllocator<Layer*>> LayerList;
typedef std::unordered_set<const GameObject*, std::hash<const GameObject*>, std::equal_to<const GameObject*>,
                           Core::PoolAllocator<const GameObject*>>
    ObjectSet;

// What the open scopes loaded; emptied (to no capacity) by each check, so
// nothing is held between loads. Loads run on the main thread only.
int s_Depth = 0;
ObjectList s_Objects;
LayerList s_Layers;

template <class List, class Predicate>
void EraseIf(List& list, Predicate predicate)
{
    list.erase(std::remove_if(list.begin(), list.end(), predicate), list.end());
}
} // namespace

LoadedLinks::Scope::Scope(GameObject* object)
{
    ++s_Depth;
    s_Objects.push_back(object);
}

LoadedLinks::Scope::Scope(Layer* layer)
{
    ++s_Depth;
    s_Layers.push_back(layer);
}

LoadedLinks::Scope::~Scope()
{
    if (--s_Depth == 0)
        Check();
}

bool LoadedLinks::IsLoading()
{
    return s_Depth > 0;
}

void LoadedLinks::Check()
{
    ObjectList objects;
    objects.swap(s_Objects);
    LayerList layers;
    layers.swap(s_Layers);

    // Carriers: each must list the object, and no chain may lead back to
    // where it started. Chains of objects loaded before hold no loop, so a
    // loop always passes through an object of this load, which finds itself.
    for (GameObject* object : objects)
    {
        GameObject* carrier = object->m_MountParent;
        if (!carrier)
            continue;
        const GameObjectList& carried = carrier->m_MountedObjects;
        bool keep = carrier != object && std::find(carried.begin(), carried.end(), object) != carried.end();
        ObjectSet seen;
        for (const GameObject* up = carrier; keep && up; up = up->m_MountParent)
        {
            if (up == object)
                keep = false;
            else if (!seen.insert(up).second)
                break;
        }
        if (!keep)
            object->m_MountParent = nullptr;
    }
    // Carried objects: each must name its carrier back.
    for (GameObject* object : objects)
        EraseIf(object->m_MountedObjects,
                [object](const GameObject* mounted) { return mounted == object || mounted->m_MountParent != object; });

    // Layers of objects: each must hold the object.
    ObjectSet held;
    for (Layer* layer : layers)
    {
        const auto note = [&](const GameObject* object) {
            if (object->m_Layer == layer)
                held.insert(object);
        };
        for (const Layer::LiveObjectMap::value_type& entry : layer->m_LiveObjects)
            note(entry.second.Get());
        for (const Layer::ObjectReference& object : layer->m_PendingAdditions)
            note(object.Get());
        for (const Layer::ObjectReference& object : layer->m_PendingRemovals)
            note(object.Get());
        for (const Layer::NameIndex::value_type& entry : layer->m_NameIndex)
            for (const Layer::ObjectReference& object : entry.second)
                note(object.Get());
    }
    for (GameObject* object : objects)
    {
        if (object->m_Layer && held.find(object) == held.end())
            object->m_Layer = nullptr;
    }

    // Objects of layers: none that belongs to another layer, live ones under
    // their own ids; then the live nodes hang under the layer's node.
    for (Layer* layer : layers)
    {
        const auto foreign = [layer](const Layer::ObjectReference& object) {
            return object->m_Layer && object->m_Layer != layer;
        };
        for (Layer::LiveObjectMap::iterator entry = layer->m_LiveObjects.begin();
             entry != layer->m_LiveObjects.end();)
        {
            if (entry->first != entry->second->GetID() || foreign(entry->second))
                entry = layer->m_LiveObjects.erase(entry);
            else
                ++entry;
        }
        EraseIf(layer->m_PendingAdditions, foreign);
        EraseIf(layer->m_PendingRemovals, foreign);
        for (Layer::NameIndex::value_type& entry : layer->m_NameIndex)
            EraseIf(entry.second, foreign);
        for (const Layer::LiveObjectMap::value_type& entry : layer->m_LiveObjects)
            layer->m_Node->AddChild(entry.second->GetSceneNode());
    }
}

} // namespace Lumora
