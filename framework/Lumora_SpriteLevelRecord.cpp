// The sprites' part of the level's record: which sprites each one touched in
// the saved step. The collision records keep plain pointers to the other
// objects, which a stream cannot carry; the level writes the other sprites'
// ids once every object is written, and reading them back points the loaded
// records at the loaded sprites again.

#include "Collision_Utilities.h"
#include "Core_File.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"

namespace Lumora
{
namespace
{
std::uint32_t IdOf(const void* userData)
{
    const GameObject* other = static_cast<const GameObject*>(userData);
    return other ? other->GetID() : Sprite::NoSpriteId;
}

// The live sprite of that id in the layer, or null.
Sprite* FindInLayer(const Layer* layer, std::uint32_t id)
{
    if (!layer || id == Sprite::NoSpriteId)
        return nullptr;
    const Layer::LiveObjectMap& objects = layer->GetLiveObjects();
    const auto found = objects.find(id);
    return found != objects.end() ? dynamic_cast<Sprite*>(found->second.Get()) : nullptr;
}
} // namespace

void Sprite::WriteCollidedSprites(Core::File* file) const
{
    const Collision2D::CollisionResults* results = GetCollisionInfo().GetResults();
    if (!results)
        return;
    for (std::int32_t i = 0; i < results->brectCount && std::size_t(i) < results->brectContacts.size(); ++i)
        file->WriteValue(IdOf(results->brectContacts[std::size_t(i)].otherUserData));
    for (std::int32_t i = 0; i < results->dgeoCount && std::size_t(i) < results->dgeoContacts.size(); ++i)
        file->WriteValue(IdOf(results->dgeoContacts[std::size_t(i)].otherUserData));
}

void Sprite::ReadCollidedSprites(Core::File* file)
{
    Collision2D::CollisionResults* results = GetCollisionInfo().GetResults();
    if (!results)
        return;
    for (std::int32_t i = 0; i < results->brectCount && std::size_t(i) < results->brectContacts.size(); ++i)
    {
        std::uint32_t id = NoSpriteId;
        file->ReadValue(id);
        results->brectContacts[std::size_t(i)].otherUserData = file->HasError() ? nullptr : FindSpriteById(id);
    }
    for (std::int32_t i = 0; i < results->dgeoCount && std::size_t(i) < results->dgeoContacts.size(); ++i)
    {
        std::uint32_t id = NoSpriteId;
        file->ReadValue(id);
        results->dgeoContacts[std::size_t(i)].otherUserData =
            file->HasError() ? nullptr : FindInLayer(GetLayer(), id);
    }
}

namespace
{
const Level* s_LevelBeingRead = nullptr;
}

const Level* Sprite::SetLevelBeingRead(const Level* level)
{
    const Level* previous = s_LevelBeingRead;
    s_LevelBeingRead = level;
    return previous;
}

Sprite* Sprite::FindSpriteById(std::uint32_t id)
{
    const Game* game = GetGame();
    const Level* level = s_LevelBeingRead ? s_LevelBeingRead : game ? game->GetCurrentLevel() : nullptr;
    if (!level)
        return nullptr;
    for (const Core::SmartPointer<Layer>& layer : level->GetLayers())
        if (Sprite* sprite = FindInLayer(layer.Get(), id))
            return sprite;
    return nullptr;
}

} // namespace Lumora
