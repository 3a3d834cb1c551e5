#pragma once
// What each play level binds to its named zones at the start of play: the
// captions they type, the camera offsets they apply, the sounds and music
// they start, what the checkpoints record and which path each moving
// platform follows. The tables are the levels' only copy of these values;
// the levels wire from them and the tests check the wiring against them.
//
// Every zone is found by its class and name, bound to the object it acts on
// (ITrigger::Setup) and set to watch the player "man". A zone missing from
// the level's content is skipped.

#include <cstdint>
#include <string>
#include <vector>

class BaseLevel;

namespace Duskvale
{

// A blank cell of a table: the zone keeps its own default.
const float KeepTime = -1.0f;
const std::int32_t KeepDelay = -1;
const std::int32_t KeepGravity = 0;
const std::int32_t KeepFacing = 0;

// A GUICaptionTrigger bound to the caption "caption".
struct CaptionWiring
{
    const char* zone;
    bool once;
    float duration; // seconds the caption stays
    const char* text;
    std::int32_t delayFrames; // KeepDelay: typed at once
};

// A GameCameraTrigger bound to the camera "camera0".
struct CameraWiring
{
    const char* zone;
    float offsetX;
    float offsetY;
    bool restoreOnLeave;
};

enum class SoundZoneKind
{
    Effect, // SoundTrigger: plays the sound on entry
    Music   // BGMTrigger: fades the music in and out
};

enum class LoopSetting
{
    Keep,
    On,
    Off
};

// A SoundTrigger or BGMTrigger bound to a sound; the times only for music.
struct SoundWiring
{
    const char* zone;
    SoundZoneKind kind;
    const char* sound;
    bool once;
    float fadeInTime;  // KeepTime: the zone's default
    float fadeOutTime; // KeepTime: the zone's default
    float holdTime;    // KeepTime: the zone's default
    LoopSetting loop;
};

// A CheckPointTrigger; `gravity` and `facing` are written over the zone's
// own when not KeepGravity and KeepFacing (gravity -1 restarts the player
// on the ceiling, facing -1 facing left with the camera to his right).
struct CheckpointWiring
{
    const char* zone;
    std::int32_t gravity;
    std::int32_t facing;
};

// A MovingPlatform and the path it is given (it is then named "platform").
struct PlatformWiring
{
    const char* platform;
    const char* path;
};

// One level's tables, each in the order the level wires them.
struct LevelWiring
{
    const char* levelClass;
    std::vector<CaptionWiring> captions;
    std::vector<CameraWiring> cameras;
    std::vector<SoundWiring> sounds;
    std::vector<CheckpointWiring> checkpoints;
    std::vector<PlatformWiring> platforms;
};

// The tables of the play level of that class ("Level1" ... "Level8",
// "LevelFinal"); null for any other name.
const LevelWiring* FindLevelWiring(const std::string& levelClass);
// Every play level's tables, in level order.
const std::vector<LevelWiring>& AllLevelWirings();

// The wiring of one table each; missing zones and objects are skipped.
void WireCaptions(const std::vector<CaptionWiring>& table);
void WireCameras(const std::vector<CameraWiring>& table);
void WireSounds(const std::vector<SoundWiring>& table);
void WireCheckpoints(const std::vector<CheckpointWiring>& table);
void GivePlatformsTheirPaths(const std::vector<PlatformWiring>& table);

// The per-frame step of the play levels after level one: once the level is
// initialised and the game not paused, the flicker follows the timer, then
// the timer runs by dt. True when the step ran.
bool StepFlickerAndTimer(BaseLevel& level, float dt);

// The end of level of levels five and seven: every music zone of the
// names fades out now, in order ("bgm_trigger1" for one name).
void FadeOutMusicZones(const std::vector<const char*>& zones);
// "bgm_trigger1", "bgm_trigger2" and "bgm_trigger3", in that order.
void FadeOutThreeMusicZones();

} // namespace Duskvale
