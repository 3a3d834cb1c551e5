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
#include "Duskvale_BGMTrigger.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_Blocks.h"
#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_CreditsScreen.h"
#include "Duskvale_Cutscene.h"
#include "Duskvale_FallingSpikeTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIMainMenu.h"
#include "Duskvale_GUIOptionsMenu.h"
#include "Duskvale_GUIPauseMenu.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_GameTimer.h"
#include "Duskvale_ITrigger.h"
#include "Duskvale_LadyBehavior.h"
#include "Duskvale_Level1.h"
#include "Duskvale_Level2.h"
#include "Duskvale_Level3.h"
#include "Duskvale_Level4.h"
#include "Duskvale_Level5.h"
#include "Duskvale_Level6.h"
#include "Duskvale_Level7.h"
#include "Duskvale_Level8.h"
#include "Duskvale_LevelFinal.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_PhysicsBody.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_SoundTrigger.h"
#include "Duskvale_SplashScreen.h"
#include "Duskvale_TitleLevel.h"

// --- BaseLevel ---------------------------------------------------------------

const Core::ClassRegistration BaseLevel::s_ClassRegistration("BaseLevel", &BaseLevel::Create);

// Defined between BaseLevel's record and the other records, where the header list places it, which
// fixes when it is initialised relative to them within this file.
CheckpointRecord Checkpoint = {false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};

// --- BGMTrigger ... PhysicsBody ------------------------------------------------

const Core::ClassRegistration BGMTrigger::s_ClassRegistration("BGMTrigger", &BGMTrigger::Create);
// Each record pairs the class's name, spelled as the class, with its own Create, in the
// alphabetical run that GameClassRegistrations repeats.
const Core::ClassRegistration CheckPointTrigger::s_ClassRegistration("CheckPointTrigger", &CheckPointTrigger::Create);
const Core::ClassRegistration CreditsScreen::s_ClassRegistration("CreditsScreen", &CreditsScreen::Create);
const Core::ClassRegistration Cutscene::s_ClassRegistration("Cutscene", &Cutscene::Create);
const Core::ClassRegistration FallingSpike::s_ClassRegistration("FallingSpike", &FallingSpike::Create);
const Core::ClassRegistration FallingSpikeTrigger::s_ClassRegistration("FallingSpikeTrigger",
                                                                      &FallingSpikeTrigger::Create);
const Core::ClassRegistration FloatBlock::s_ClassRegistration("FloatBlock", &FloatBlock::Create);
const Core::ClassRegistration GameCamera::s_ClassRegistration("GameCamera", &GameCamera::Create);
const Core::ClassRegistration GameCameraTrigger::s_ClassRegistration("GameCameraTrigger", &GameCameraTrigger::Create);
const Core::ClassRegistration GameTimer::s_ClassRegistration("GameTimer", &GameTimer::Create);
const Core::ClassRegistration GUICaption::s_ClassRegistration("GUICaption", &GUICaption::Create);
const Core::ClassRegistration GUICaptionTrigger::s_ClassRegistration("GUICaptionTrigger", &GUICaptionTrigger::Create);
const Core::ClassRegistration GUIElement::s_ClassRegistration("GUIElement", &GUIElement::Create);
const Core::ClassRegistration GUIMainMenu::s_ClassRegistration("GUIMainMenu", &GUIMainMenu::Create);
const Core::ClassRegistration GUIOptionsMenu::s_ClassRegistration("GUIOptionsMenu", &GUIOptionsMenu::Create);
const Core::ClassRegistration GUIPauseMenu::s_ClassRegistration("GUIPauseMenu", &GUIPauseMenu::Create);
const Core::ClassRegistration GUIText::s_ClassRegistration("GUIText", &GUIText::Create);
const Core::ClassRegistration HeavyBlock::s_ClassRegistration("HeavyBlock", &HeavyBlock::Create);
const Core::ClassRegistration ITrigger::s_ClassRegistration("ITrigger", &ITrigger::Create);
const Core::ClassRegistration LadyBehavior::s_ClassRegistration("LadyBehavior", &LadyBehavior::Create);
const Core::ClassRegistration Level1::s_ClassRegistration("Level1", &Level1::Create);
const Core::ClassRegistration Level2::s_ClassRegistration("Level2", &Level2::Create);
const Core::ClassRegistration Level3::s_ClassRegistration("Level3", &Level3::Create);
const Core::ClassRegistration Level4::s_ClassRegistration("Level4", &Level4::Create);
const Core::ClassRegistration Level5::s_ClassRegistration("Level5", &Level5::Create);
const Core::ClassRegistration Level6::s_ClassRegistration("Level6", &Level6::Create);
const Core::ClassRegistration Level7::s_ClassRegistration("Level7", &Level7::Create);
const Core::ClassRegistration Level8::s_ClassRegistration("Level8", &Level8::Create);
const Core::ClassRegistration LevelFinal::s_ClassRegistration("LevelFinal", &LevelFinal::Create);
const Core::ClassRegistration MovingPlatform::s_ClassRegistration("MovingPlatform", &MovingPlatform::Create);
// PhysicsBody's record comes before the two body lists and the gravity direction that follow it.
const Core::ClassRegistration PhysicsBody::s_ClassRegistration("PhysicsBody", &PhysicsBody::Create);

// ForgetLevelBodies clears this list and PlayerList but leaves GravityDirection as it is.
PhysicsBodyList GravityBodyList;
// Flip in the player machines compares against this value, and (0, 0) equals neither of the two
// directions it sets.
Math::Vector2D GravityDirection(0.0f, 0.0f);
PhysicsBodyList PlayerList;

// --- PlayerBehavior ... TitleLevel ---------------------------------------------

const Core::ClassRegistration PlayerBehavior::s_ClassRegistration("PlayerBehavior", &PlayerBehavior::Create);
// The records from PlayerBehavior on are made after the game-wide values above, in the order the
// header list gives.
const Core::ClassRegistration ShiftingSpikes::s_ClassRegistration("ShiftingSpikes", &ShiftingSpikes::Create);
const Core::ClassRegistration SoundTrigger::s_ClassRegistration("SoundTrigger", &SoundTrigger::Create);
const Core::ClassRegistration SplashScreen::s_ClassRegistration("SplashScreen", &SplashScreen::Create);
const Core::ClassRegistration TitleLevel::s_ClassRegistration("TitleLevel", &TitleLevel::Create);

// Need no code: they start false.
bool GamePaused = false;
bool SoundMuted = false;

namespace Duskvale
{

// The header's extern declaration, included above, gives this namespace-scope const array external
// linkage; without it a const here would be local to this file. The size 37 must equal the number
// of entries: fewer would leave null pointers at the end, and more would not compile.
const std::array<const Core::ClassRegistration*, 37> GameClassRegistrations = {
    &BaseLevel::s_ClassRegistration,
    &BGMTrigger::s_ClassRegistration,
    &CheckPointTrigger::s_ClassRegistration,
    &CreditsScreen::s_ClassRegistration,
    &Cutscene::s_ClassRegistration,
    &FallingSpike::s_ClassRegistration,
    &FallingSpikeTrigger::s_ClassRegistration,
    &FloatBlock::s_ClassRegistration,
    &GameCamera::s_ClassRegistration,
    &GameCameraTrigger::s_ClassRegistration,
    &GameTimer::s_ClassRegistration,
    &GUICaption::s_ClassRegistration,
    &GUICaptionTrigger::s_ClassRegistration,
    &GUIElement::s_ClassRegistration,
    &GUIMainMenu::s_ClassRegistration,
    &GUIOptionsMenu::s_ClassRegistration,
    &GUIPauseMenu::s_ClassRegistration,
    &GUIText::s_ClassRegistration,
    &HeavyBlock::s_ClassRegistration,
    &ITrigger::s_ClassRegistration,
    &LadyBehavior::s_ClassRegistration,
    &Level1::s_ClassRegistration,
    &Level2::s_ClassRegistration,
    &Level3::s_ClassRegistration,
    &Level4::s_ClassRegistration,
    &Level5::s_ClassRegistration,
    &Level6::s_ClassRegistration,
    &Level7::s_ClassRegistration,
    &Level8::s_ClassRegistration,
    &LevelFinal::s_ClassRegistration,
    &MovingPlatform::s_ClassRegistration,
    &PhysicsBody::s_ClassRegistration,
    &PlayerBehavior::s_ClassRegistration,
    &ShiftingSpikes::s_ClassRegistration,
    &SoundTrigger::s_ClassRegistration,
    &SplashScreen::s_ClassRegistration,
    &TitleLevel::s_ClassRegistration};

std::size_t KeepGameClassesLinked()
{
    // Always 37, the array's fixed size; the call matters more than the value it returns.
    return GameClassRegistrations.size();
}

void ForgetLevelBodies()
{
    // Only the two lists are emptied; the checkpoint, GravityDirection and the flags keep their
    // values.
    PlayerList.clear();
    GravityBodyList.clear();
}

} // namespace Duskvale
