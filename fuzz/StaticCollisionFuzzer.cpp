// A layer's static-collision text file: read into a layer's collision layer,
// which then runs a collision pass and is unloaded.
#include "FuzzSupport.h"

#include "Collision_Engine.h"
#include "Core_SmartPointer.h"
#include "Lumora_Engines.h"
#include "Lumora_Layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    const std::string path = Fuzz::WriteScratchFile("level0_layer0.txt", data, size);
    Collision2D::CollisionEngine engine;
    Lumora::Engines::SetCollisionEngine(&engine);
    {
        Core::SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetCollisionProperties(Math::Vector2D(0.0f, 0.0f), 800, 600, 100);
        layer->ReadStaticCollision(path.c_str());
        engine.Update(1.0f / 60.0f);
        layer->Unload();
    }
    Lumora::Engines::Clear();
    return 0;
}
