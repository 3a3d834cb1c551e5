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
#include "Duskvale_GUIElement.h"
#include "Duskvale_GameState.h"

// --- BaseLevel ---------------------------------------------------------------

CheckpointRecord Checkpoint = {false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};

// --- BGMTrigger ... PhysicsBody ------------------------------------------------

LUMORA_IMPLEMENT_CLASS(GUIElement, "GUIElement")

PhysicsBodyList GravityBodyList;
Math::Vector2D GravityDirection(0.0f, 0.0f);
PhysicsBodyList PlayerList;

// --- PlayerBehavior ... TitleLevel ---------------------------------------------

// Need no code: they start false.
bool GamePaused = false;
bool SoundMuted = false;

namespace Duskvale
{

const std::array<const Core::ClassRegistration*, 1> GameClassRegistrations = {
    &GUIElement::s_ClassRegistration,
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
