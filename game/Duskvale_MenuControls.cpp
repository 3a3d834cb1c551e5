#include "Duskvale_MenuControls.h"

#include <string>

#include "Duskvale_BaseLevel.h"
#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
#include "Engine_Text.h"
#include "Lumora_Game.h"
#include "Lumora_Sprite.h"

namespace Duskvale
{

void ShowMenuItems(const MenuItem* items, std::size_t count, bool show)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        GUIElement* item = FindObject<GUIElement>(items[i].name);
        if (item == nullptr)
            continue;
        if (show)
            item->SetVisible(true);
        else
            item->Hide();
    }
}

void UpdateMenuSelection(std::int16_t& selection, const MenuItem* items, std::size_t count)
{
    if (count == 0)
        return;
    const std::int16_t last = std::int16_t(count - 1);
    if (IsNewlyPressed(Input::Key_Up))
        --selection;
    else if (IsNewlyPressed(Input::Key_Down))
        ++selection;
    if (selection > last)
        selection = 0;
    else if (selection < 0)
        selection = last;

    for (std::size_t i = 0; i < count; ++i)
    {
        GUIElement* item = FindObject<GUIElement>(items[i].name);
        if (item == nullptr)
            continue;
        const char* suffix = std::size_t(selection) == i ? "_1" : "_0";
        item->SetCurrentAnimationName(std::string(items[i].animation) + suffix, false);
    }
}

void UpdateQuittingMenuSelection(std::int16_t& selection, const MenuItem* items, std::size_t count,
                                 std::int16_t quitItem, bool& confirmQuit)
{
    UpdateMenuSelection(selection, items, count);
    if (selection != quitItem)
    {
        confirmQuit = false;
        WithdrawMenuQuestion();
    }
}

namespace
{
// A question keeps this far inside its panel's outline: the panel's inner
// frame line lies 9 units in, and the letters keep a few units clear of it.
constexpr float QuestionInset = 14.0f;

// A question's first line stands on a base line this far above its panel's
// middle, wherever a level builds the panel and the caption: its two lines
// then lie in the band that the menu's middle two items leave free (the pause
// menu's QUIT and RESTART, the title menu's MUTE and CREDITS: from 30 above
// the middle to 23 below it), clear of both by a few units.
constexpr float QuestionRise = 4.0f;

// Centres the caption across the panel, on the base line above the panel's
// middle, and scales it down when its widest line, cursor included, is wider
// than the room inside the frame. The layout measures the glyphs' whole
// cells, which hold every lit pixel of a glyph, and scaling keeps the text's
// origin in place.
void PlaceQuestionInPanel(GUICaption& caption, const Lumora::Sprite& panel, const char* text)
{
    const Engine::Text* shown = caption.GetEngineText();
    if (shown == nullptr || !shown->GetFont())
        return;
    // The cursor may follow any line while that line is typed.
    std::string measured;
    for (const char* c = text; *c != '\0'; ++c)
        measured += *c == '\n' ? std::string("|\n") : std::string(1, *c);
    measured += '|';
    Core::SmartPointer<Engine::Text> probe(LUMORA_NEW Engine::Text(Core::String(measured.c_str()), false));
    probe->SetFont(shown->GetFont());
    float extents[4];
    probe->Layout(extents);
    const float width = extents[2] - extents[0];
    if (!(width > 0.0f))
        return;
    const float room = float(panel.GetFrameWidth(panel.GetCurrentAnimationIndex())) - 2.0f * QuestionInset;
    const float scale = room > 0.0f && width > room ? room / width : 1.0f;
    caption.SetScale(scale, scale);
    const float middle = 0.5f * (extents[0] + extents[2]) * scale;
    caption.SetPosition(panel.GetPosition().x - middle, panel.GetPosition().y + QuestionRise);
}
} // namespace

void AskMenuQuestion(const Lumora::Sprite& panel, const char* text)
{
    GUICaption* caption = FindObject<GUICaption>("menucaption");
    Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox");
    if (caption == nullptr || fadeBox == nullptr)
        return;
    fadeBox->SetVisible(true);
    fadeBox->SetOpacity(0.5f);
    PlaceQuestionInPanel(*caption, panel, text);
    caption->SetVisible(true);
    caption->SetCaption(text);
}

void WithdrawMenuQuestion()
{
    GUICaption* caption = FindObject<GUICaption>("menucaption");
    Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox");
    if (caption == nullptr || fadeBox == nullptr)
        return;
    caption->SetVisible(false);
    caption->SetCaption("");
    fadeBox->SetOpacity(0.0f);
    fadeBox->SetVisible(false);
}

BaseLevel* GetCurrentBaseLevel()
{
    Lumora::Game* game = Lumora::GetGame();
    return game != nullptr ? dynamic_cast<BaseLevel*>(game->GetCurrentLevel()) : nullptr;
}

bool IsCurrentLevelEnded()
{
    const BaseLevel* level = GetCurrentBaseLevel();
    return level != nullptr && level->levelEnded;
}

void FreezePlayer(bool frozen)
{
    if (PlayerBehavior* player = FindObject<PlayerBehavior>("man"))
        player->SetFrozen(frozen);
}

namespace
{
bool IsPlayerIdle(const PlayerBehavior& player)
{
    return player.playerSM && player.IsInMove(PlayerMove::Idle);
}
} // namespace

bool IsMenuOpenRequested()
{
    const PlayerBehavior* player = FindObject<PlayerBehavior>("man");
    if (player == nullptr || !player->notOnObject || !IsPlayerIdle(*player) || IsCurrentLevelEnded())
        return false;
    return IsNewlyPressed(Input::Key_Escape);
}

bool IsMenuCloseRequested(std::int32_t shownFrames)
{
    if (shownFrames > 15)
        return IsNewlyPressed(Input::Key_Escape);
    const PlayerBehavior* player = FindObject<PlayerBehavior>("man");
    return (player != nullptr && !IsPlayerIdle(*player)) || IsCurrentLevelEnded();
}

float GetMasterVolume()
{
    const Lumora::Game* game = Lumora::GetGame();
    return game != nullptr ? game->GetMasterVolume() : 0.0f;
}

void SetMasterVolume(float volume)
{
    if (Lumora::Game* game = Lumora::GetGame())
        game->SetMasterVolume(volume);
}

void ToggleFullScreen()
{
    if (Lumora::Game* game = Lumora::GetGame())
        game->AutoToggleFullScreen();
}

} // namespace Duskvale
