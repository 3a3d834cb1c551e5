#include "GUI_HUD.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_RenderQueue.h"
#include "GUI_ControlMethodTable.h"
#include "GUI_GuiImage.h"
#include "GUI_HUDMethodTable.h"
#include "GUI_RadioButton.h"
#include "GUI_WidgetMethodTables.h"
#include "GUI_Form.h"
#include "GUI_Graphics.h"
#include "GUI_MousePosition.h"
#include "GUI_NRectangleMethodTable.h"
#include "GUI_ResourceFolders.h"
#include "GUI_ScriptPush.h"
#include "GUI_StreamReference.h"
#include "Input_Mouse.h"

#include <algorithm>

// The GUI classes a saved GUI state names. Each registers itself from its own
// file, which a static library links only when something refers to it: the
// HUD refers to them all, so that every one can be read back wherever the HUD
// is linked.
extern const Core::ClassRegistration* const g_GUIClassRegistrations[];
const Core::ClassRegistration* const g_GUIClassRegistrations[] = {
    &GUI::Form::s_ClassRegistration,      &GUI::Control::s_ClassRegistration,
    &GUI::Cursor::s_ClassRegistration,    &GUI::CursorManager::s_ClassRegistration,
    &GUI::GuiImage::s_ClassRegistration,  &GUI::Button::s_ClassRegistration,
    &GUI::RadioButton::s_ClassRegistration,
};

// The GUI's script classes, kept linked the same way: a state opened for
// scripts finds them wherever the HUD is linked.
extern const Lumora::Script::ScriptClassRegistration* const g_GUIScriptClasses[];
const Lumora::Script::ScriptClassRegistration* const g_GUIScriptClasses[] = {
    &GUI::g_HUDScriptClass,    &GUI::g_ControlScriptClass,     &GUI::g_FormScriptClass,
    &GUI::g_ButtonScriptClass, &GUI::g_RadioButtonScriptClass, &GUI::g_NRectangleScriptClass,
};

namespace GUI
{
float DepthCounter = 0.0f;

namespace
{
HUD* g_Instance = nullptr;

// The default cursor's hot spot: the image's top-left corner sits at the
// mouse position.
const Math::Vector2D ArrowHotSpot(0.0f, 32.0f);

const std::int32_t MouseButtons = 3;

template <class Vector, class Item>
void RemoveAll(Vector& list, const Item* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The frontmost of the controls that pass the test: greatest depth, the later
// one among equal depths.
template <class Test>
Control* Frontmost(const ControlPointerVector& controls, Test test)
{
    Control* found = nullptr;
    for (Control* control : controls)
        if (test(control) && (found == nullptr || control->GetDepth() >= found->GetDepth()))
            found = control;
    return found;
}

// Reads a u32 count and as many references, appending the controls among
// them. Every reference takes at least one byte, and the loop ends with the
// stream: a count can ask for no more entries than the stream holds.
template <class Vector>
void ReadControlList(Core::File& file, Vector& list)
{
    std::uint32_t count = 0;
    file.ReadValue(count);
    for (std::uint32_t i = 0; i < count && !file.HasError(); ++i)
        if (Control* control = ReadReference<Control>(file))
            list.push_back(control);
}

template <class Vector>
void WriteControlList(Core::File& file, const Vector& list)
{
    file.WriteValue(std::uint32_t(list.size()));
    for (Control* control : list)
        file.WriteObject(control);
}

// Takes the value only when the stream delivered it.
template <class T>
bool ReadDelivered(Core::File& file, T& target)
{
    T value = T();
    file.ReadValue(value);
    if (file.HasError())
        return false;
    target = value;
    return true;
}
} // namespace

HUD::HUD()
    : graphics(new Graphics), cursorManager(LUMORA_NEW CursorManager), activeForm(nullptr),
      selectedControl(nullptr), focusControl(nullptr), captureControl(nullptr), hoverControl(nullptr),
      pendingTopForm(nullptr), modalForm(nullptr), cursorVisible(true), systemCursorShown(false), loading(false)
{
    CurrentGraphics = graphics.get();
    g_Instance = this;
    ShowSystemPointer(false);
    defaultCursor = LUMORA_NEW Cursor(GetCursorPath(Core::String("Arrow.png")));
    defaultCursor->SetHotSpot(ArrowHotSpot);
}

HUD::~HUD()
{
    // Nothing may reach this HUD or what it owns through the globals once it
    // is gone; controls released below find no HUD to leave.
    if (g_Instance == this)
        g_Instance = nullptr;
    if (CurrentGraphics == graphics.get())
        CurrentGraphics = nullptr;
    if (CursorManager::GetInstance() == cursorManager.Get())
        CursorManager::SetInstance(nullptr);
    controlsToDestroy.clear();
    controls.clear();
    formsToRemove.clear();
    forms.clear();
    cursorManager.Reset();
    defaultCursor.Reset();
    graphics.reset();
}

LuaScript* HUD::GetScript()
{
    return nullptr;
}

void HUD::PushToScript(lua_State* state)
{
    ScriptPush::PushPointerToScript(state, this, "HUD");
}

HUD* HUD::GetInstance()
{
    return g_Instance;
}

std::array<Control**, 7> HUD::SlotFields()
{
    return {&activeForm, &selectedControl, &focusControl, &captureControl, &hoverControl, &pendingTopForm,
            &modalForm};
}

void HUD::ShowSystemPointer(bool show)
{
    if (Input::Mouse* mouse = Input::GetMouse())
        mouse->SetCursorVisible(show);
}

void HUD::Update(float dt)
{
    // Over the window only the GUI's cursor is seen. The system is asked
    // only when the wish changes, not every frame.
    if (Input::Mouse* mouse = Input::GetMouse())
    {
        const bool show = !mouse->IsInWindow();
        if (show != systemCursorShown)
        {
            systemCursorShown = show;
            mouse->SetCursorVisible(show);
        }
    }

    {
        ControlVector removals;
        removals.swap(formsToRemove);
        for (const Core::SmartPointer<Control>& removed : removals)
            RemoveAll(forms, removed.Get());
    }

    DepthCounter = 0.0f;

    if (pendingTopForm != nullptr)
    {
        // Held across the removal, which may drop the last reference.
        Core::SmartPointer<Control> top(pendingTopForm);
        RemoveAll(forms, top.Get());
        forms.push_back(top);
        pendingTopForm = nullptr;
    }

    // Each pass walks a snapshot of held references: a form's update (its
    // handlers) may add or remove forms.
    for (const Core::SmartPointer<Control>& form : ControlVector(forms))
        form->ResetDepth();
    for (const Core::SmartPointer<Control>& form : ControlVector(forms))
    {
        form->Update(dt);
        form->OnUpdate(dt);
    }
    for (const Core::SmartPointer<Control>& form : ControlVector(forms))
        form->UpdateRectangles();

    cursorManager->Update(dt);

    hoverControl = FindControlUnderMouse();

    // A hovered control shows its own cursor during its next update.
    if (hoverControl == nullptr)
        cursorManager->SetCursor(cursorVisible ? defaultCursor : Core::SmartPointer<Cursor>());

    Input::Mouse* mouse = Input::GetMouse();
    bool held = false;
    for (std::int32_t button = 0; button < MouseButtons && mouse != nullptr; ++button)
        held = held || mouse->IsPressed(button);
    if (!held)
        captureControl = nullptr;
    else if (captureControl == nullptr)
        captureControl = hoverControl;

    if (!controlsToDestroy.empty())
    {
        // Held while they are destroyed: destroying a parent releases its
        // children, which may stand later in the list.
        ControlVector destroyed(controlsToDestroy.begin(), controlsToDestroy.end());
        controlsToDestroy.clear();
        for (const Core::SmartPointer<Control>& control : destroyed)
            control->DestroyNow();
    }
}

void HUD::Render()
{
    if (Engine::RenderQueue* queue = Engine::GetRenderQueue())
        queue->RenderHUD();
}

void HUD::Clear()
{
    // Released only once the HUD's own state is clear: a control that goes
    // away leaves the lists it is in.
    ControlVector releasedForms;
    ControlVector releasedRemovals;
    releasedForms.swap(forms);
    releasedRemovals.swap(formsToRemove);
    controls.clear();
    controlsToDestroy.clear();
    for (Control** slot : SlotFields())
        *slot = nullptr;
    systemCursorShown = false;
    ShowSystemPointer(false);
    if (Engine::RenderQueue* queue = Engine::GetRenderQueue())
        queue->ClearScreenObjects();
    loading = false;
}

void HUD::AddForm(Form* form)
{
    if (form == nullptr)
        return;
    forms.push_back(Core::SmartPointer<Control>(form));
    controls.push_back(form);
    form->OnOpen();
    Control::ActivateRoot(form);
}

void HUD::RemoveForm(Control* control)
{
    if (control == nullptr)
        return;
    formsToRemove.push_back(Core::SmartPointer<Control>(control));
    RemoveAll(controls, control);
    ForgetControl(control);
}

Control* HUD::FindForm(const Core::BasicString& name) const
{
    for (const Core::SmartPointer<Control>& form : forms)
        if (form->GetName() == name)
            return form.Get();
    return nullptr;
}

void HUD::RegisterControl(Control* control)
{
    controls.push_back(control);
}

void HUD::UnregisterControl(Control* control)
{
    RemoveAll(controls, control);
    ForgetControl(control);
}

void HUD::ForgetControl(Control* control)
{
    for (Control** slot : SlotFields())
        if (*slot == control)
            *slot = nullptr;
}

void HUD::QueueDestroy(Control* control)
{
    if (control != nullptr)
        controlsToDestroy.push_back(control);
}

void HUD::DetachControl(Control* control)
{
    UnregisterControl(control);
    RemoveAll(controlsToDestroy, control);
}

void HUD::SetModalForm(Control* control)
{
    pendingTopForm = control;
    activeForm = control;
    modalForm = control;
}

void HUD::SignalModalForm()
{
    if (Form* form = dynamic_cast<Form*>(modalForm))
        form->StartFlash();
}

Control* HUD::FindControlUnderMouse() const
{
    return Frontmost(controls, [](Control* control) { return control->IsEnabled() && control->HitTest(); });
}

Control* HUD::FindTopmostRoot() const
{
    return Frontmost(controls, [](Control* control)
                     { return control->IsRoot() && control->IsEnabled() && control->IsVisible(); });
}

void HUD::Save(Core::File& file)
{
    WriteControlList(file, forms);
    WriteControlList(file, formsToRemove);
    WriteControlList(file, controls);
    WriteControlList(file, controlsToDestroy);
    file.WriteObject(defaultCursor.Get());
    for (Control** slot : SlotFields())
        file.WriteObject(*slot);
    file.WriteValue(cursorVisible);
    file.WriteValue(systemCursorShown);
    file.WriteValue(DepthCounter);
    graphics->Save(file);
    cursorManager->Save(&file);
    file << GetMousePosition();
}

bool HUD::Load(Core::File& file)
{
    loading = true;
    ReadControlList(file, forms);
    ReadControlList(file, formsToRemove);
    ReadControlList(file, controls);
    ReadControlList(file, controlsToDestroy);

    Cursor* cursor = ReadReference<Cursor>(file);
    if (!file.HasError())
        defaultCursor = cursor;
    for (Control** slot : SlotFields())
    {
        Control* control = ReadReference<Control>(file);
        if (!file.HasError())
            *slot = control;
    }

    ReadDelivered(file, cursorVisible);
    // The system pointer is put in the state the flag records, so that the
    // next update asks for a change exactly when one is due.
    if (ReadDelivered(file, systemCursorShown))
        ShowSystemPointer(systemCursorShown);
    ReadDelivered(file, DepthCounter);
    graphics->Load(file);
    cursorManager->Load(&file);
    Math::Vector2D mouse;
    file >> mouse;
    if (!file.HasError())
        SetMousePosition(mouse);

    // A manager read from the stream publishes itself as it is built; the
    // HUD's own is the one that draws.
    CursorManager::SetInstance(cursorManager.Get());
    loading = false;

    // Every walk of the trees follows these links: a loop or a child that
    // names another parent than the one holding it would never end or would
    // reach a control nobody holds.
    ControlPointerVector loaded(controls);
    for (const ControlVector* list : {&forms, &formsToRemove})
        for (const Core::SmartPointer<Control>& form : *list)
            loaded.push_back(form.Get());
    loaded.insert(loaded.end(), controlsToDestroy.begin(), controlsToDestroy.end());
    for (Control** slot : SlotFields())
        loaded.push_back(*slot);
    if (!Control::AreLinksConsistent(loaded))
    {
        // Held while the links go: unlinking may release the last reference.
        ControlVector held(forms);
        held.insert(held.end(), formsToRemove.begin(), formsToRemove.end());
        Clear();
        Control::UnlinkAll(loaded);
        return false;
    }
    return !file.HasError();
}
} // namespace GUI
