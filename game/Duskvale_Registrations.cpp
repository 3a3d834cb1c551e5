// Static initialisation of the game, in order. A class's record goes at its
// place in the list below (its create function is the class's own Create):
//   BaseLevel;
//   then the checkpoint record;
//   BGMTrigger, CheckPointTrigger, CreditsScreen, Cutscene, FallingSpike,
//   FallingSpikeTrigger, FloatBlock, GameCamera, GameCameraTrigger, GameTimer,
//   GUICaption, GUICaptionTrigger, GUIElement, GUIMainMenu, GUIOptionsMenu,
//   GUIPauseMenu, GUIText, HeavyBlock, ITrigger, LadyBehavior, Level1 ...
//   Level8, LevelFinal, MovingPlatform, PhysicsBody;
//   then the gravity-body list, the gravity direction and the player list;
//   PlayerBehavior, ShiftingSpikes, SoundTrigger, SplashScreen, TitleLevel.
// Each record is listed in GameClassRegistrations too, in the same order.
// The core registry exists before the first record: it is made on first use.

#include "Duskvale_Registrations.h"

#include "Core_ClassRegistry.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Duskvale_GameTimer.h"
#include "Duskvale_SplashScreen.h"
#include "Duskvale_TitleLevel.h"

// --- BaseLevel ---------------------------------------------------------------

static const Core::ClassRegistration BaseLevelRecord("BaseLevel", &BaseLevel::Create);

CheckpointRecord Checkpoint = {false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};

// --- BGMTrigger ... PhysicsBody ------------------------------------------------

static const Core::ClassRegistration GameCameraRecord("GameCamera", &GameCamera::Create);
static const Core::ClassRegistration GameTimerRecord("GameTimer", &GameTimer::Create);

PhysicsBodyList GravityBodyList;
Math::Vector2D GravityDirection(0.0f, 0.0f);
PhysicsBodyList PlayerList;

// --- PlayerBehavior ... TitleLevel ---------------------------------------------

static const Core::ClassRegistration SplashScreenRecord("SplashScreen", &SplashScreen::Create);
static const Core::ClassRegistration TitleLevelRecord("TitleLevel", &TitleLevel::Create);

// Need no code: they start false.
bool GamePaused = false;
bool SoundMuted = false;

namespace Duskvale
{

const std::array<const Core::ClassRegistration*, 5> GameClassRegistrations = {
    &BaseLevelRecord,
    &GameCameraRecord,
    &GameTimerRecord,
    &SplashScreenRecord,
    &TitleLevelRecord,
};

std::size_t KeepGameClassesLinked()
{
    return GameClassRegistrations.size();
}

void ForgetLevelBodies()
{
    PlayerList.clear();
    GravityBodyList.clear();
}

} // namespace Duskvale
