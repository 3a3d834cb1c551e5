#pragma once
// The script engine: Lua 5.1 scripts attached to game objects, levels and the
// game.
//
// All scripts live in one shared state. Each script is a thread of that state
// with a globals table of its own whose misses fall back to the shared
// globals, so scripts share the library functions and the constructors the
// scripts define while keeping their own variables. A file is compiled once;
// another script using the same file reuses the compiled chunk (LoadFrom).
//
// The program never opens the shared state: the layer is dormant. Without a
// shared state Create returns null, and every caller takes null as "no
// script", so hooks, RunScript and records that name a script do nothing.
// Tests and developer tools open one through Lua_ScriptOpener.h.
//
// Scripts are created, loaded and called on the main thread only.

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_String.h"

#include <cstddef>
#include <type_traits>
#include <vector>

struct lua_State;

class LuaScript : public Core::Object
{
public:
    typedef std::vector<LuaScript*, Core::PoolAllocator<LuaScript*>> ScriptVector;
    typedef std::vector<char, Core::PoolAllocator<char>> ByteVector;

    // The status of a script whose chunk compiled and whose top level ran to
    // its end; any other value means not running.
    static const int Running = 1;

    // The chunk name of a chunk loaded from another script's bytes.
    static const char* const LoadedChunkName;

    // The shared state; null unless a test or tool set one. Setting it does
    // not open or close anything.
    static lua_State* GetSharedState();
    static void SetSharedState(lua_State* state);

    // A new script on the shared state, appended to the registry; null when
    // there is no shared state.
    static LuaScript* Create();
    // The first registered script whose path equals `path`, or null.
    static LuaScript* Find(const Core::String& path);
    // Destroys a registered script and removes it from the registry; a
    // script that is not registered (already deleted), or null, is left
    // alone.
    static void Delete(LuaScript* script);
    // The registry, in creation order.
    static const ScriptVector& GetRegistry();

    // True unless the status is Running. Every hook caller tests it first.
    bool IsNotRunning() const { return m_Status != Running; }

    // Stores the path, compiles the file and runs the chunk's top level once.
    // The script is running only when both succeeded; a file that does not
    // compile has been reported by Compile.
    void Load(const Core::String& path);
    // The object's stream form stays reachable beside it (a script has none).
    using Core::Object::Load;
    // Loads the other script's compiled chunk under the chunk name
    // "loaded_chunk", keeps a copy of its bytes and runs the top level once;
    // the path stays empty. Running only when both succeeded.
    void LoadFrom(LuaScript* other);
    // Loads the file as a function onto the thread and keeps its compiled
    // chunk. A file that does not load shows the interpreter's message in a
    // "Script Error" box and asks the program to quit; the result is false.
    // Lua 5.1 cannot strip debug information from a dump, so the kept chunk
    // still carries line numbers for error messages.
    bool Compile(const Core::String& path);

    // Copies values from one state to another (see the source for the
    // range); returns the number of values pushed onto `to`.
    static int CopyValues(lua_State* from, lua_State* to, int skip, int count);

    // Hands a whole chunk to lua_load at once. `data` is a ChunkReader.
    static const char* ReadChunk(lua_State* state, void* data, std::size_t* size);
    // Appends a block of a chunk being dumped to the dump buffer.
    static int WriteChunk(lua_State* state, const void* block, std::size_t size, void* data);
    // Empty between dumps.
    static const ByteVector& GetDumpBuffer();

    struct ChunkReader
    {
        const char* bytes;
        std::size_t size;
        bool done;
    };

    // A script hook: when the script exists and is running, calls the global
    // `name` of the script (its own globals, else the shared ones) in
    // protected mode with the arguments `pushArguments` pushed onto the
    // script's thread (it returns their number; room for 20 is reserved) and
    // no results. Errors, a missing global included, are ignored.
    typedef int (*ArgumentPusher)(lua_State* thread, void* context);
    static void CallHook(LuaScript* script, const char* name, ArgumentPusher pushArguments = nullptr,
                         void* context = nullptr);
    template <class PushArguments,
              class = typename std::enable_if<!std::is_convertible<PushArguments, ArgumentPusher>::value>::type>
    static void CallHook(LuaScript* script, const char* name, PushArguments pushArguments)
    {
        CallHook(
            script, name, [](lua_State* thread, void* context) { return (*static_cast<PushArguments*>(context))(thread); },
            &pushArguments);
    }

    // The script binding "ObjectFunction" on the caller's stack: function
    // name, number of results r (0 when absent), further arguments. Calls
    // that global of the target script with the further arguments copied into
    // it and copies its r results back; returns their number (0 when the
    // target is null or not running, or the call failed).
    static int ObjectFunction(lua_State* caller, LuaScript* target);

    lua_State* GetThread() const { return m_Thread; }
    int GetStatus() const { return m_Status; }
    const ByteVector& GetChunk() const { return m_Chunk; }
    int GetChunkSize() const { return static_cast<int>(m_Chunk.size()); }
    const Core::String& GetPath() const { return m_Path; }
    // The shared state the script was created on.
    lua_State* GetOwnerState() const { return m_Owner; }

    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

private:
    explicit LuaScript(lua_State* shared);
    ~LuaScript() override;

    // Runs the function on top of the thread as the top level of a new
    // chunk; Running when it returned without error or yield.
    void Start();

    lua_State* m_Thread;
    int m_Status;
    uint8_t m_Deleted;
    ByteVector m_Chunk;
    Core::String m_Path;
    // The state the thread belongs to, and the registry reference that keeps
    // the thread alive until Delete: a thread known only by its address would
    // be freed by the collector under a live script.
    lua_State* m_Owner;
    int m_ThreadReference;
};
