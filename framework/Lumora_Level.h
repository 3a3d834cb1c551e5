#pragma once
// One screen of the game: an ordered list of layers, an ordered list of
// viewports, an optional music jukebox, a clear colour with the switch that
// makes the frame step clear the screen to it, a name and an optional script.
//
// The game asks its level factory for a level by index, starts it (OnStart)
// and drives it every frame through five passes in fixed places of its frame
// step: UpdateLayers, PreUpdateObjects and PostUpdateObjects before the
// physics step; UpdateTransforms after the network update; RenderViewports
// after the scene graph's update. Unload tears it down, once, at a level
// switch and at shut-down. The game's level classes derive from it and put
// their per-frame logic in Update.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Lumora_GameObject.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Viewport.h"
#include "Math_Color.h"

class LuaScript;

namespace Lumora
{

class Level : public Core::Object
{
    LUMORA_DECLARE_CLASS(Level)

public:
    typedef std::vector<Core::SmartPointer<Layer>, Core::PoolAllocator<Core::SmartPointer<Layer>>> LayerList;
    typedef std::vector<Core::SmartPointer<Viewport>, Core::PoolAllocator<Core::SmartPointer<Viewport>>>
        ViewportList;
    typedef std::vector<Core::SmartPointer<Core::Object>, Core::PoolAllocator<Core::SmartPointer<Core::Object>>>
        ManagedObjectList;

    // No layers, viewports, jukebox or script; opaque black; no screen clear.
    Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    // Unload unless it ran.
    ~Level() override;

    // --- the operations of Core::Object ----------------------------------------
    LuaScript* GetScript() override { return m_Script; }
    void PushToScript(lua_State* state) override; // metatable "Level"
    // Layers, viewports, clear colour, name, jukebox, the two flags, the
    // script file, every sprite's contact links; then, while the script runs,
    // the managed objects' records and the script's "Save".
    void Save(Core::File* file) override;
    // Reads what Save wrote; layers come back through AddLayer. A stream that
    // fails ends the read; its error state tells the caller.
    void Load(Core::File* file) override;

    // --- the level's own operations, in this order -------------------------------
    // The script's "OnStart" while it runs.
    virtual void OnStart();
    // The level's behaviour each frame: the script's "Update" (dt) while it
    // runs.
    virtual void Update(float dt);

    // --- layers --------------------------------------------------------------------
    // Gives the layer the next index, appends it and hangs its node under the
    // game's scene graph. A null layer is ignored.
    void AddLayer(Layer* layer);
    std::uint32_t GetLayersCount() const { return std::uint32_t(m_Layers.size()); }
    // Null when the index is not below the count.
    Layer* GetLayer(std::uint32_t index) const;
    // The first layer of that name, or null.
    Layer* GetLayerByName(const Core::String& name) const;
    const LayerList& GetLayers() const { return m_Layers; }

    // --- viewports -------------------------------------------------------------------
    // Appends the viewport; null and a viewport already listed are ignored.
    void AddViewport(Viewport* viewport);
    // Drops the first occurrence.
    void RemoveViewport(Viewport* viewport);
    std::uint32_t GetViewportsCount() const { return std::uint32_t(m_Viewports.size()); }
    Viewport* GetViewport(std::uint32_t index) const;
    Viewport* GetViewportByName(const Core::String& name) const;
    const ViewportList& GetViewports() const { return m_Viewports; }

    // --- music ---------------------------------------------------------------------------
    // Replaces the jukebox, releasing the old one.
    void CreateJukeBox(JukeBox* jukebox) { m_JukeBox = jukebox; }
    JukeBox* GetJukeBox() const { return m_JukeBox.Get(); }

    // --- look-ups ------------------------------------------------------------------
    // Every layer's live objects, layer by layer, each layer's in id order.
    void GetGameObjects(GameObjectList& objects) const;
    // Every layer's objects of that name, layer by layer.
    void GetGameObjectsByName(const Core::String& name, GameObjectList& objects) const;

    // --- appearance ----------------------------------------------------------------
    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    const Math::Color& GetClearColor() const { return m_ClearColor; }
    void SetClearColor(const Math::Color& color) { m_ClearColor = color; }
    bool GetClearBackBuffer() const { return m_ClearBackBuffer != 0; }
    void SetClearBackBuffer(bool clear) { m_ClearBackBuffer = clear ? 1 : 0; }

    // --- scripting -------------------------------------------------------------------
    // The file under "\Resources\Scripts\" (not loaded here).
    void SetScript(const Core::String& file) { m_ScriptFile = file; }
    const Core::String& GetScriptFile() const { return m_ScriptFile; }
    // Makes the script when there is none, sets the level as its "self",
    // loads the file afresh and calls its "Constructor". A file name that is
    // empty, absolute or leads out of the scripts folder is refused.
    void RunScript();
    // Objects kept alive with the level, each under a script global name.
    void AddManagedObject(Core::Object* object, const Core::String& name);
    const ManagedObjectList& GetManagedObjects() const { return m_ManagedObjects; }

    // --- life ------------------------------------------------------------------------
    // Once: each layer's Unload, the lists emptied, the music stopped, the
    // scene graph emptied, the script deleted, the managed objects released.
    void Unload();
    bool IsUnloaded() const { return m_Unloaded != 0; }

    // --- the frame passes ------------------------------------------------------------
    // Update, each layer's update, the sound listener, the jukebox.
    void UpdateLayers(float dt);
    // PreUpdate / PostUpdate of every live object that is not remotely
    // controlled, layer by layer.
    void PreUpdateObjects(float dt);
    void PostUpdateObjects(float dt);
    // Every live object's matrix, layer by layer.
    void UpdateTransforms();
    // The viewport count to the scene graph, then each viewport in order.
    void RenderViewports(float dt);

private:
    bool ScriptRuns() const;

    LuaScript* m_Script;
    ManagedObjectList m_ManagedObjects;
    Core::StringVector m_ManagedObjectNames;
    Core::String m_ScriptFile;
    LayerList m_Layers;
    ViewportList m_Viewports;
    Math::Color m_ClearColor;
    Core::String m_Name;
    Core::SmartPointer<JukeBox> m_JukeBox;
    std::uint8_t m_Unloaded;
    std::uint8_t m_ClearBackBuffer;
};

// Makes the levels of a game by index. The game's own factory derives from
// it.
class LevelFactory : public Core::Object
{
public:
    LevelFactory() = default;
    ~LevelFactory() override = default;

    // The number of levels; every index the game accepts lies below it.
    virtual std::int32_t GetLevelsCount() = 0;
    // Builds the whole level of that index (layers, viewports, jukebox,
    // objects), or null for an index it does not know.
    virtual Level* CreateLevel(std::uint32_t index) = 0;
    // Runs after CreateLevel has built the level of that kind; nothing here.
    virtual void OnLevelBuilt(std::int32_t kind);
    // Called at a level switch after the old level went and before the next
    // one is made.
    virtual void Reset() = 0;
    // The index of the level of that name; false for a name it does not know.
    virtual bool GetLevelIndex(const Core::String& name, std::int32_t* index) = 0;
};

} // namespace Lumora
