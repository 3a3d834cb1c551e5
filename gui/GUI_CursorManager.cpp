#include "GUI_CursorManager.h"

#include "Core_File.h"
#include "GUI_MousePosition.h"
#include "GUI_StreamReference.h"

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::CursorManager, "GUI::CursorManager")

namespace
{
CursorManager* g_Instance = nullptr;
} // namespace

CursorManager::CursorManager()
{
    g_Instance = this;
}

CursorManager::~CursorManager()
{
    if (g_Instance == this)
        g_Instance = nullptr;
}

CursorManager* CursorManager::GetInstance()
{
    return g_Instance;
}

void CursorManager::SetInstance(CursorManager* manager)
{
    g_Instance = manager;
}

void CursorManager::Update(float dt)
{
    if (currentCursor)
        currentCursor->Draw(GetMousePosition(), dt);
}

void CursorManager::Save(Core::File* file)
{
    file->WriteObject(currentCursor.Get());
}

void CursorManager::Load(Core::File* file)
{
    Cursor* cursor = ReadReference<Cursor>(*file);
    if (!file->HasError())
        currentCursor = cursor;
}
} // namespace GUI
