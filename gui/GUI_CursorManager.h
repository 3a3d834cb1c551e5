#pragma once
// Holds the cursor to show and draws it once per frame, from the HUD's
// update. The HUD gives it its default cursor (or none) when no control is
// hovered; a hovered control gives it its own. The last manager constructed
// is the published one; when the published one goes, the newest manager
// still alive is published again (none when none is), so that a manager made
// and dropped by a reader (a stream or a peer naming the class) leaves the
// game's manager published.

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "GUI_Cursor.h"

namespace GUI
{
class CursorManager : public Core::Object
{
    LUMORA_DECLARE_CLASS(CursorManager)

public:
    // No cursor; publishes itself.
    CursorManager();
    // When it is still the published manager, publishes the newest manager
    // still alive instead (or none).
    ~CursorManager() override;

    // The published manager; null when none is.
    static CursorManager* GetInstance();
    // Publishes the manager (null publishes none).
    static void SetInstance(CursorManager* manager);

    // Null shows no cursor from the next update on.
    void SetCursor(const Core::SmartPointer<Cursor>& cursor) { currentCursor = cursor; }
    const Core::SmartPointer<Cursor>& GetCursor() const { return currentCursor; }

    // Draws the current cursor, when there is one, at the GUI mouse position.
    void Update(float dt);

    // One object reference: the current cursor. Load takes a cursor only;
    // any other object, or a reference the stream cannot deliver, leaves the
    // current cursor as it is.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

private:
    Core::SmartPointer<Cursor> currentCursor;
    // The managers alive, newest first.
    CursorManager* olderManager;
    CursorManager* newerManager;
};
} // namespace GUI
