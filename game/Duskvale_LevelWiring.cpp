/*
 * Holds every play level's wiring tables and the functions that apply them to zones in the running
 * level. BuildWirings fills one LevelWiring per level, AllLevelWirings keeps the result in a
 * function-local static built on first use, and FindLevelWiring hands a level its row by class
 * name. Each Wire function walks one table in order, finds each zone by class and name and skips
 * any that are absent. It writes only the cells that are not a Keep sentinel, so the zone
 * otherwise keeps its own value.
 */
#include "Duskvale_LevelWiring.h"

#include "Duskvale_BGMTrigger.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_SoundTrigger.h"

namespace Duskvale
{
namespace
{
// The object names the zones are bound to: the player every zone watches, the caption text object
// and the camera.
const char* const Player = "man";
const char* const Caption = "caption";
const char* const Camera = "camera0";

// Short aliases that keep each table row on one line; K marks a music time that the zone leaves at
// its default.
const float K = KeepTime;
const SoundZoneKind Effect = SoundZoneKind::Effect;
const SoundZoneKind Music = SoundZoneKind::Music;
const LoopSetting Keep = LoopSetting::Keep;

// Rows are pushed in level order, which AllLevelWirings passes on. Each row's tables follow
// LevelWiring's field order: captions, cameras, sounds, checkpoints, platforms. A level with
// nothing of a kind gets an empty vector, so its Wire call does nothing.
std::vector<LevelWiring> BuildWirings()
{
    std::vector<LevelWiring> levels;

    // Level one's third caption is the only row in the tables with a delay: 200 frames instead of
    // the zone's own.
    levels.push_back({"Level1",
                      {{"gui_trigger1", true, 3.0f, "Wh... where am i ...?", KeepDelay},
                       {"gui_trigger2", true, 3.0f, "How did I get here ...?", KeepDelay},
                       {"gui_trigger3", false, 10.0f, "<PRESS UP TO GO UP>", 200},
                       {"gui_trigger4", false, 1.0f, "<HOLD SPACE TO JUMP>", KeepDelay},
                       {"gui_trigger5", false, 1.0f, "<TAP SPACE LIGHTLY TO HOP INTO TIGHT GAPS>", KeepDelay},
                       {"gui_trigger6", false, 1.0f, "<MOMENTUM IS ESSENTIAL>", KeepDelay},
                       {"gui_trigger7", false, 3.0f, "<SPEED IS NEEDED TO CLEAR LARGE GAPS>", KeepDelay}},
                      {{"cam_trigger1", 100.0f, -100.0f, true}},
                      {{"bgm_trigger1", Music, "failure2", true, K, K, K, LoopSetting::Off}},
                      {},
                      {}});

    levels.push_back({"Level2",
                      {{"gui_trigger3", false, 1.0f, "<PRESS UP TO GO UP>", KeepDelay},
                       {"gui_trigger1", false, 1.0f, "<PRESS DOWN TO GO DOWN>", KeepDelay},
                       {"gui_trigger2", false, 1.0f, "<PRESS UP TO GO UP>", KeepDelay}},
                      {{"cam_trigger4", 100.0f, -100.0f, false},
                       {"cam_trigger1", 100.0f, -100.0f, true},
                       {"cam_trigger2", -100.0f, 100.0f, true},
                       {"cam_trigger3", 0.0f, 100.0f, false}},
                      {},
                      {},
                      {}});

    levels.push_back(
        {"Level3",
         {{"gui_trigger1", true, 4.0f, "<TAP/HOLD SPACE TO JUMP>", KeepDelay},
          {"gui_trigger2", true, 4.0f, "<YOU CAN INVERT GRAVITY ONCE WHILE FALLING IN MID-AIR>", KeepDelay}},
         {{"cam_trigger1", 100.0f, -200.0f, true}},
         {},
         {{"checkpt_trigger1", KeepGravity, KeepFacing}},
         {}});

    // Level four's first checkpoint restarts the player with gravity -1 and its second with
    // gravity 1; both keep the zone's facing.
    levels.push_back({"Level4",
                      {},
                      {{"cam_trigger3", 50.0f, -125.0f, true},
                       {"cam_trigger1", 100.0f, -125.0f, false},
                       {"cam_trigger2", 100.0f, 100.0f, false}},
                      {{"sound_trigger1", Effect, "failure", true, K, K, K, Keep},
                       {"sound_trigger3", Effect, "failure", true, K, K, K, Keep},
                       {"sound_trigger4", Effect, "failure", true, K, K, K, Keep}},
                      {{"checkpt_trigger1", -1, KeepFacing}, {"checkpt_trigger2", 1, KeepFacing}},
                      {{"platform4_1", "path4_1"},
                       {"platform4_2", "path4_2"},
                       {"platform4_3", "path4_3"},
                       {"platform4_4", "path4_4"}}});

    // Here bgm_trigger2 sets fade-in 0.25, fade-out 2.5 and hold 2.0, in SoundWiring's field
    // order, and keeps its loop. bgm_trigger1 keeps its fade-in, sets the other two times and
    // turns looping off.
    levels.push_back({"Level5",
                      {{"gui_trigger1", true, 3.0f, "Way up to SPIKY HELL... ? ", KeepDelay}},
                      {{"cam_trigger1", 100.0f, 200.0f, true}},
                      {{"sound_trigger1", Effect, "failure", true, K, K, K, Keep},
                       {"sound_trigger2", Effect, "failure", false, K, K, K, Keep},
                       {"bgm_trigger1", Music, "failure2", false, K, 1.5f, 0.5f, LoopSetting::Off},
                       {"bgm_trigger2", Music, "success0", false, 0.25f, 2.5f, 2.0f, Keep},
                       {"bgm_trigger3", Music, "success1", false, 1.0f, 2.0f, 2.5f, Keep}},
                      {{"checkpt_trigger1", KeepGravity, KeepFacing}, {"checkpt_trigger2", -1, KeepFacing}},
                      {}});

    levels.push_back({"Level6",
                      {{"gui_trigger1", true, 2.0f, "hmm... what's a blue box doing here?", KeepDelay}},
                      {{"cam_trigger1", 100.0f, -150.0f, true},
                       {"cam_trigger2", -120.0f, 100.0f, false},
                       {"cam_trigger3", 100.0f, 100.0f, false},
                       {"cam_trigger4", 100.0f, -100.0f, true}},
                      {},
                      {{"checkpt_trigger1", KeepGravity, -1}},
                      {}});

    levels.push_back({"Level7",
                      {{"gui_trigger1", true, 4.0f, "What in the world....?", KeepDelay},
                       {"gui_trigger2", false, 3.0f, ".....?", KeepDelay}},
                      {{"cam_trigger1", 100.0f, -100.0f, true},
                       {"cam_trigger2", 100.0f, 100.0f, false},
                       {"cam_trigger3", 100.0f, -60.0f, true},
                       {"cam_trigger4", 100.0f, -150.0f, true},
                       {"cam_trigger5", -100.0f, 30.0f, false},
                       {"cam_trigger5_1", -100.0f, 30.0f, false},
                       {"cam_trigger6", -100.0f, -200.0f, true},
                       {"cam_trigger7", -100.0f, 150.0f, false},
                       {"cam_trigger8", -100.0f, -100.0f, true},
                       {"cam_trigger9", 50.0f, 50.0f, false},
                       {"cam_trigger10", 50.0f, -125.0f, false}},
                      {{"sound_trigger2", Effect, "failure", true, K, K, K, Keep},
                       {"sound_trigger3", Effect, "failure", true, K, K, K, Keep},
                       {"sound_trigger5", Effect, "failure", true, K, K, K, Keep},
                       {"bgm_trigger1", Music, "failure2", false, K, 0.25f, 1.0f, Keep},
                       {"bgm_trigger2", Music, "success0", true, 0.1f, K, K, Keep},
                       {"bgm_trigger3", Music, "failure2", false, K, K, 4.0f, Keep}},
                      {{"checkpt_trigger1", KeepGravity, KeepFacing},
                       {"checkpt_trigger2", KeepGravity, KeepFacing},
                       {"checkpt_trigger3", KeepGravity, -1},
                       {"checkpt_trigger4", KeepGravity, -1}},
                      {{"platform2_3_1", "path2_3_1"},
                       {"platform2_3_2", "path2_3_2"},
                       {"platform2_3_3", "path2_3_3"},
                       {"platform2_5_1", "path2_5_1"},
                       {"platform2_5_2", "path2_5_2"},
                       {"platform2_6_1", "path2_6_1"},
                       {"platform2_6_2", "path2_6_2"},
                       {"platform2_6_3", "path2_6_3"},
                       {"platform2_6_4", "path2_6_4"},
                       {"platform2_7_1", "path2_7_1"}}});

    levels.push_back({"Level8",
                      {},
                      {{"cam_trigger1", 100.0f, -200.0f, true}},
                      {{"sound_trigger1", Effect, "failure", true, K, K, K, Keep}},
                      {},
                      {{"platform8_1", "path8_1"}}});

    levels.push_back({"LevelFinal",
                      {},
                      {},
                      {{"sound_trigger1", Effect, "failure", true, K, K, K, Keep},
                       {"bgm_trigger1", Music, "success2", false, 4.0f, 10.0f, 0.5f, Keep}},
                      {},
                      {}});
    return levels;
}
} // namespace

// Built on the first call and kept for the program's run; C++ runs a function-local static's
// initialiser once even when calls race. Because the vector is const and returned by reference,
// pointers into it from FindLevelWiring remain usable.
const std::vector<LevelWiring>& AllLevelWirings()
{
    static const std::vector<LevelWiring> levels = BuildWirings();
    return levels;
}

// A linear search comparing the name with each row's levelClass; the first match wins, and a name
// such as "Level9" returns null.
const LevelWiring* FindLevelWiring(const std::string& levelClass)
{
    for (const LevelWiring& level : AllLevelWirings())
        if (levelClass == level.levelClass)
            return &level;
    return nullptr;
}

void WireCaptions(const std::vector<CaptionWiring>& table)
{
    for (const CaptionWiring& row : table)
    {
        // Binds the zone to the caption object, then to the player. Duration and text are always
        // written; the delay is written only when the row gives one.
        GUICaptionTrigger* zone = FindObject<GUICaptionTrigger>(row.zone);
        if (zone == nullptr)
            continue;
        zone->Setup(Caption, row.once);
        zone->SetTarget(Player);
        zone->SetDuration(row.duration);
        zone->SetText(row.text);
        if (row.delayFrames != KeepDelay)
            zone->delayFrames = row.delayFrames;
    }
}

void WireCameras(const std::vector<CameraWiring>& table)
{
    for (const CameraWiring& row : table)
    {
        GameCameraTrigger* zone = FindObject<GameCameraTrigger>(row.zone);
        if (zone == nullptr)
            continue;
        // Every camera row passes false as Setup's second argument, whereas captions and sounds
        // pass the row's once flag.
        zone->Setup(Camera, false);
        zone->SetTarget(Player);
        zone->SetOffsetX(row.offsetX);
        zone->SetOffsetY(row.offsetY);
        zone->restoreOnLeave = row.restoreOnLeave;
    }
}

void WireSounds(const std::vector<SoundWiring>& table)
{
    for (const SoundWiring& row : table)
    {
        // Effect rows use only zone, sound and once, and their time and loop cells are ignored;
        // every effect row holds K and Keep there.
        if (row.kind == SoundZoneKind::Effect)
        {
            SoundTrigger* zone = FindObject<SoundTrigger>(row.zone);
            if (zone == nullptr)
                continue;
            zone->Setup(row.sound, row.once);
            zone->SetTarget(Player);
            continue;
        }
        // Music rows: each time cell overrides the zone's default unless it equals KeepTime, so -1
        // itself can never be set as a time.
        BGMTrigger* zone = FindObject<BGMTrigger>(row.zone);
        if (zone == nullptr)
            continue;
        zone->Setup(row.sound, row.once);
        zone->SetTarget(Player);
        if (row.fadeInTime != KeepTime)
            zone->SetFadeInTime(row.fadeInTime);
        if (row.fadeOutTime != KeepTime)
            zone->SetFadeOutTime(row.fadeOutTime);
        if (row.holdTime != KeepTime)
            zone->SetHoldTime(row.holdTime);
        // Keep leaves the zone's loop flag as it is; On and Off map to true and false. For
        // example, level one's bgm_trigger1 is set not to loop.
        if (row.loop != LoopSetting::Keep)
            zone->SetLoop(row.loop == LoopSetting::On);
    }
}

void WireCheckpoints(const std::vector<CheckpointWiring>& table)
{
    for (const CheckpointWiring& row : table)
    {
        // Checkpoints need no Setup call. Gravity and facing use 0 as the keep value, so a cell of
        // -1 or 1 overwrites; level six's checkpoint keeps gravity and sets facing to -1.
        CheckPointTrigger* zone = FindObject<CheckPointTrigger>(row.zone);
        if (zone == nullptr)
            continue;
        zone->SetTarget(Player);
        if (row.gravity != KeepGravity)
            zone->gravity = row.gravity;
        if (row.facing != KeepFacing)
            zone->facing = row.facing;
    }
}

// Only platforms found under their level name get a path, and SetPath also renames each one
// "platform".
void GivePlatformsTheirPaths(const std::vector<PlatformWiring>& table)
{
    for (const PlatformWiring& row : table)
        if (MovingPlatform* platform = FindObject<MovingPlatform>(row.platform))
            platform->SetPath(row.path);
}

// Returns false before doing anything when the level is not initialised or the game is paused, so
// callers such as LevelFinal::Update leave their frame early. Otherwise the flicker is updated
// before the timer is advanced by dt.
bool StepFlickerAndTimer(BaseLevel& level, float dt)
{
    if (!level.initialised || GamePaused)
        return false;
    level.UpdateFlicker();
    level.flickerTimer.Elapse(dt);
    return true;
}

// Each name is looked up as a music zone and faded at once; names that are not found are skipped.
void FadeOutMusicZones(const std::vector<const char*>& zones)
{
    for (const char* name : zones)
        if (BGMTrigger* zone = FindObject<BGMTrigger>(name))
            zone->FadeOutNow();
}

void FadeOutThreeMusicZones()
{
    FadeOutMusicZones({"bgm_trigger1", "bgm_trigger2", "bgm_trigger3"});
}

} // namespace Duskvale
