#include "GUI_Form.h"

#include "GUI_HUD.h"

namespace GUI
{
Form::Form() : Control(Math::Vector2D(0.0f, 0.0f), 64.0f, 64.0f), flashing(false)
{
}

Form::~Form()
{
}

void Form::OnOpen()
{
}

void Form::OnClose()
{
}

void Form::StartFlash()
{
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->GetActiveForm() == this && !flashing)
        flashing = true;
}
} // namespace GUI
