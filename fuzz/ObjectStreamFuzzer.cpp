// The object-graph stream over every registered class. The first byte picks
// the class (in name order) of the object the stream holds; the rest is the
// stream after the object's reference header. What was read is updated once
// as a scene node would be, written again, and released with the stream.
#include "FuzzSupport.h"

#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Engine_Group.h"
#include "Engine_Node.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Physics_PhysicsEngine.h"

#include <vector>

namespace
{
// Keeps the scene classes' registrations in the link, and the physics
// engine's, which keeps every physics class's.
const Core::ClassRegistration* const kSceneClasses[] = {
    &Engine::Node::s_ClassRegistration,          &Engine::Group::s_ClassRegistration,
    &Engine::TransformationGroup::s_ClassRegistration, &Engine::Sprite::s_ClassRegistration,
    &Engine::SpriteAnimation::s_ClassRegistration, &Engine::Text::s_ClassRegistration,
    &Physics2D::PhysicsEngine::s_ClassRegistration,
};

std::vector<const char*> ClassNames()
{
    std::vector<const char*> names;
    for (const auto& entry : Core::GetClassRegistry())
        names.push_back(entry.first);
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    (void)kSceneClasses;
    if (size == 0)
        return 0;
    static const std::vector<const char*> names = ClassNames();
    const char* name = names[data[0] % names.size()];

    Core::MemoryFile stream;
    stream.WriteValue<uint8_t>(1);
    Core::WriteString(stream, name);
    stream.WriteValue<uint32_t>(1);
    if (size > 1)
        stream.Write(data + 1, uint32_t(size - 1));

    Core::SmartPointer<Core::Object> object;
    {
        Core::MemoryFile reader(stream.GetData(), stream.GetSize());
        object = reader.ReadObject();
        if (Engine::Node* node = dynamic_cast<Engine::Node*>(object.Get()))
            node->Update(0.0f);
        if (object)
        {
            Core::MemoryFile out;
            out.WriteObject(object.Get());
        }
    }
    // The stream is gone: what only it held went with it, and what remains
    // must still be whole.
    if (Engine::Node* node = dynamic_cast<Engine::Node*>(object.Get()))
        node->Update(0.0f);
    return 0;
}
