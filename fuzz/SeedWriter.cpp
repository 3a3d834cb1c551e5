// Writes the seed corpus of every harness from the readers' own Save side:
//   fuzz_seeds <corpus folder>     (normally fuzz/corpus)
// Each harness gets a few small valid inputs in <corpus folder>/<harness>/,
// named seed-<n>; existing seeds of the same names are replaced. The GUI
// state seeds need a display (xvfb-run); without one they are skipped.
#include "AudioTestSupport.h"
#include "FuzzClasses.h"
#include "FuzzSupport.h"
#include "SceneTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Collision_TileMap.h"
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_Group.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "GUI_Button.h"
#include "GUI_Control.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"
#include "GUI_Form.h"
#include "GUI_HUD.h"
#include "GUI_RadioButton.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptOpener.h"
#include "Lumora_Circle.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_PolylinePath.h"
#include "Lumora_Sound.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Network_Frame.h"
#include "PAL_FileSystem.h"
#include "Physics_Force.h"
#include "Physics_JointFixed.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Fuzz::Bytes;
using Fuzz::BytesOf;
using Fuzz::Saved;
using Math::Vector2D;

// Each entry takes the address of one scene class's registration record, so this program refers to
// every one of them; main reads the array only through a void cast.
const Core::ClassRegistration* const kSceneClasses[] = {
    &Engine::Node::s_ClassRegistration,          &Engine::Group::s_ClassRegistration,
    &Engine::TransformationGroup::s_ClassRegistration, &Engine::Sprite::s_ClassRegistration,
    &Engine::SpriteAnimation::s_ClassRegistration, &Engine::Text::s_ClassRegistration,
};

// The corpus folder from the command line, set by main before any seed is written; Write joins
// each harness name to it, so a relative value is resolved against the current directory at each
// write.
std::filesystem::path g_Root;

// Creates the folder <root>/<harness> when needed and writes the bytes to seed-<number>; the file
// is opened without append, so it is truncated and a rerun replaces a seed of the same name.
void Write(const char* harness, int number, const Bytes& bytes)
{
    const std::filesystem::path folder = g_Root / harness;
    std::filesystem::create_directories(folder);
    // Binary mode keeps every byte as given, with no newline translation.
    std::ofstream out(folder / ("seed-" + std::to_string(number)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Adapter for the pointers that SmartPointer::Get returns; it dereferences the pointer, so the
// object must not be null.
template <class T>
Bytes SavedObject(T* object)
{
    return Fuzz::SavedObject(*object);
}

// Whether the object-graph harness, which registers the core's object, the
// scene classes and the physics classes, has the class in its registry. This
// program registers more (the GUI's, the framework's, the harnesses' own).
bool InObjectGraphRegistry(const char* className)
{
    // Each strncmp length equals its prefix's length, so these are prefix tests: "Engine::Sprite"
    // and "Physics2D::RigidBody" pass, "Object" passes only as the whole name, and "GUI::Button"
    // or "Lumora::Layer" fail.
    return std::strcmp(className, "Object") == 0 || std::strncmp(className, "Engine::", 8) == 0 ||
           std::strncmp(className, "Physics2D::", 11) == 0;
}

// The object-graph harness's input for an object: the index of its class in
// that harness's registry, in name order, then the stream after the
// reference header.
void WriteObjectSeed(int number, Core::Object* object)
{
    // Counts only the entries that pass the filter and come before the object's class in the
    // registry's iteration order; a class that is not found leaves the count at the number of
    // passing entries.
    int index = 0;
    for (const auto& entry : Core::GetClassRegistry())
    {
        if (!InObjectGraphRegistry(entry.first))
            continue;
        if (std::strcmp(entry.first, object->GetClassName()) == 0)
            break;
        ++index;
    }
    Core::MemoryFile file;
    file.WriteObject(object);
    // These are the bytes WriteObject puts before the record: one byte, four bytes, the class
    // name's characters, then four more; for "Engine::Node" (12 characters) that is 1 + 4 + 12 + 4
    // = 21 bytes skipped.
    const std::size_t header = 1 + 4 + std::strlen(object->GetClassName()) + 4;
    // The class index becomes the seed's first byte; the uint8_t conversion would truncate a value
    // above 255.
    Bytes bytes(1, uint8_t(index));
    bytes.insert(bytes.end(), file.GetData() + header, file.GetData() + file.GetSize());
    Write("object_stream", number, bytes);
}

// Builds an actor with one animation of one frame: a circle of radius 6 at the origin for a ball,
// otherwise a closed square of four segments with corners at plus or minus 6, each with a hot spot
// at (0, -6); the caller owns the result and frees it with DeleteActorTree.
Collision2D::CollisionActor* MakeActor(bool ball)
{
    using namespace Collision2D;
    CollisionFrame* frame = LUMORA_NEW CollisionFrame();
    frame->SetBoundingRectangle(LumRect(6, -6, 6, -6), true);
    if (ball)
        frame->AddCollisionCircle(Vector2D(), 6, 1, true);
    else
    {
        // The segments run corner to corner around the square, carry ids 1 to 4, and end where the
        // first began.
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

// Writes an empty engine, a populated engine after three steps, each mover and its contact
// results, and an empty results record; both movers are given these two actors, which are freed
// only after the engine's block has closed.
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
        // For i = 0 the round adds a segment from x -80 to 80 at y -20, a circle of radius 8 at
        // (-20, 0) and the box mover at (0, 30); for i = 1 the segment is at y -10, the circle at
        // (10, 0) and the ball mover at (8, 30).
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
            // Each frame puts the two ids at x 0 and 6 and at y 20, then 5, then -10, so they pass
            // the circles' centre height and reach the upper segment's height before each Update
            // of 1/60 s.
            for (int i = 0; i < 2; ++i)
                engine.SetObjectPosition(PackCollisionId(9536 + i, 0, 0), Vector2D(float(i) * 6, 20 - float(frame) * 15));
            engine.Update(1.0f / 60);
        }
        Write("collision_engine", 2, Saved(engine));
        // Layer 0's dynamic objects 1 and 2 and their results are written after the three updates,
        // so these seeds hold the state the updates left.
        Write("collision_object", 1, Saved(*engine.GetLayer(0)->GetDynamicObject(1)));
        Write("collision_object", 2, Saved(*engine.GetLayer(0)->GetDynamicObject(2)));
        Write("contact_results", 1, Saved(engine.GetLayer(0)->GetDynamicObject(1)->GetCollisionResults()));
        Write("contact_results", 2, Saved(engine.GetLayer(0)->GetDynamicObject(2)->GetCollisionResults()));
    }
    {
        // An empty results record gives the harness a seed with no contacts.
        CollisionResults empty;
        Write("contact_results", 3, Saved(empty));
    }
    DeleteActorTree(box);
    DeleteActorTree(ball);
}

// The seeds are an empty engine, a body with its gravity force, the engine after two bodies, their
// forces, a fixed joint and one 1/60 s update, that same engine as an object-graph seed, and a
// default body.
void WritePhysicsSeeds()
{
    using namespace Physics2D;
    Fuzz::Begin();
    Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
    Write("physics_engine", 1, SavedObject(engine.Get()));
    // Zeroed before the loop fills them from AddRigidBody; AddJoint uses both handles afterwards.
    std::uint32_t handles[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody);
        // Body 0 gets mass 2 and starts at (0, 40) moving (1, 0); body 1 gets mass 3 and starts at
        // (20, 40) moving (1, -1).
        body->SetMassProperties(MassProperties(2.0f + float(i), 10.0f, Vector2D()));
        body->SetPosition(Vector2D(float(i) * 20, 40));
        body->SetVelocity(Vector2D(1, -float(i)));
        handles[i] = engine->AddRigidBody(body);
        // Receives an output of AddRigidBodyForce and is not read afterwards.
        std::int32_t index = 0;
        engine->AddRigidBodyForce(handles[i], Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Vector2D(0, -1), 9.8f)),
                                  &index);
        // Only the first body becomes a rigid-body seed: it is written once its force is attached,
        // before the second body, the joint and the update exist.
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
    // Builds root -> group -> {leaf, text}; root written alone carries the whole tree, and the
    // next seed writes leaf alone.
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
    // The animation loops from frame 0 to frame 3; the same object goes to both the
    // sprite-animation harness and the object-graph harness.
    animation->SetLoopStartingFrame(0);
    animation->SetLoopEndingFrame(3);
    Write("sprite_animation", 1, SavedObject(animation.Get()));
    WriteObjectSeed(4, animation.Get());
    Core::SmartPointer<Engine::Sprite> sprite(LUMORA_NEW Engine::Sprite);
    WriteObjectSeed(5, sprite.Get());
}

// Appends value little-endian in size bytes, low byte first: Put(b, 0x1234, 2) appends 0x34 then
// 0x12, and a size below 4 drops the high bytes.
void Put(Bytes& bytes, std::uint32_t value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

void WriteFileSeeds()
{
    // A glyph file: a three-unit name, the headers, 96 records.
    Bytes glyphs;
    // The name is its length 3 as four bytes, then each character as a two-byte unit.
    Put(glyphs, 3);
    for (char c : {'F', 'o', 'n'})
        Put(glyphs, std::uint32_t(c), 2);
    for (std::int32_t header : {11, 3, 13, 25, 15, 4, 30, 17})
        Put(glyphs, std::uint32_t(header));
    // Each record is a two-byte character code from 32 to 127 followed by eight four-byte fields;
    // for k = 5 the code is 37 and the fields are 10, 14, 20, 0, 0, the bits of 0.5f, 2 and 5.
    for (int k = 0; k < 96; ++k)
    {
        Put(glyphs, std::uint32_t(32 + k), 2);
        const float offset = 0.5f * float(k % 4);
        std::uint32_t bits;
        // memcpy copies the float's bit pattern into an integer without breaking aliasing rules,
        // so Put writes the float's own four bytes.
        std::memcpy(&bits, &offset, 4);
        for (std::int32_t value : {10 + k % 5, 12 + k % 3, 20, 0, 0, std::int32_t(bits), 1 + k % 2, k % 7})
            Put(glyphs, std::uint32_t(value));
    }
    Write("glyph_file", 1, glyphs);

    // A raw surface: 3 by 2 pixels.
    Bytes raw;
    // The 24 pixel bytes below are 4 per pixel, and 12 equals one row of 3 such pixels.
    for (std::int32_t value : {0, 3, 2, 12})
        Put(raw, std::uint32_t(value));
    // The pixel bytes run from 0 to 230 in steps of 10, all within a byte.
    for (int i = 0; i < 3 * 2 * 4; ++i)
        raw.push_back(std::uint8_t(i * 10));
    Write("raw_surface", 1, raw);

    // A 2 by 2, 32-bit BMP (selector 1 picks ".bmp").
    Bytes bmp{1, 'B', 'M'};
    // The selector byte comes before "BM", so these offsets count from "B": file size 70 is the
    // 14-byte file header plus the 40-byte info header (54) plus 2 by 2 pixels of 4 bytes (16),
    // followed by the reserved word and the pixel offset 54.
    Put(bmp, 54 + 16);
    Put(bmp, 0);
    Put(bmp, 54);
    // The info header gives size 40, width 2, height 2, one plane and 32 bits per pixel.
    Put(bmp, 40);
    Put(bmp, 2);
    Put(bmp, 2);
    Put(bmp, 1, 2);
    Put(bmp, 32, 2);
    // No compression, 16 bytes of image, a resolution of 2835 pixels per metre each way, and zero
    // for both palette counts.
    for (std::uint32_t value : {0u, 16u, 2835u, 2835u, 0u, 0u})
        Put(bmp, value);
    for (int i = 0; i < 16; ++i)
        bmp.push_back(std::uint8_t(i * 16));
    Write("image_decode", 1, bmp);

    // An icon file with one 2 by 2, 32-bit bitmap entry.
    Bytes icon;
    // The icon directory gives reserved 0, type 1 for an icon, and one entry.
    Put(icon, 0, 2);
    Put(icon, 1, 2);
    Put(icon, 1, 2);
    // The entry gives width 2, height 2, no palette, a reserved byte, one plane and 32 bits.
    icon.insert(icon.end(), {2, 2, 0, 0});
    Put(icon, 1, 2);
    Put(icon, 32, 2);
    // Resource size 64 is the 40-byte info header plus 16 colour bytes plus 8 mask bytes; it sits
    // at offset 22, after the 6-byte directory and the 16-byte entry.
    Put(icon, 40 + 16 + 8);
    Put(icon, 22);
    Put(icon, 40);
    Put(icon, 2);
    // Height 4 is twice the image height, because icon bitmaps count the colour rows and the mask
    // rows together.
    Put(icon, 4);
    Put(icon, 1, 2);
    Put(icon, 32, 2);
    // The six zero fields are compression, image size, the two resolutions and the two palette
    // counts.
    for (int i = 0; i < 6; ++i)
        Put(icon, 0);
    for (int i = 0; i < 16; ++i)
        icon.push_back(std::uint8_t(255 - i));
    // The mask has two rows of 2 bits, each padded to four bytes, all zero.
    for (int i = 0; i < 8; ++i)
        icon.push_back(0);
    Write("icon_file", 1, icon);
}

// Prepends the one mode byte that the harness reads before the payload.
Bytes Tagged(uint8_t tag, const Bytes& bytes)
{
    Bytes tagged(1, tag);
    tagged.insert(tagged.end(), bytes.begin(), bytes.end());
    return tagged;
}

Bytes Tagged(uint8_t tag, const std::string& text)
{
    return Tagged(tag, Bytes(text.begin(), text.end()));
}

// Reads the whole file; the extra parentheses make this a variable rather than a function
// declaration, and a file that cannot be opened yields no bytes.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A tile map's text form: columns, rows, cell size, the tiles (each with
// frames of durations, images and ids), the used cells.
std::string MapText(int columns, int rows, int dimension, int tiles, int frames)
{
    // For MapText(6, 4, 16, 8, 3), tile 5 has durations 0.25, 0.5 and 0.75, image indices 15 to
    // 17, ids 80 to 82 and used cell (5, 0, 5); tile 7 lands at (1, 1, 7).
    std::ostringstream out;
    out << "X: " << columns << "\nY: " << rows << "\nDim: " << dimension << "\nTile count: " << tiles << "\n\n";
    for (int t = 0; t < tiles; ++t)
    {
        out << "Tile " << t << "\nFms: " << frames << "\nDurations:";
        for (int f = 0; f < frames; ++f)
            out << " " << 0.25 * (f + 1);
        out << "\nImage index:";
        for (int f = 0; f < frames; ++f)
            out << " " << t * frames + f;
        out << "\nId:";
        for (int f = 0; f < frames; ++f)
            out << " " << (t * 16 + f) % 256;
        out << "\n\n";
    }
    out << "Used cells: " << tiles << "\n";
    for (int t = 0; t < tiles; ++t)
        out << "(" << t % columns << "," << (t / columns) % rows << "," << t << ")\n";
    return out.str();
}

// Each of three texts (the sample, the same with CRLF line ends, and a generated 6 by 4 map of 8
// three-frame tiles) gives a text seed under mode 1, then a stream seed under mode 0 once the real
// reader has loaded it, numbered 1 to 6 alternately.
void WriteTileMapSeeds()
{
    // Modes: 0 the stream form, 1 the text form.
    const std::string sample = "X: 4\nY: 3\nDim: 32\nTile count: 2\n\nTile 0\nFms: 2\nDurations: 0.5 0.25\n"
                               "Image index: 0 1\nId: 7 8\n\nTile 1\nFms: 1\nDurations: 1.0\nImage index: 5\nId: 9\n\n"
                               "Used cells: 2\n(2,1,0)\n(3,1,1)\n";
    std::string crlf;
    for (char c : sample)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string large = MapText(6, 4, 16, 8, 3);
    int number = 1;
    for (const std::string& text : {sample, crlf, large})
    {
        Write("tile_map", number++, Tagged(1, text));
        Fuzz::Begin();
        Collision2D::TileMap map;
        const std::string path = Fuzz::WriteScratchFile("map.txt", reinterpret_cast<const uint8_t*>(text.data()),
                                                        text.size());
        // A refused text stops the program with status 1, so no stream seed comes from a map the
        // reader rejects.
        if (!map.ReadInformation(path.c_str()))
        {
            std::fprintf(stderr, "fuzz_seeds: a seed map is refused\n");
            std::exit(1);
        }
        map.SetPosition(Vector2D(-40, 24));
        map.SetBoundingRectangle(Collision2D::LumRect(96, 0, 128, 0));
        // The two updates make 0.6 s in all, more than the sample's first frame duration of 0.5 s
        // and the generated tiles' 0.25 s.
        map.Update(0.3f);
        map.Update(0.3f);
        Write("tile_map", number++, Tagged(0, Saved(map)));
    }
}

// Each point list gives a path-file seed under mode 0 and then, from a PolylinePath built from
// that same file, a stream seed under mode 1; the second list repeats a point and returns to the
// origin.
void WritePathSeeds()
{
    // Modes: 0 the path file, 1 the stream form.
    int number = 1;
    for (const std::vector<Vector2D>& points :
         {std::vector<Vector2D>{{0, 0}, {30, 0}, {30, 40}}, std::vector<Vector2D>{{-5, 2}, {-5, 2}, {10, 2}, {10, 9}, {0, 0}}})
    {
        Bytes file;
        // The file holds the point count as four bytes, then each x and y as float bits; three
        // points make 4 + 3 * 8 = 28 bytes.
        Put(file, uint32_t(points.size()));
        for (const Vector2D& point : points)
            for (float value : {point.x, point.y})
            {
                uint32_t bits;
                std::memcpy(&bits, &value, 4);
                Put(file, bits);
            }
        Write("polyline_path", number++, Tagged(0, file));
        Core::SmartPointer<Lumora::PolylinePath> path(
            LUMORA_NEW Lumora::PolylinePath(Core::String(Fuzz::WriteScratchFile("path", file.data(), file.size()).c_str())));
        Write("polyline_path", number++, Tagged(1, SavedObject(path.Get())));
    }
}

// owner is declared before machine, so it is destroyed after the machine is released.
void WriteStateMachineSeeds()
{
    FuzzStates::Owner owner;
    Core::SmartPointer<FuzzStates::Machine> machine(FuzzStates::Build(&owner));
    Write("state_machine", 1, SavedObject(machine.Get()));
    // Runs nine steps of 1/20 s, setting "AIR" before the sixth run; "LAND" is set after the last
    // run, just before the second save.
    for (int step = 0; step < 9; ++step)
    {
        if (step == 5)
            machine->SetState("AIR");
        machine->Run(1.0f / 20.0f);
    }
    machine->SetState("LAND");
    Write("state_machine", 2, SavedObject(machine.Get()));
}

void WriteSoundSeeds()
{
    // The first byte: bit 0 Ogg Vorbis, bit 1 split at a loop point, bit 2
    // looping sources.
    AudioTest::TempDirectory folder;
    // Tags follow the harness's first byte: 0 is WAV, 6 is WAV split with looping sources, 1 is
    // Ogg, 7 is Ogg with both; seeds 1 to 3 reuse seed.wav, which is read back right after each
    // write.
    const std::vector<std::int16_t> tone = AudioTest::ToneBlocks(22050, 2, 0.01);
    const std::string wav = folder.File("seed.wav");
    AudioTest::WriteWav(wav, AudioTest::WavFormat(), AudioTest::ToBytes(tone));
    Write("sound_file", 1, Tagged(0, ReadBytes(wav)));

    AudioTest::WavFormat stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    Bytes pcm8(300);
    // 128 + 100 * sin keeps each sample between 28 and 228, around the midpoint of unsigned 8-bit
    // PCM.
    for (size_t i = 0; i < pcm8.size(); ++i)
        pcm8[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.3));
    AudioTest::WriteWav(wav, stereo8, pcm8);
    Write("sound_file", 2, Tagged(6, ReadBytes(wav)));

    // An extensible 5.1 record, with a list chunk before the data.
    AudioTest::WavFormat surround;
    // 0xFFFE is the extensible format tag; mask 63 sets the six low speaker bits, one for each
    // channel.
    surround.tag = 0xFFFE;
    surround.channels = 6;
    surround.channelMask = 63;
    // The 120 values make 20 frames of six channels, so tone must hold at least 120 samples.
    const Bytes samples = AudioTest::ToBytes(std::vector<std::int16_t>(tone.begin(), tone.begin() + 6 * 20));
    AudioTest::RiffFile()
        .Add("fmt ", AudioTest::FormatPayload(surround))
        .Add("LIST", Bytes{'I', 'N', 'F', 'O', 'x'})
        .Add("data", samples)
        .Write(wav);
    Write("sound_file", 3, Tagged(0, ReadBytes(wav)));

    const std::string ogg = folder.File("seed.ogg");
    // A single 440 Hz sine at 8000 Hz, written once and used for both Ogg seeds.
    AudioTest::WriteOggVorbis(ogg, 8000, {AudioTest::Sine(8000, 440, 400)});
    Write("sound_file", 4, Tagged(1, ReadBytes(ogg)));
    Write("sound_file", 5, Tagged(7, ReadBytes(ogg)));
}

void WriteScriptSeeds()
{
    // Uses locals, a global, a table walked by ipairs and a coroutine, and sets an __index on _G
    // that returns the key, so unknown globals read as their own names.
    const std::string source = "local count = 0\n"
                               "Speed = 2.5\n"
                               "local function step(dt) count = count + dt * Speed; return count end\n"
                               "function Update(dt)\n"
                               "  local t = {1, 2, x = 'a'}\n"
                               "  for i, v in ipairs(t) do t[i] = v * step(dt) end\n"
                               "  return t\n"
                               "end\n"
                               "local co = coroutine.create(function(a) coroutine.yield(a + 1) return a end)\n"
                               "coroutine.resume(co, 3)\n"
                               "setmetatable(_G, {__index = function(_, k) return k end})\n";
    Write("script_chunk", 1, Bytes(source.begin(), source.end()));

    // The chunk the engine dumps from it: what a precompiled file holds. It
    // keeps the path it was compiled from, so the file is read by a relative
    // path from its own folder, which makes the same bytes on every machine.
    lua_State* state = Lumora::Script::OpenState();
    // The script loads through this shared state, and its chunk is copied into the seed before the
    // state is closed.
    LuaScript::SetSharedState(state);
    LuaScript* script = LuaScript::Create();
    const std::filesystem::path path = Fuzz::WriteScratchFile(
        "script.lua", reinterpret_cast<const uint8_t*>(source.data()), source.size());
    const std::filesystem::path folder = std::filesystem::current_path();
    // Loads by the bare name from inside the scratch folder, then restores the old directory at
    // once, because a relative corpus folder in g_Root depends on it for every later write.
    std::filesystem::current_path(std::filesystem::path(PAL::ToSystemPath(path.c_str()).c_str()).parent_path());
    script->Load(Core::String("script.lua"));
    std::filesystem::current_path(folder);
    const LuaScript::ByteVector& chunk = script->GetChunk();
    Write("script_chunk", 2, Bytes(chunk.begin(), chunk.end()));
    Lumora::Script::CloseState(state);

    // Seed 3 yields at the top level; seed 4 lacks the closing parenthesis of its parameter list,
    // so it does not compile.
    const std::string yielding = "Update = function() return 1 end\ncoroutine.yield(7)\n";
    Write("script_chunk", 3, Bytes(yielding.begin(), yielding.end()));
    const std::string broken = "function Update(dt\n  return dt end\n";
    Write("script_chunk", 4, Bytes(broken.begin(), broken.end()));
}

// A read of a stream: its length, then its bytes.
void PutRead(Bytes& bytes, const Bytes& read)
{
    // The length takes one byte, so each read must be at most 255 bytes long.
    bytes.push_back(uint8_t(read.size()));
    bytes.insert(bytes.end(), read.begin(), read.end());
}

Bytes Frame(uint32_t messageId, const std::string& payload)
{
    // WriteFrame fills the header and the payload into a buffer sized for both.
    Bytes frame(payload.size() + Network::FrameHeaderSize);
    Network::WriteFrame(frame.data(), messageId, payload.data(), uint32_t(payload.size()));
    return frame;
}

void WriteFrameSeeds()
{
    // Mode 0: a stream of three frames, cut into reads of 5, 30 and the rest.
    Bytes stream;
    // The payloads have 5, 40 and 0 bytes; after the cuts at 5 and 35, the last read holds the
    // remaining 10 + 3 * FrameHeaderSize bytes.
    for (const Bytes& frame : {Frame(7, "hello"), Frame(9, std::string(40, 'x')), Frame(2, "")})
        stream.insert(stream.end(), frame.begin(), frame.end());
    Bytes reads(1, 0);
    PutRead(reads, Bytes(stream.begin(), stream.begin() + 5));
    PutRead(reads, Bytes(stream.begin() + 5, stream.begin() + 35));
    PutRead(reads, Bytes(stream.begin() + 35, stream.end()));
    Write("network_frames", 1, reads);

    // Mode 1: datagrams: a frame, a frame with bytes after it, a short one,
    // an empty one.
    Bytes datagrams(1, 1);
    // After mode byte 1 come four datagrams: one frame, a frame with three extra bytes, five loose
    // bytes, and an empty one.
    PutRead(datagrams, Frame(3, "ping"));
    Bytes longer = Frame(4, "pong");
    longer.insert(longer.end(), {1, 2, 3});
    PutRead(datagrams, longer);
    PutRead(datagrams, Bytes{1, 0, 0, 0, 8});
    PutRead(datagrams, Bytes());
    Write("network_frames", 2, datagrams);
}

// Writes a filled crate, a null object and a default crate into one network file, in that order.
void WriteNetworkFileSeeds()
{
    Core::SmartPointer<FuzzNet::Crate> crate(LUMORA_NEW FuzzNet::Crate);
    crate->name = "crate";
    crate->x = 12.5f;
    crate->y = -3.0f;
    crate->open = true;
    Core::SmartPointer<FuzzNet::Crate> other(LUMORA_NEW FuzzNet::Crate);
    Lumora::NetworkFile file;
    file.WriteNetworkObject(crate.Get());
    file.WriteNetworkObject(nullptr);
    file.WriteNetworkObject(other.Get());
    Write("network_file", 1, BytesOf(file));
}

void WriteGuiSeeds()
{
    // Without DISPLAY only the GUI seeds are skipped; main carries on with the writers after it.
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "fuzz_seeds: no display, the GUI state seeds are not written\n");
        return;
    }
    // The GL scene is created before either HUD and outlives both blocks.
    SceneTest::GLScene screen(800, 600);
    {
        GUI::HUD hud;
        Core::MemoryFile file;
        hud.Save(file);
        Write("gui_state", 1, Fuzz::WithPortableProgramFolder(BytesOf(file)));
    }
    {
        GUI::HUD hud;
        Core::SmartPointer<GUI::Form> window(LUMORA_NEW GUI::Form);
        Core::SmartPointer<GUI::Control> panel(LUMORA_NEW GUI::Control(Math::Vector2D(10, 10), 100, 40));
        Core::SmartPointer<GUI::Button> button(LUMORA_NEW GUI::Button);
        Core::SmartPointer<GUI::RadioButton> first(LUMORA_NEW GUI::RadioButton);
        Core::SmartPointer<GUI::RadioButton> second(LUMORA_NEW GUI::RadioButton);
        // The form holds the panel and the button; the panel holds both radio buttons, the second
        // moved to (0, 20) and checked.
        hud.AddForm(window.Get());
        window->AddControl(panel);
        window->AddControl(button);
        panel->AddControl(first);
        panel->AddControl(second);
        second->SetPosition(Math::Vector2D(0, 20));
        second->SetChecked(true);
        // Registration, selection, focus, a queued destroy, a hidden cursor and the default cursor
        // are all set before the save; first is still only queued when the HUD is saved.
        hud.RegisterControl(panel.Get());
        hud.SetSelectedControl(button.Get());
        hud.SetKeyboardFocus(button.Get());
        hud.QueueDestroy(first.Get());
        hud.ShowCursor(false);
        hud.GetCursorManager()->SetCursor(hud.GetDefaultCursor());
        Core::MemoryFile file;
        hud.Save(file);
        Write("gui_state", 2, Fuzz::WithPortableProgramFolder(BytesOf(file)));
    }
}

// Layers with game objects, mounts, display lines and circles, and objects
// waiting to start and to leave. The harness reads the record after the
// layer's reference header, so the seed is the stream written by WriteObject
// without it (present byte, "Lumora::Layer", id).
void WriteLayerSeeds()
{
    // The collision engine is installed before any layer is made, and Engines::Clear runs at the
    // end while this local still exists.
    Collision2D::CollisionEngine collision;
    Lumora::Engines::SetCollisionEngine(&collision);
    // "Lumora::Layer" has 13 characters, so 1 + 4 + 13 + 4 = 22 bytes are cut from the front of
    // each stream.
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
        // Two objects share the name "man" and the child is mounted on the carrier; leaving gets a
        // lifetime of 0.1 s.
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
        // A zero-length update runs first; the object added afterwards and the destroyed leaving
        // are the waiting-to-start and waiting-to-leave cases in the saved layer.
        layer->Update(0.0f);
        layer->AddGameObject(LUMORA_NEW Lumora::GameObject);
        leaving->Destroy();
        write(2, layer.Get());
    }
    Lumora::Engines::Clear();
}

// A sound object with its game-object part, as the music harness reads it:
// the class byte (2: "Lumora::Sound"), then the record after the reference
// header. No sound engine runs, so the object names no file.
void WriteMusicSeeds()
{
    Core::SmartPointer<Lumora::Sound> sound = LUMORA_NEW Lumora::Sound;
    sound->SetName("door");
    sound->SetPosition(3.0f, 4.0f);
    sound->SetVolume(0.5f);
    sound->SetPitch(1.5f);
    sound->SetLooping(true);
    Core::MemoryFile file;
    file.WriteObject(sound.Get());
    // The same 22-byte header as the layer's, since "Lumora::Sound" also has 13 characters.
    const std::size_t header = 1 + 4 + std::strlen("Lumora::Sound") + 4;
    Bytes bytes(1, 2);
    bytes.insert(bytes.end(), file.GetData() + header, file.GetData() + file.GetSize());
    Write("music_stream", 1, bytes);
}
} // namespace

// Needs exactly one argument, the corpus folder, and exits with status 2 otherwise; the writers
// then run in a fixed order, with Fuzz::Begin before the first and after the last.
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
    WriteTileMapSeeds();
    WritePathSeeds();
    WriteStateMachineSeeds();
    WriteSoundSeeds();
    WriteScriptSeeds();
    WriteFrameSeeds();
    WriteNetworkFileSeeds();
    WriteGuiSeeds();
    WriteLayerSeeds();
    WriteMusicSeeds();
    Fuzz::Begin();
    return 0;
}
