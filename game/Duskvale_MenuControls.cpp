#include "Duskvale_MenuControls.h"

#include <string>

#include "Duskvale_BaseLevel.h"
#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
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

void AskMenuQuestion(const char* text)
{
    GUICaption* caption = FindObject<GUICaption>("menucaption");
    Lumora::Sprite* fadeBox = FindObject<Lumora::Sprite>("fadebox");
    if (caption == nullptr || fadeBox == nullptr)
        return;
    fadeBox->SetVisible(true);
    fadeBox->SetOpacity(0.5f);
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
