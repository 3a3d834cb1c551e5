/*
 * Gathers the animation lists and HUD row templates that several level content units share. Each
 * Animation entry names a sheet, a grid of columns by rows frames and a delay; CreateSprite loads
 * the sheet from Resources\Animations\<sheet>.png and names the animation after it. A sprite row
 * points at one list through ListOf, and its starting animation is an index into that list. The
 * Hud rows are complete text and sprite rows whose chained calls (ZOrder, Hidden, Scale, Opacity,
 * Collision, Color) change the defaults one setting at a time.
 */
#pragma once
// The animation lists that several content units share. Every object drawn
// from one list carries one collision actor, whichever level it stands in.

#include "Duskvale_ContentRows.h"

namespace Duskvale
{

// The player: 0 walk, 1 run, 2 idle, 3 jog, 4 jump, 5 die.
inline constexpr AnimationRow PlayerAnimations[] = {
    Animation("MAN_WALK", 3, 2, 0.08f), Animation("MAN_RUN", 3, 2, 0.065f), Animation("MAN_IDLE", 2, 2, 0.4f),
    Animation("MAN_JOG", 3, 2, 0.08f),  Animation("MAN_JUMP", 1, 1, 1.0f),   Animation("MAN_DIE", 1, 1, 1.0f)};
// Index of MAN_IDLE, the third entry of PlayerAnimations; it has to change if that list is
// reordered.
constexpr std::uint32_t PlayerIdleAnimation = 2;

// Two frames in a 2 by 1 grid at 0.04 s each, so one pass through the flicker takes 0.08 s.
inline constexpr AnimationRow BlackFlickerAnimations[] = {Animation("BLACKFLICKER", 2, 1, 0.04f)};
// One still frame, used by both the pause overlay and the options box below.
inline constexpr AnimationRow OverlayAnimations[] = {Animation("OVERLAY", 1, 1, 1.0f)};
// The fade box's sheet; HudFadeBox scales this single frame 26 by 19.
inline constexpr AnimationRow BoxAnimations[] = {Animation("BOX", 1, 1, 1.0f)};
// Menu items: index 0 the "_0" sheet, index 1 the "_1" sheet.
inline constexpr AnimationRow ResumeAnimations[] = {Animation("RESUME_0", 1, 1, 1.0f), Animation("RESUME_1", 1, 1, 1.0f)};
// Like the other menu lists, a sprite that switches between index 0 and 1 swaps between the two
// sheets without rebuilding its list.
inline constexpr AnimationRow QuitAnimations[] = {Animation("QUIT_0", 1, 1, 1.0f), Animation("QUIT_1", 1, 1, 1.0f)};
inline constexpr AnimationRow RestartAnimations[] = {Animation("RESTART_0", 1, 1, 1.0f),
                                                     Animation("RESTART_1", 1, 1, 1.0f)};
inline constexpr AnimationRow OptionsAnimations[] = {Animation("OPTIONS_0", 1, 1, 1.0f),
                                                     Animation("OPTIONS_1", 1, 1, 1.0f)};
inline constexpr AnimationRow FullScreenAnimations[] = {Animation("FULLSCREEN_0", 1, 1, 1.0f),
                                                        Animation("FULLSCREEN_1", 1, 1, 1.0f)};
inline constexpr AnimationRow MuteAnimations[] = {Animation("MUTE_0", 1, 1, 1.0f), Animation("MUTE_1", 1, 1, 1.0f)};
inline constexpr AnimationRow CreditsItemAnimations[] = {Animation("CREDITS_0", 1, 1, 1.0f),
                                                         Animation("CREDITS_1", 1, 1, 1.0f)};
inline constexpr AnimationRow DoorAnimations[] = {Animation("DOOR", 1, 1, 1.0f)};
// The trigger lists each hold one still frame, so they are drawn from a single sheet per trigger
// kind.
inline constexpr AnimationRow CaptionTriggerAnimations[] = {Animation("GUITRIGGER", 1, 1, 1.0f)};
inline constexpr AnimationRow CameraTriggerAnimations[] = {Animation("CAMERATRIGGER", 1, 1, 1.0f)};
inline constexpr AnimationRow SoundTriggerAnimations[] = {Animation("SOUNDTRIGGER", 1, 1, 1.0f)};
inline constexpr AnimationRow CheckPointAnimations[] = {Animation("CHECKPT", 1, 1, 1.0f)};
// The death overlay: kept on its frame, fully transparent until the player dies.
inline constexpr AnimationRow WhiteboxAnimations[] = {Animation("WHITEBOX", 1, 1, 1.0f)};
// Moving platforms and the still platform share one sheet.
inline constexpr AnimationRow MovingBlockAnimations[] = {Animation("BLOCKMOVING", 1, 1, 1.0f)};

// Drawn by one object each.
inline constexpr AnimationRow CorvantisAnimations[] = {Animation("CORVANTIS", 1, 1, 1.0f)};
inline constexpr AnimationRow LumoraAnimations[] = {Animation("LUMORA", 1, 1, 1.0f)};
inline constexpr AnimationRow PelbrookAnimations[] = {Animation("PELBROOK", 1, 1, 1.0f)};
inline constexpr AnimationRow CopyrightAnimations[] = {Animation("COPYRIGHT", 1, 1, 1.0f)};
inline constexpr AnimationRow TitleScreenAnimations[] = {Animation("TITLESCREEN", 1, 1, 1.0f)};
// The back list draws the _1 sheet and the front list the _0 sheet, so the suffix does not give
// the layer order.
inline constexpr AnimationRow Level1BackAnimations[] = {Animation("LEVEL1_1", 1, 1, 1.0f)};
inline constexpr AnimationRow Level1FrontAnimations[] = {Animation("LEVEL1_0", 1, 1, 1.0f)};
inline constexpr AnimationRow MusicTriggerAnimations[] = {Animation("BGMTRIGGER", 1, 1, 1.0f)};
// The lady points up: the first frame held 1.5 s, the other eleven 0.1 s.
inline constexpr AnimationRow LadyAnimations[] = {Animation("LADY_SIT", 1, 1, 1.0f),
                                                  AnimationFirstHeld("LADY_SIT_POINT_UP", 4, 3, 1.5f, 0.1f),
                                                  Animation("LADY_SIT_POINT_UP2", 1, 1, 1.0f)};
inline constexpr AnimationRow Level2BackAnimations[] = {Animation("LEVEL2_0", 1, 1, 1.0f)};
// Two frames at 0.02 s each, so one pass of the ending takes 0.04 s.
inline constexpr AnimationRow EndingAnimations[] = {Animation("ENDING", 2, 1, 0.02f)};
// The same sheet name that collision actor 90 uses for the scrolling credits.
inline constexpr AnimationRow CreditsSheetAnimations[] = {Animation("CREDITS_SCREEN", 1, 1, 1.0f)};

// The play levels' HUD set, as level one builds it; other levels take these
// rows and change what differs.
inline constexpr TextRow HudDebug = Text(TextClass::Text, "debug", "DEBUG", "Font0", ContentPoint{-13, 250}).Hidden();
// Starts visible, unlike the menu caption, and sits at z order 1 with the pause items.
inline constexpr TextRow HudCaption =
    Text(TextClass::GUICaption, "caption", "> Caption", "Monologue", ContentPoint{-300, -225}).ZOrder(1);
// The confirmation prompt is drawn at z order 3, the same as resume2, fullscreen and mute. Its
// Color values reach SetModulationColor as red, green, blue and alpha, here full red and green
// with no blue.
inline constexpr TextRow HudMenuCaption =
    Text(TextClass::GUICaption, "menucaption", "Are you sure? \nPress <Enter> again to confirm.", "Monologue",
         ContentPoint{-157, 4})
        .ZOrder(3)
        .Hidden()
        .Color(1, 1, 0, 1);
// The actor index goes to SetCollisionActorIndex on every sprite. When the row has collision, it
// also chooses the entry of build.actors that AddCollisionBlock attaches. Here that is actor 3,
// and the sprite is drawn at 0.2 opacity.
inline constexpr SpriteRow HudFlicker =
    Sprite("flicker", SpriteClass::Sprite, ListOf(BlackFlickerAnimations), ContentPoint{0, 0}, ActorIndex{3})
        .Opacity(0.2f)
        .Scale(26, 19)
        .Collision(0, false);
// Shares the overlay list and actor 5 with the options box; both start hidden.
inline constexpr SpriteRow HudPause =
    Sprite("pause", SpriteClass::GUIPauseMenu, ListOf(OverlayAnimations), ContentPoint{0, 0}, ActorIndex{5})
        .ZOrder(1)
        .Hidden();
// The four pause items stand at y 117, 39, -39 and -116, about 78 apart from top to bottom.
inline constexpr SpriteRow HudResume =
    Sprite("resume", SpriteClass::GUIElement, ListOf(ResumeAnimations), ContentPoint{0, 117}, ActorIndex{13})
        .ZOrder(1)
        .Hidden();
inline constexpr SpriteRow HudQuit =
    Sprite("quit", SpriteClass::GUIElement, ListOf(QuitAnimations), ContentPoint{0, 39}, ActorIndex{6})
        .ZOrder(1)
        .Hidden()
        .Collision(0, false);
inline constexpr SpriteRow HudRestart =
    Sprite("restart", SpriteClass::GUIElement, ListOf(RestartAnimations), ContentPoint{0, -39}, ActorIndex{14})
        .ZOrder(1)
        .Hidden();
inline constexpr SpriteRow HudOptions =
    Sprite("options", SpriteClass::GUIElement, ListOf(OptionsAnimations), ContentPoint{0, -116}, ActorIndex{15})
        .ZOrder(1)
        .Hidden();
// Same list and actor as the pause overlay, but built as the options menu class.
inline constexpr SpriteRow HudOptionsBox =
    Sprite("optionsbox", SpriteClass::GUIOptionsMenu, ListOf(OverlayAnimations), ContentPoint{0, 0}, ActorIndex{5})
        .ZOrder(1)
        .Hidden();
// Visible from the start at z order 2, which puts it above the z 1 pause items and below the z 3
// options items.
inline constexpr SpriteRow HudFadeBox =
    Sprite("fadebox", SpriteClass::Sprite, ListOf(BoxAnimations), ContentPoint{0, 0}, ActorIndex{10})
        .ZOrder(2)
        .Scale(26, 19);
// A second resume item, with the same list and actor 13 as the pause one, placed on the options
// page at y 80. Fullscreen at 13 and mute at -83 follow below it.
inline constexpr SpriteRow HudResume2 =
    Sprite("resume2", SpriteClass::GUIElement, ListOf(ResumeAnimations), ContentPoint{0, 80}, ActorIndex{13})
        .ZOrder(3)
        .Hidden();
inline constexpr SpriteRow HudFullScreen =
    Sprite("fullscreen", SpriteClass::GUIElement, ListOf(FullScreenAnimations), ContentPoint{0, 13}, ActorIndex{7})
        .ZOrder(3)
        .Hidden();
inline constexpr SpriteRow HudMute =
    Sprite("mute", SpriteClass::GUIElement, ListOf(MuteAnimations), ContentPoint{0, -83}, ActorIndex{8})
        .ZOrder(3)
        .Hidden()
        .Collision(0, false);

} // namespace Duskvale
