/*
 * Implements Level: it holds its layers and viewports as counted pointers and hands each frame
 * pass to them in list order. It drives the optional Lua script through named hooks, and every
 * hook call is gated by ScriptRuns. Save and Load write and read the fields in one fixed order.
 * Load rebuilds the layers through AddLayer and then, when a script file was saved, re-creates the
 * script through RunScript. Unload is guarded by m_Unloaded, so the destructor and an explicit
 * call never tear down twice.
 */
#include "Lumora_Level.h"

#include <lua.hpp>

#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Lumora_Sprite.h"
#include "Math_Vector3D.h"
#include "Sound_Engine.h"
#include "Lumora_StreamCounts.h"
#include "PAL_FileSystem.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Level, "Lumora::Level")

namespace Lumora
{

// m_Unloaded starts at 0, so a level that is never unloaded explicitly is unloaded by its
// destructor.
Level::Level() : m_Script(nullptr), m_ClearColor(0.0f, 0.0f, 0.0f, 1.0f), m_Unloaded(0), m_ClearBackBuffer(0)
{
}

Level::~Level()
{
    if (!m_Unloaded)
        Unload();
}

void Level::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Level");
}

bool Level::ScriptRuns() const
{
    // A script that exists but has stopped running gets no more hook calls.
    return m_Script != nullptr && !m_Script->IsNotRunning();
}

void Level::OnStart()
{
    if (ScriptRuns())
        LuaScript::CallHook(m_Script, "OnStart");
}

void Level::Update(float dt)
{
    if (ScriptRuns())
        LuaScript::CallHook(m_Script, "Update", [dt](lua_State* thread) {
            lua_pushnumber(thread, dt);
            return 1;
        });
}

// ---------------------------------------------------------------------------
// Layers and look-ups

void Level::AddLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    // The index is the list position before the append: the first layer gets 0, the second 1.
    layer->SetIndex(std::int32_t(m_Layers.size()));
    m_Layers.push_back(layer);
    // Without a scene graph the layer is still listed, but its node is not attached.
    if (Engine::SceneGraph* sceneGraph = Engines::GetSceneGraph())
        sceneGraph->AddChild(Core::SmartPointer<Engine::Node>(layer->GetNode()));
}

Layer* Level::GetLayer(std::uint32_t index) const
{
    // The index is unsigned, so any value from the count up gives null.
    return index < m_Layers.size() ? m_Layers[index].Get() : nullptr;
}

Layer* Level::GetLayerByName(const Core::String& name) const
{
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
        if (layer->GetName() == name)
            return layer.Get();
    return nullptr;
}

void Level::AddViewport(Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    // Linear scan, so adding a viewport costs one pass over the list.
    for (const Core::SmartPointer<Viewport>& listed : m_Viewports)
        if (listed.Get() == viewport)
            return;
    m_Viewports.push_back(viewport);
}

void Level::RemoveViewport(Viewport* viewport)
{
    // Only the first match is erased; a viewport that is not listed changes nothing.
    for (auto it = m_Viewports.begin(); it != m_Viewports.end(); ++it)
        if (it->Get() == viewport)
        {
            m_Viewports.erase(it);
            return;
        }
}

Viewport* Level::GetViewport(std::uint32_t index) const
{
    return index < m_Viewports.size() ? m_Viewports[index].Get() : nullptr;
}

Viewport* Level::GetViewportByName(const Core::String& name) const
{
    for (const Core::SmartPointer<Viewport>& viewport : m_Viewports)
        if (viewport->GetName() == name)
            return viewport.Get();
    return nullptr;
}

void Level::GetGameObjects(GameObjectList& objects) const
{
    // Whatever the caller's list held is discarded first.
    objects.clear();
    GameObjectList layerObjects;
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
    {
        layer->GetGameObjects(layerObjects);
        objects.insert(objects.end(), layerObjects.begin(), layerObjects.end());
    }
}

void Level::GetGameObjectsByName(const Core::String& name, GameObjectList& objects) const
{
    objects.clear();
    GameObjectList layerObjects;
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
    {
        layer->GetGameObjectsByName(layerObjects, name);
        objects.insert(objects.end(), layerObjects.begin(), layerObjects.end());
    }
}

// ---------------------------------------------------------------------------
// Scripting

void Level::RunScript()
{
    // The name may come from a saved game: it must stay a file of the
    // scripts folder.
    if (!GameObject::IsScriptFileName(m_ScriptFile))
        return;
    // The script is made only once and reused by later calls, which reload the file into it.
    if (!m_Script)
        m_Script = LuaScript::Create();
    if (!m_Script)
        return;

    lua_State* thread = m_Script->GetThread();
    // Without room for the two values the level is not set as "self", but loading goes on.
    if (lua_checkstack(thread, 2))
    {
        PushToScript(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, "self");
    }

    Core::String path = PAL::GetExecutableDirectory();
    path += "\\Resources\\Scripts\\";
    path += m_ScriptFile;
    // Always a fresh load: a level never borrows another script's chunk.
    m_Script->Load(path);
    // "Constructor" runs only after the chunk is loaded, so the hook exists by then.
    LuaScript::CallHook(m_Script, "Constructor");
}

void Level::AddManagedObject(Core::Object* object, const Core::String& name)
{
    // Two parallel lists: the name at each position belongs to the object at the same position.
    m_ManagedObjects.push_back(object);
    m_ManagedObjectNames.push_back(name);
}

// ---------------------------------------------------------------------------
// Life

void Level::Unload()
{
    if (m_Unloaded)
        return;
    // Each layer is unloaded while the list still holds it, and only then released.
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
        layer->Unload();
    m_Layers.clear();
    m_Viewports.clear();
    if (m_JukeBox)
    {
        m_JukeBox->StopMusic();
        m_JukeBox = nullptr;
    }

    // Removes every child of the scene graph, including the layer nodes attached by AddLayer.
    if (Engine::SceneGraph* sceneGraph = Engines::GetSceneGraph())
        sceneGraph->RemoveAllChildren();

    LuaScript::Delete(m_Script);
    m_Script = nullptr;

    // Held counted: an object kept alive elsewhere outlives the level.
    m_ManagedObjects.clear();
    m_ManagedObjectNames.clear();
    // Set last, so a second call or the destructor returns at the guard.
    m_Unloaded = 1;
}

// ---------------------------------------------------------------------------
// The frame passes

void Level::UpdateLayers(float dt)
{
    // The level's own Update runs first, then the layers in index order.
    Update(dt);
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        m_Layers[i]->Update(dt);

    // The listener stands where the active camera is, at the depth of the
    // camera's layer (0 for a camera in no layer).
    const Camera* listener = Camera::GetActiveListener();
    const Game* game = GetGame();
    if (listener && game && game->GetSoundEngine())
    {
        const Layer* layer = listener->GetLayer();
        game->GetSoundEngine()->SetListenerPosition(
            Math::Vector3D(listener->GetPositionX(), listener->GetPositionY(), layer ? layer->GetZOrder() : 0.0f));
    }

    if (m_JukeBox)
        m_JukeBox->Update(dt);
}

void Level::PreUpdateObjects(float dt)
{
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
        layer->PreUpdateObjects(dt);
}

void Level::PostUpdateObjects(float dt)
{
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
        layer->PostUpdateObjects(dt);
}

void Level::UpdateTransforms()
{
    for (const Core::SmartPointer<Layer>& layer : m_Layers)
        layer->UpdateTransforms();
}

void Level::RenderViewports(float dt)
{
    Engine::SceneGraph* sceneGraph = Engines::GetSceneGraph();
    // Without a scene graph the viewports still render, but nothing records the count or the
    // current index.
    if (sceneGraph)
        sceneGraph->viewportCount = std::int32_t(m_Viewports.size());
    for (std::size_t i = 0; i < m_Viewports.size(); ++i)
    {
        // The current index is set before each render, so viewport i sees i.
        if (sceneGraph)
            sceneGraph->currentViewportIndex = std::int32_t(i);
        m_Viewports[i]->Render(dt);
    }
}

// ---------------------------------------------------------------------------
// The record

void Level::Save(Core::File* file)
{
    // The order of the writes must match Load's reads exactly; one field out of place shifts
    // everything after it.
    Core::File& out = *file;
    Core::StreamWriteObjectVector(out, m_Layers);
    Core::StreamWriteObjectVector(out, m_Viewports);
    out.WriteValue(m_ClearColor.r);
    out.WriteValue(m_ClearColor.g);
    out.WriteValue(m_ClearColor.b);
    out.WriteValue(m_ClearColor.a);
    Core::WriteString(out, m_Name);
    out.WriteObject(m_JukeBox.Get());
    out.WriteValue(m_Unloaded);
    out.WriteValue(m_ClearBackBuffer);
    // A level without a script keeps no script file in its record.
    Core::WriteString(out, m_Script ? m_ScriptFile : Core::String());

    // The sprites' contact links, once every object was written.
    GameObjectList objects;
    GetGameObjects(objects);
    for (GameObject* object : objects)
        if (Sprite* sprite = dynamic_cast<Sprite*>(object))
            sprite->WriteCollidedSprites(file);

    // The managed objects are written only while the script runs; Load reads them only after
    // RunScript leaves a running script, so both sides must agree.
    if (ScriptRuns())
    {
        for (const Core::SmartPointer<Core::Object>& managed : m_ManagedObjects)
            if (managed)
                managed->Save(file);
        LuaScript::CallHook(m_Script, "Save");
    }
}

void Level::Load(Core::File* file)
{
    Core::File& in = *file;
    LayerList layers;
    // A failure here returns before any layer is added.
    ReadObjectList<Layer>(in, layers);
    if (in.HasError())
        return;
    for (const Core::SmartPointer<Layer>& layer : layers)
        AddLayer(layer.Get());

    ViewportList viewports;
    ReadObjectList<Viewport>(in, viewports);
    if (in.HasError())
        return;
    // Replaces the viewport list rather than appending to it.
    m_Viewports = viewports;
    Math::Color color;
    in.ReadValue(color.r);
    in.ReadValue(color.g);
    in.ReadValue(color.b);
    in.ReadValue(color.a);
    Core::String name;
    Core::ReadString(in, name);
    JukeBox* jukebox = nullptr;
    Core::ReadObject(in, jukebox);
    std::uint8_t unloaded = 0;
    std::uint8_t clearBackBuffer = 0;
    in.ReadValue(unloaded);
    in.ReadValue(clearBackBuffer);
    Core::String scriptFile;
    Core::ReadString(in, scriptFile);
    if (in.HasError())
        return;
    m_JukeBox = jukebox;
    m_ClearColor = color;
    m_Name = name;
    // Any non-zero byte is stored as 1.
    m_Unloaded = unloaded != 0 ? 1 : 0;
    m_ClearBackBuffer = clearBackBuffer != 0 ? 1 : 0;
    m_ScriptFile = scriptFile;

    GameObjectList objects;
    GetGameObjects(objects);
    // The ids name sprites of this level, which is not current yet while a
    // saved game is read.
    const Level* previous = Sprite::SetLevelBeingRead(this);
    for (GameObject* object : objects)
    {
        // Stops at the first failing read; later sprites' links stay unread.
        if (in.HasError())
            break;
        if (Sprite* sprite = dynamic_cast<Sprite*>(object))
            sprite->ReadCollidedSprites(file);
    }
    // Restored on every path through the loop, including after an error.
    Sprite::SetLevelBeingRead(previous);
    if (in.HasError())
        return;

    if (!m_ScriptFile.empty())
    {
        RunScript();
        if (ScriptRuns())
        {
            // Reads into whatever managed objects the list holds at this point, in list order, so
            // that order must match the one Save wrote.
            for (const Core::SmartPointer<Core::Object>& managed : m_ManagedObjects)
            {
                if (in.HasError())
                    break;
                if (managed)
                    managed->Load(file);
            }
            LuaScript::CallHook(m_Script, "Load");
        }
    }
}

} // namespace Lumora

namespace Lumora
{

// Does nothing by default; a derived factory can override it.
void LevelFactory::OnLevelBuilt(std::int32_t /*kind*/)
{
}

} // namespace Lumora
