/*
 * Keeps the cursor to show and draws it at the mouse position on each Update. Managers link into a
 * list, newest last, and a static pointer publishes one of them; the constructor publishes itself,
 * and the destructor unlinks itself and republishes the newest survivor when it was the published
 * one. Save and Load store the cursor as a single object reference.
 */
#include "GUI_CursorManager.h"

#include "Core_File.h"
#include "GUI_MousePosition.h"
#include "GUI_StreamReference.h"

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::CursorManager, "GUI::CursorManager")

namespace
{
// The published manager; SetInstance can make it differ from the newest one.
CursorManager* g_Instance = nullptr;
// The newest manager alive; each links to the one made before it.
CursorManager* g_Newest = nullptr;
} // namespace

CursorManager::CursorManager() : olderManager(g_Newest), newerManager(nullptr)
{
    if (g_Newest != nullptr)
        g_Newest->newerManager = this;
    g_Newest = this;
    g_Instance = this;
}

CursorManager::~CursorManager()
{
    if (olderManager != nullptr)
        olderManager->newerManager = newerManager;
    if (newerManager != nullptr)
        newerManager->olderManager = olderManager;
    else
        g_Newest = olderManager;
    // Example: with A, B and C made in that order and C published, destroying C republishes B;
    // destroying B instead leaves C published.
    if (g_Instance == this)
        g_Instance = g_Newest;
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
