#pragma once
// The root of the GUI toolkit, one per game: the top-level forms, every
// control attached to the GUI, the seven control slots that give the GUI its
// state (active form, selected control, keyboard focus, mouse capture,
// hovered control, form to bring to the front, modal form), the drawing
// object and the cursor manager. The game updates it after the keyboard and
// mouse each frame, renders it last in the frame and clears it at every
// level switch.
//
// While the mouse is over the window the system pointer is hidden and the
// GUI draws its own cursor: the default cursor when no control is hovered
// (while the cursor is switched on), else the hovered control's. A change of
// cursor shows one frame later, since each update draws the cursor chosen by
// the one before.
//
// The slots hold plain pointers: the HUD does not keep the controls they
// name alive, and a control that is detached (or goes away) is cleared from
// each slot that names it.

#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "GUI_Control.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"

#include <array>
#include <memory>
#include <vector>

struct lua_State;
class LuaScript;

namespace Core
{
class File;
}

namespace GUI
{
class Form;
class Graphics;

class HUD
{
public:
    // Empty lists; builds the drawing object and publishes it as
    // CurrentGraphics; builds the cursor manager; publishes itself; hides the
    // system pointer; the default cursor is the cursors folder's "Arrow.png"
    // with its hot spot at the image's top-left corner (0, 32).
    HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    // Null: the HUD keeps no script.
    virtual LuaScript* GetScript();
    // A script object of the script type "HUD" holding the HUD's address.
    virtual void PushToScript(lua_State* state);

    // Unpublishes the HUD, its drawing object and its cursor manager where
    // they are the published ones, then releases everything it holds.
    virtual ~HUD();

    // The HUD constructed last; null once it is gone.
    static HUD* GetInstance();

    // The per-frame update: system pointer, form removals, depths, the
    // forms' updates, rectangles, the cursor, the hover search, the cursor
    // for the next frame, the mouse capture and the deferred destructions.
    void Update(float dt);
    // Has the render queue draw and drop the screen objects queued this
    // frame.
    void Render();
    // Empties the lists and the slots, hides the system pointer and drops the
    // queued screen objects; the cursor switch, the default cursor, the
    // drawing object and the manager's cursor stay.
    void Clear();
    // Switches the default cursor on or off.
    void ShowCursor(bool show) { cursorVisible = show; }
    // True while Load runs.
    bool IsLoading() const { return loading; }

    // Appends the form to the forms and to the control list, opens it and
    // activates it. A null form is ignored.
    void AddForm(Form* form);
    // The control leaves the forms at the next update, and the control list
    // and the slots at once. Null is ignored.
    void RemoveForm(Control* control);
    // The first form of that name, or null.
    Control* FindForm(const Core::BasicString& name) const;
    // Appends the control to the control list (the hover candidates).
    void RegisterControl(Control* control);
    // Removes every occurrence from the control list, then ForgetControl.
    void UnregisterControl(Control* control);
    // Clears each slot that names the control.
    void ForgetControl(Control* control);
    // Destroys the control at the end of the next update. Null is ignored.
    void QueueDestroy(Control* control);
    // UnregisterControl, and the control leaves the destruction list too:
    // what a control does when it goes away.
    void DetachControl(Control* control);
    // The modal form, the active form and the form to bring to the front
    // become the control (null clears all three).
    void SetModalForm(Control* control);
    // Starts the modal form's attention flash, when it is a form.
    void SignalModalForm();
    // The frontmost enabled control under the mouse: of greatest depth, the
    // later one in the control list among equal depths; null when none.
    Control* FindControlUnderMouse() const;
    // The same among the controls without parent that are enabled and
    // visible, wherever the mouse is.
    Control* FindTopmostRoot() const;

    Control* GetActiveForm() const { return activeForm; }
    void SetActiveForm(Control* control) { activeForm = control; }
    void SetSelectedControl(Control* control) { selectedControl = control; }
    Control* GetKeyboardFocus() const { return focusControl; }
    void SetKeyboardFocus(Control* control) { focusControl = control; }
    Control* GetCaptureControl() const { return captureControl; }
    Control* GetHoverControl() const { return hoverControl; }
    void SetPendingTopForm(Control* control) { pendingTopForm = control; }
    Control* GetModalForm() const { return modalForm; }

    // The rest of the state, read-only.
    Control* GetSelectedControl() const { return selectedControl; }
    Control* GetPendingTopForm() const { return pendingTopForm; }
    bool IsCursorVisible() const { return cursorVisible; }
    bool IsSystemCursorShown() const { return systemCursorShown; }
    const ControlVector& GetForms() const { return forms; }
    const ControlVector& GetFormsToRemove() const { return formsToRemove; }
    const ControlPointerVector& GetControls() const { return controls; }
    const ControlPointerVector& GetControlsToDestroy() const { return controlsToDestroy; }
    Graphics* GetGraphics() const { return graphics.get(); }
    const Core::SmartPointer<CursorManager>& GetCursorManager() const { return cursorManager; }
    const Core::SmartPointer<Cursor>& GetDefaultCursor() const { return defaultCursor; }

    // The GUI state stream: the four lists (a u32 count and object
    // references each), the default cursor, the seven slots, the cursor
    // switch and the system-pointer flag (a byte each), the depth counter,
    // the drawing state, the cursor manager's state and the mouse position.
    // Load appends to the lists, restores the rest and moves the system
    // pointer to the stored position. It takes only objects of the classes
    // each place holds (controls in the lists and slots, a cursor as the
    // default cursor), never more entries than the stream holds, and a value
    // only when the stream delivered it. The stream holds every object read
    // until it is closed; a control that nothing else owns then goes, and
    // leaves the lists and slots. A state whose control trees loop, or whose
    // parent and child links disagree, is not used: the HUD is cleared.
    // Load answers whether the whole state was read and used.
    void Save(Core::File& file);
    bool Load(Core::File& file);

private:
    ControlVector forms;
    ControlVector formsToRemove;
    ControlPointerVector controls;
    ControlPointerVector controlsToDestroy;
    std::unique_ptr<Graphics> graphics;
    Core::SmartPointer<CursorManager> cursorManager;
    Core::SmartPointer<Cursor> defaultCursor;
    Control* activeForm;
    Control* selectedControl;
    Control* focusControl;
    Control* captureControl;
    Control* hoverControl;
    Control* pendingTopForm;
    Control* modalForm;
    bool cursorVisible;
    bool systemCursorShown;
    bool loading;

    // The seven slots in stream order.
    std::array<Control**, 7> SlotFields();
    void ShowSystemPointer(bool show);
};

// The GUI depth counter: 0 at the start of every HUD update; each control's
// update adds 1 and takes it as its depth.
extern float DepthCounter;
} // namespace GUI
