// A saved layer with everything it holds (game objects, lines, circles and
// the links between them). The input is the layer's record, read as the
// first object of a stream; what was read is then used as a game uses it:
// every object moved, turned and renamed, two updates with the passes
// between them, a save, and its release once the stream is gone.
#include "FuzzSupport.h"

#include "Collision_Engine.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Registrations.h"
#include "Physics_PhysicsEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Lumora::KeepFrameworkClassesLinked();
    Lumora::GameObject::ResetIdCounter();
    Collision2D::CollisionEngine collision;
    collision.AddLayer();
    Core::SmartPointer<Physics2D::PhysicsEngine> physics = LUMORA_NEW Physics2D::PhysicsEngine;
    Lumora::Engines::SetCollisionEngine(&collision);
    Lumora::Engines::SetPhysicsEngine(physics.Get());

    Core::MemoryFile stream;
    stream.WriteValue<uint8_t>(1);
    Core::WriteString(stream, "Lumora::Layer");
    stream.WriteValue<uint32_t>(1);
    if (size != 0)
        stream.Write(data, uint32_t(size));

    Core::SmartPointer<Core::Object> object;
    {
        Core::MemoryFile reader(stream.GetData(), stream.GetSize());
        object = reader.ReadObject();
    }
    if (Lumora::Layer* layer = dynamic_cast<Lumora::Layer*>(object.Get()))
    {
        Lumora::GameObjectList objects;
        layer->GetGameObjects(objects);
        for (Lumora::GameObject* each : objects)
        {
            each->SetPosition(1.0f, 2.0f);
            each->SetRotationAngle(30.0f);
            each->SetName("renamed");
        }
        layer->Update(0.25f);
        layer->PreUpdateObjects(0.25f);
        layer->PostUpdateObjects(0.25f);
        layer->UpdateTransforms();
        layer->Update(0.25f);
        Core::MemoryFile out;
        out.WriteObject(layer);
    }
    object = nullptr;
    Lumora::Engines::Clear();
    return 0;
}
