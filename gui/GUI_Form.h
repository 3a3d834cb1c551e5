#pragma once
// The toolkit's window: a control that the HUD holds as a top-level form.
// The HUD opens it (OnOpen) when it takes it in and asks the modal one to
// flash for attention.

#include "GUI_Control.h"

namespace GUI
{
class Form : public Control
{
public:
    // At (0, 0), 64 by 64, not flashing.
    Form();
    ~Form() override;

    // Called by the HUD when it takes the form in; nothing here.
    virtual void OnOpen();
    // Called before the form is handed to the HUD for removal; nothing here.
    virtual void OnClose();

    // Starts the attention flash when the form is the HUD's active form and
    // no flash runs.
    void StartFlash();
    bool IsFlashing() const { return flashing; }

private:
    bool flashing;
};
} // namespace GUI
