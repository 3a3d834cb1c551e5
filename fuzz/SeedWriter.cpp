// Writes the seed corpus of every harness from the readers' own Save side:
//   fuzz_seeds <corpus folder>     (normally fuzz/corpus)
// Each harness gets a few small valid inputs in <corpus folder>/<harness>/,
// named seed-<n>; existing seeds of the same names are replaced.
#include "FuzzSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_Group.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Lumora_Circle.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Physics_Force.h"
#include "Physics_JointFixed.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Math::Vector2D;

const Core::ClassRegistration* const kSceneClasses[] = {
    &Engine::Node::s_ClassRegistration,          &Engine::Group::s_ClassRegistration,
    &Engine::TransformationGroup::s_ClassRegistration, &Engine::Sprite::s_ClassRegistration,
    &Engine::SpriteAnimation::s_ClassRegistration, &Engine::Text::s_ClassRegistration,
};

std::filesystem::path g_Root;

void Write(const char* harness, int number, const Bytes& bytes)
{
    const std::filesystem::path folder = g_Root / harness;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / ("seed-" + std::to_string(number)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes BytesOf(const Core::MemoryFile& file)
{
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

template <class T>
Bytes Saved(T& object)
{
    Core::MemoryFile file;
    object.Save(file);
    return BytesOf(file);
}

template <class T>
Bytes SavedObject(T* object)
{
    Core::MemoryFile file;
    object->Save(&file);
    return BytesOf(file);
}

// Whether the object-graph harness has the class: it links the scene, physics
// and collision libraries, while this writer also links the framework for the
// layer seeds.
bool InObjectStreamHarness(const char* className)
{
    return std::strncmp(className, "Lumora::", std::strlen("Lumora::")) != 0;
}

// The object-graph harness's input for an object: the index of its class in
// the harness's registry (name order), then the stream after the reference
// header.
void WriteObjectSeed(int number, Core::Object* object)
{
    int index = 0;
    for (const auto& entry : Core::GetClassRegistry())
    {
        if (std::strcmp(entry.first, object->GetClassName()) == 0)
            break;
        if (InObjectStreamHarness(entry.first))
            ++index;
    }
    Core::MemoryFile file;
    file.WriteObject(object);
    const std::size_t header = 1 + 4 + std::strlen(object->GetClassName()) + 4;
    Bytes bytes(1, uint8_t(index));
    bytes.insert(bytes.end(), file.GetData() + header, file.GetData() + file.GetSize());
    Write("object_stream", number, bytes);
}

Collision2D::CollisionActor* MakeActor(bool ball)
{
    using namespace Collision2D;
    CollisionFrame* frame = LUMORA_NEW CollisionFrame();
    frame->SetBoundingRectangle(LumRect(6, -6, 6, -6), true);
    if (ball)
        frame->AddCollisionCircle(Vector2D(), 6, 1, true);
    else
    {
        frame->AddCollisionLineSegment(Vector2D(6, -6), Vector2D(-6, -6), 1, true);
        frame->AddCollisionLineSegment(Vector2D(-6, -6), Vector2D(-6, 6), 2, true);
        frame->AddCollisionLineSegment(Vector2D(-6, 6), Vector2D(6, 6), 3, true);
        frame->AddCollisionLineSegment(Vector2D(6, 6), Vector2D(6, -6), 4, true);
    }
    frame->AddCollisionHotSpot(Vector2D(0, -6), true);
    CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
    animation->AddCollisionFrame(frame);
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    actor->AddCollisionAnimation(animation);
    return actor;
}

void WriteCollisionSeeds()
{
    using namespace Collision2D;
    CollisionActor* box = MakeActor(false);
    CollisionActor* ball = MakeActor(true);
    {
        CollisionEngine empty;
        Write("collision_engine", 1, Saved(empty));
    }
    {
        Fuzz::Begin();
        CollisionEngine engine;
        engine.AddLayer();
        engine.SetCollisionProperties(0, Vector2D(-100, -60), 200, 120, 40);
        for (int i = 0; i < 2; ++i)
        {
            StaticCollisionLineSegment* segment = LUMORA_NEW StaticCollisionLineSegment();
            segment->SetLineSegment(LUMORA_NEW Math::LineSegment2D(Vector2D(-80, float(i) * 10 - 20),
                                                                  Vector2D(80, float(i) * 10 - 20)));
            engine.AddCollisionObject(segment, 0, Vector2D());
            StaticCollisionCircle* circle = LUMORA_NEW StaticCollisionCircle();
            circle->SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(float(i) * 30 - 20, 0), 8));
            engine.AddCollisionObject(circle, 0, Vector2D());
            DynamicObject* mover = LUMORA_NEW DynamicObject();
            mover->AddCollisionData(i ? ball : box, 0, 0);
            mover->SetCollisionType(1);
            mover->SetCanCollid(0, true);
            mover->SetUpdateOnIdle(true);
            engine.AddCollisionObject(mover, 0, Vector2D(float(i) * 8, 30));
        }
        for (int frame = 0; frame < 3; ++frame)
        {
            for (int i = 0; i < 2; ++i)
                engine.SetObjectPosition(PackCollisionId(9536 + i, 0, 0), Vector2D(float(i) * 6, 20 - float(frame) * 15));
            engine.Update(1.0f / 60);
        }
        Write("collision_engine", 2, Saved(engine));
        Write("collision_object", 1, Saved(*engine.GetLayer(0)->GetDynamicObject(1)));
        Write("collision_object", 2, Saved(*engine.GetLayer(0)->GetDynamicObject(2)));
        Write("contact_results", 1, Saved(engine.GetLayer(0)->GetDynamicObject(1)->GetCollisionResults()));
        Write("contact_results", 2, Saved(engine.GetLayer(0)->GetDynamicObject(2)->GetCollisionResults()));
    }
    {
        CollisionResults empty;
        Write("contact_results", 3, Saved(empty));
    }
    DeleteActorTree(box);
    DeleteActorTree(ball);
}

void WritePhysicsSeeds()
{
    using namespace Physics2D;
    Fuzz::Begin();
    Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
    Write("physics_engine", 1, SavedObject(engine.Get()));
    std::uint32_t handles[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody);
        body->SetMassProperties(MassProperties(2.0f + float(i), 10.0f, Vector2D()));
        body->SetPosition(Vector2D(float(i) * 20, 40));
        body->SetVelocity(Vector2D(1, -float(i)));
        handles[i] = engine->AddRigidBody(body);
        std::int32_t index = 0;
        engine->AddRigidBodyForce(handles[i], Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Vector2D(0, -1), 9.8f)),
                                  &index);
        if (i == 0)
            Write("rigid_body", 1, SavedObject(body.Get()));
    }
    engine->AddJoint(handles[0], handles[1], Core::SmartPointer<Joint>(LUMORA_NEW JointFixed(0.2f)));
    engine->Update(1.0f / 60);
    Write("physics_engine", 2, SavedObject(engine.Get()));
    WriteObjectSeed(1, engine.Get());
    Core::SmartPointer<RigidBody> plain(LUMORA_NEW RigidBody);
    Write("rigid_body", 2, SavedObject(plain.Get()));
}

void WriteSceneSeeds()
{
    Core::SmartPointer<Engine::TransformationGroup> root(LUMORA_NEW Engine::TransformationGroup);
    root->SetName("root");
    Core::SmartPointer<Engine::Group> group(LUMORA_NEW Engine::Group);
    group->SetName("group");
    Core::SmartPointer<Engine::Node> leaf(LUMORA_NEW Engine::Node);
    leaf->SetName("leaf");
    Core::SmartPointer<Engine::Text> text(LUMORA_NEW Engine::Text("text", false));
    root->AddChild(group);
    group->AddChild(leaf);
    group->AddChild(text);
    WriteObjectSeed(2, root.Get());
    // A child written alone brings its parents with it.
    WriteObjectSeed(3, leaf.Get());

    Core::SmartPointer<Engine::SpriteAnimation> animation(LUMORA_NEW Engine::SpriteAnimation);
    animation->SetName("walk");
    animation->SetLoopStartingFrame(0);
    animation->SetLoopEndingFrame(3);
    Write("sprite_animation", 1, SavedObject(animation.Get()));
    WriteObjectSeed(4, animation.Get());
    Core::SmartPointer<Engine::Sprite> sprite(LUMORA_NEW Engine::Sprite);
    WriteObjectSeed(5, sprite.Get());
}

void Put(Bytes& bytes, std::uint32_t value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void WriteFileSeeds()
{
    // A glyph file: a three-unit name, the headers, 96 records.
    Bytes glyphs;
    Put(glyphs, 3);
    for (char c : {'F', 'o', 'n'})
        Put(glyphs, std::uint32_t(c), 2);
    for (std::int32_t header : {11, 3, 13, 25, 15, 4, 30, 17})
        Put(glyphs, std::uint32_t(header));
    for (int k = 0; k < 96; ++k)
    {
        Put(glyphs, std::uint32_t(32 + k), 2);
        const float offset = 0.5f * float(k % 4);
        std::uint32_t bits;
        std::memcpy(&bits, &offset, 4);
        for (std::int32_t value : {10 + k % 5, 12 + k % 3, 20, 0, 0, std::int32_t(bits), 1 + k % 2, k % 7})
            Put(glyphs, std::uint32_t(value));
    }
    Write("glyph_file", 1, glyphs);

    // A raw surface: 3 by 2 pixels.
    Bytes raw;
    for (std::int32_t value : {0, 3, 2, 12})
        Put(raw, std::uint32_t(value));
    for (int i = 0; i < 3 * 2 * 4; ++i)
        raw.push_back(std::uint8_t(i * 10));
    Write("raw_surface", 1, raw);

    // A 2 by 2, 32-bit BMP (selector 1 picks ".bmp").
    Bytes bmp{1, 'B', 'M'};
    Put(bmp, 54 + 16);
    Put(bmp, 0);
    Put(bmp, 54);
    Put(bmp, 40);
    Put(bmp, 2);
    Put(bmp, 2);
    Put(bmp, 1, 2);
    Put(bmp, 32, 2);
    for (std::uint32_t value : {0u, 16u, 2835u, 2835u, 0u, 0u})
        Put(bmp, value);
    for (int i = 0; i < 16; ++i)
        bmp.push_back(std::uint8_t(i * 16));
    Write("image_decode", 1, bmp);

    // An icon file with one 2 by 2, 32-bit bitmap entry.
    Bytes icon;
    Put(icon, 0, 2);
    Put(icon, 1, 2);
    Put(icon, 1, 2);
    icon.insert(icon.end(), {2, 2, 0, 0});
    Put(icon, 1, 2);
    Put(icon, 32, 2);
    Put(icon, 40 + 16 + 8);
    Put(icon, 22);
    Put(icon, 40);
    Put(icon, 2);
    Put(icon, 4);
    Put(icon, 1, 2);
    Put(icon, 32, 2);
    for (int i = 0; i < 6; ++i)
        Put(icon, 0);
    for (int i = 0; i < 16; ++i)
        icon.push_back(std::uint8_t(255 - i));
    for (int i = 0; i < 8; ++i)
        icon.push_back(0);
    Write("icon_file", 1, icon);
}
// Layers with game objects, mounts, display lines and circles, and objects
// waiting to start and to leave. The harness reads the record after the
// layer's reference header, so the seed is the stream written by WriteObject
// without it (present byte, "Lumora::Layer", id).
void WriteLayerSeeds()
{
    Collision2D::CollisionEngine collision;
    Lumora::Engines::SetCollisionEngine(&collision);
    const std::size_t header = 1 + 4 + std::strlen("Lumora::Layer") + 4;
    const auto write = [&](int number, Lumora::Layer* layer) {
        Core::MemoryFile file;
        file.WriteObject(layer);
        const Bytes bytes = BytesOf(file);
        Write("layer_graph", number, Bytes(bytes.begin() + long(header), bytes.end()));
    };
    {
        Core::SmartPointer<Lumora::Layer> empty = LUMORA_NEW Lumora::Layer;
        write(1, empty.Get());
    }
    {
        Core::SmartPointer<Lumora::Layer> layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetName("front");
        Core::SmartPointer<Lumora::GameObject> carrier = LUMORA_NEW Lumora::GameObject;
        Core::SmartPointer<Lumora::GameObject> child = LUMORA_NEW Lumora::GameObject;
        Core::SmartPointer<Lumora::GameObject> leaving = LUMORA_NEW Lumora::GameObject;
        carrier->SetName("man");
        child->SetName("man");
        leaving->SetLifeTime(0.1f);
        carrier->Mount(child);
        layer->AddGameObject(carrier);
        layer->AddGameObject(child);
        layer->AddGameObject(leaving);
        layer->AddStaticLineSegment(Vector2D(0, 0), Vector2D(10, 0), 0, 1);
        layer->AddStaticCircle(Vector2D(3, 3), 2, 0, 2);
        layer->SetVisibleCollisionData(true);
        layer->Update(0.0f);
        layer->AddGameObject(LUMORA_NEW Lumora::GameObject);
        leaving->Destroy();
        write(2, layer.Get());
    }
    Lumora::Engines::Clear();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    (void)kSceneClasses;
    g_Root = argv[1];
    Fuzz::Begin();
    WriteCollisionSeeds();
    WritePhysicsSeeds();
    WriteSceneSeeds();
    WriteFileSeeds();
    WriteLayerSeeds();
    Fuzz::Begin();
    return 0;
}
