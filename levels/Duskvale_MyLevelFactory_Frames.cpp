// The frame builders of the thirteen level kinds: one table row per kind,
// walked by one builder. The content drivers live in the content units
// (Duskvale_MyLevelFactory_<kind>_<unit>).

#include "Duskvale_MyLevelFactory.h"

#include "Duskvale_ContentUnits.h"
#include "Duskvale_CreditsScreen.h"
#include "Duskvale_Cutscene.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_Level1.h"
#include "Duskvale_Level2.h"
#include "Duskvale_Level3.h"
#include "Duskvale_Level4.h"
#include "Duskvale_Level5.h"
#include "Duskvale_Level6.h"
#include "Duskvale_Level7.h"
#include "Duskvale_Level8.h"
#include "Duskvale_LevelFinal.h"
#include "Duskvale_SplashScreen.h"
#include "Duskvale_TitleLevel.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Viewport.h"

#include <cstdlib>
#include <ctime>

namespace
{

// The rectangle one layer's collision grid covers: the corner at (x, y), then width and height in
// world units, all handed to SetCollisionProperties together with GridCell.
struct LayerGrid
{
    float x;
    float y;
    std::int32_t width;
    std::int32_t height;
};

// An 800 by 600 area centred on the origin, from (-400, -300) to (400, 300), the same size as the
// 800 by 600 viewport built below.
constexpr LayerGrid DefaultGrid{-400.0f, -300.0f, 800, 600};
// The cell size passed with every grid, whatever its extent.
constexpr std::int32_t GridCell = 100;

// The six music files; kinds that play the same file share its cached
// jukebox pointer (each build makes its own jukebox).
const char* const MusicFiles[Duskvale::LevelMusicCount] = {
    "\\Resources\\JukeBoxes\\JukeBoxMenu\\title_bgm.wav",
    "\\Resources\\JukeBoxes\\JukeBoxLevel1\\Amb_HauntingWindLoop1.wav",
    "\\Resources\\JukeBoxes\\JukeBoxLevel2\\bgm0.wav",
    "\\Resources\\JukeBoxes\\JukeBoxLevel3\\HauntingVoicesLoop1.wav",
    "\\Resources\\JukeBoxes\\JukeBoxLevel4\\bgm2.wav",
    "\\Resources\\JukeBoxes\\JukeBoxLevelCutscene\\heartbeat.wav",
};
// A music value that builds and attaches no jukebox; any other value indexes both MusicFiles and
// the factory's jukeboxes array.
constexpr int NoMusic = -1;

// A parameterless MyLevelFactory member called on this; each kind's three drivers fill its HUD,
// layer1 and layer2, in that order.
typedef void (MyLevelFactory::*LayerDriver)();

// Everything that differs between level kinds when the frame is built; BuildLevelFrame reads one
// row, selected by kind.
struct KindFrame
{
    // Index 0 is the HUD layer, 1 is layer1 and 2 is layer2.
    LayerGrid grids[3];
    // True builds a GameCamera, false a plain Lumora::Camera; both use 45 degrees.
    bool followCamera;
    // The camera's starting position; only kinds 2, 8 and 9 move it from the origin.
    float cameraX;
    float cameraY;
    // True clears to a grey of 1/255 in each channel, false to opaque black.
    bool greyClear;
    int music;
    // Handed to SetMusicVolume; kinds 1, 10 and 11 use 1, and the other kinds with music use 0.
    float musicVolume;
    // After the drivers run, the slot's object, if any, is mounted on the camera; kinds 0 to 3 and
    // 9 to 11 have no slot.
    Duskvale::ContentSlot* whitebox;
    LayerDriver drivers[3];
};

// Row n serves kind n, and BuildLevelFrame indexes it unchecked, so kind must be below
// LevelKindCount; kinds 2 and 9 share the layer2 grid, the camera start (-4056, -4) and the grey
// clear.
const KindFrame KindFrames[Duskvale::LevelKindCount] = {
    {{DefaultGrid, DefaultGrid, DefaultGrid}, false, 0, 0, false, NoMusic, 0, nullptr,
     {&MyLevelFactory::BuildKind0Layer0, &MyLevelFactory::BuildKind0Layer1, &MyLevelFactory::BuildKind0Layer2}},
    {{DefaultGrid, {-600, -300, 1202, 600}, DefaultGrid}, false, 0, 0, false, 0, 1, nullptr,
     {&MyLevelFactory::BuildKind1Layer0, &MyLevelFactory::BuildKind1Layer1, &MyLevelFactory::BuildKind1Layer2}},
    {{{-416, -304, 832, 608}, {-3088, -336, 4087, 661}, {-4072, -300, 4472, 600}}, true, -4056, -4, true, 1,
     0, nullptr,
     {&MyLevelFactory::BuildKind2Layer0, &MyLevelFactory::BuildKind2Layer1, &MyLevelFactory::BuildKind2Layer2}},
    {{{-416, -304, 1534, 608}, {-593, -520, 1669, 1040}, DefaultGrid}, true, 0, 0, false, 2, 0, nullptr,
     {&MyLevelFactory::BuildKind3Layer0, &MyLevelFactory::BuildKind3Layer1, &MyLevelFactory::BuildKind3Layer2}},
    {{{-416, -304, 832, 608}, {-1000, -417, 2011, 913}, DefaultGrid}, true, 0, 0, false, 3, 0,
     &Duskvale::Kind4Whitebox,
     {&MyLevelFactory::BuildKind4Layer0, &MyLevelFactory::BuildKind4Layer1, &MyLevelFactory::BuildKind4Layer2}},
    {{{-416, -304, 832, 608}, {-1007, -500, 4006, 1394}, DefaultGrid}, true, 0, 0, false, 4, 0,
     &Duskvale::Kind5Whitebox,
     {&MyLevelFactory::BuildKind5Layer0, &MyLevelFactory::BuildKind5Layer1, &MyLevelFactory::BuildKind5Layer2}},
    {{DefaultGrid, {-1000, -823, 3526, 1323}, DefaultGrid}, true, 0, 0, false, 4, 0, &Duskvale::Kind6Whitebox,
     {&MyLevelFactory::BuildKind6Layer0, &MyLevelFactory::BuildKind6Layer1, &MyLevelFactory::BuildKind6Layer2}},
    {{DefaultGrid, {-894, -1062, 1785, 2356}, DefaultGrid}, true, 0, 0, false, 1, 0, &Duskvale::Kind7Whitebox,
     {&MyLevelFactory::BuildKind7Layer0, &MyLevelFactory::BuildKind7Layer1, &MyLevelFactory::BuildKind7Layer2}},
    {{DefaultGrid, {-1683, -2593, 6323, 4530}, {-1283, -2062, 1683, 2362}}, true, -1267, -2046, false, 4, 0,
     &Duskvale::Kind8Whitebox,
     {&MyLevelFactory::BuildKind8Layer0, &MyLevelFactory::BuildKind8Layer1, &MyLevelFactory::BuildKind8Layer2}},
    {{DefaultGrid, {-3090, -671, 4691, 1252}, {-4072, -300, 4472, 600}}, true, -4056, -4, true, 1, 0,
     nullptr,
     {&MyLevelFactory::BuildKind9Layer0, &MyLevelFactory::BuildKind9Layer1, &MyLevelFactory::BuildKind9Layer2}},
    {{DefaultGrid, DefaultGrid, DefaultGrid}, false, 0, 0, false, 5, 1, nullptr,
     {&MyLevelFactory::BuildKind10Layer0, &MyLevelFactory::BuildKind10Layer1, &MyLevelFactory::BuildKind10Layer2}},
    {{DefaultGrid, {-400, -2287, 800, 2587}, DefaultGrid}, false, 0, 0, false, 0, 1, nullptr,
     {&MyLevelFactory::BuildKind11Layer0, &MyLevelFactory::BuildKind11Layer1, &MyLevelFactory::BuildKind11Layer2}},
    {{DefaultGrid, {-906, -893, 2918, 1780}, DefaultGrid}, true, 0, 0, false, 2, 0, &Duskvale::Kind12Whitebox,
     {&MyLevelFactory::BuildKind12Layer0, &MyLevelFactory::BuildKind12Layer1, &MyLevelFactory::BuildKind12Layer2}},
};

// The level object of a kind's class.
Lumora::Level* CreateLevelObject(std::uint32_t kind)
{
    // Kinds 0 to 11 each get their own class; every other kind, including 12, falls to the default
    // and gets a Level8.
    switch (kind)
    {
    case 0:
        return LUMORA_NEW SplashScreen;
    case 1:
        return LUMORA_NEW TitleLevel;
    case 2:
        return LUMORA_NEW Level1;
    case 3:
        return LUMORA_NEW Level2;
    case 4:
        return LUMORA_NEW Level3;
    case 5:
        return LUMORA_NEW Level4;
    case 6:
        return LUMORA_NEW Level5;
    case 7:
        return LUMORA_NEW Level6;
    case 8:
        return LUMORA_NEW Level7;
    case 9:
        return LUMORA_NEW LevelFinal;
    case 10:
        return LUMORA_NEW Cutscene;
    case 11:
        return LUMORA_NEW CreditsScreen;
    default:
        return LUMORA_NEW Level8;
    }
}

// The grid is given in world units around the layer's origin; the cell size is always GridCell.
void SetGrid(Lumora::Layer* layer, const LayerGrid& grid)
{
    layer->SetCollisionProperties(Math::Vector2D(grid.x, grid.y), grid.width, grid.height, GridCell);
}

} // namespace

// LayerContext uses these calls from then on; a null pointer sends it back to its function-static
// default set.
void MyLevelFactory::SetContentCalls(Duskvale::ContentCalls* calls)
{
    m_ContentCalls = calls;
}

// Builds the level object, optional jukebox, three layers, camera and viewport, runs the kind's
// three drivers, mounts the whitebox, then reports the kind through OnLevelBuilt and returns the
// level.
Lumora::Level* MyLevelFactory::BuildLevelFrame(std::uint32_t kind)
{
    const KindFrame& frame = KindFrames[kind];
    const Core::String name = Duskvale::LevelKindNames[kind];

    // The level is stored in levels[kind], replacing whatever an earlier build of the same kind
    // left there.
    Lumora::Level* level = CreateLevelObject(kind);
    level->SetName(name);
    // The viewport clears the screen; the level does not clear it again.
    level->SetClearBackBuffer(false);
    levels[kind] = level;

    if (frame.music != NoMusic)
    {
        // This must come before the next line: BuildJukeBox writes the jukeboxes slot that
        // CreateJukeBox reads. Kinds 1 and 11 both use file 0, so the later build replaces the
        // slot.
        BuildJukeBox(kind);
        level->CreateJukeBox(jukeboxes[std::size_t(frame.music)]);
    }

    // hudLayer, layer1 and layer2 are members overwritten by each build; the drivers reach them
    // through LayerOf, so all three must exist before the drivers run.
    hudLayer = LUMORA_NEW Lumora::Layer(0.0f);
    hudLayer->SetName(name + "_HUD");
    SetGrid(hudLayer, frame.grids[0]);
    // At z 724.26398 a camera of 45 degrees shows one world unit of the
    // layers at z 0 per pixel of the 800 by 600 view.
    layer1 = LUMORA_NEW Lumora::Layer(0.0f);
    layer1->SetName("layer1");
    layer1->SetScale(1.0f, 1.0f);
    layer1->SetRotation(0.0f);
    SetGrid(layer1, frame.grids[1]);
    layer2 = LUMORA_NEW Lumora::Layer(724.26398f);
    layer2->SetName("layer2");
    layer2->SetScale(1.0f, 1.0f);
    layer2->SetRotation(0.0f);
    SetGrid(layer2, frame.grids[2]);

    Lumora::Camera* camera =
        frame.followCamera ? LUMORA_NEW GameCamera(45.0f) : LUMORA_NEW Lumora::Camera(45.0f);
    camera->SetName("camera0");
    camera->SetPosition(frame.cameraX, frame.cameraY);
    // The camera lives on layer2, the layer at z 724.26398.
    layer2->AddGameObject(camera, false, nullptr);
    // Kept per kind, like levels, so each kind's camera can be found after its build.
    cameras[kind] = camera;

    viewport = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
    // One 8-bit step above black, about 0.0039 per channel.
    const float grey = 1.0f / 255.0f;
    viewport->SetClearColor(frame.greyClear ? Math::Color(grey, grey, grey, 1.0f) : Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    viewport->SetCamera(camera);

    // Layers are added in HUD, layer1, layer2 order, the same indices that LayerOf and the grids
    // use.
    level->AddLayer(hudLayer);
    level->AddLayer(layer1);
    level->AddLayer(layer2);
    level->AddViewport(viewport);

    // Drivers run after the layers, camera and viewport are attached, so content they add lands in
    // a fully assembled level.
    for (LayerDriver driver : frame.drivers)
        (this->*driver)();

    // The death-flash overlay follows the camera. A kind whose content does
    // not make it yet leaves its slot null, and nothing is mounted.
    if (frame.whitebox != nullptr && frame.whitebox->Get() != nullptr)
        camera->Mount(frame.whitebox->Get());

    // Called last, once the drivers and the whitebox mount have finished with this kind.
    OnLevelBuilt(std::int32_t(kind));
    return level;
}

// Reads frame.music as an array index, so it needs a kind whose music is not NoMusic;
// BuildLevelFrame checks this before calling. The file's path is the game directory followed by
// the entry from MusicFiles.
void MyLevelFactory::BuildJukeBox(std::uint32_t kind)
{
    const KindFrame& frame = KindFrames[kind];
    Core::StringVector paths;
    paths.push_back(Lumora::Game::GetDirectory() + MusicFiles[frame.music]);
    Lumora::JukeBox* jukebox = LUMORA_NEW Lumora::JukeBox(paths);
    jukebox->SetFadeTime(0.0f);
    // Seeds the C library's rand with the current time on each call.
    std::srand(unsigned(std::time(nullptr)));
    jukebox->SetShuffle(false);
    jukebox->SetRepeat(true);
    jukebox->PlayMusic(-1);
    jukebox->SetMusicVolume(frame.musicVolume, 0.0f);
    // The slot is shared by every kind using the same music index; each call replaces it with the
    // new jukebox.
    jukeboxes[std::size_t(frame.music)] = jukebox;
}

// 0 gives the HUD layer, 1 gives layer1, and every other value gives layer2.
Lumora::Layer* MyLevelFactory::LayerOf(std::uint32_t layer) const
{
    return layer == 0 ? hudLayer : layer == 1 ? layer1 : layer2;
}

Duskvale::LayerBuild MyLevelFactory::LayerContext(std::uint32_t layer)
{
    // A single default-constructed set shared by every factory and every call, used whenever no
    // calls were set.
    static Duskvale::ContentCalls frameworkCalls;
    Duskvale::ContentCalls& calls = m_ContentCalls != nullptr ? *m_ContentCalls : frameworkCalls;
    // The fourth field is true only for layer 0, the HUD.
    return Duskvale::LayerBuild{calls, collisionActors, LayerOf(layer), layer == 0};
}

void MyLevelFactory::LoadLayerCollision(std::uint32_t kind, std::uint32_t layer)
{
    // For example, kind 8 and layer 2 give "level8_layer2.txt", read from "Resources\Layers
    // Collisions" under the game directory.
    const std::string file = "level" + std::to_string(kind) + "_layer" + std::to_string(layer) + ".txt";
    LayerOf(layer)->ReadStaticCollision(Lumora::Game::GetDirectory() + "\\Resources\\Layers Collisions\\" +
                                        Core::String(file));
}
