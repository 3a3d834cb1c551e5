#pragma once
// A script state for tests: opened with the script layer's opener (the
// standard libraries and the metatable of every registered class), with the
// prelude below run in it, and made the shared state of the script engine.
// Linked by test programs that use the script layer
// (lumora_script_test_support).

#include <initializer_list>
#include <string>
#include <vector>

struct lua_State;

namespace ScriptTest
{
// The constructors scripts provide: "CreatePoint", "CreateVector",
// "CreateColor" and "CreateMatrix" each return a fresh table whose
// "className" is "Point2D", "Vector2D", "Color" or "Matrix".
extern const char* const Prelude;

// The constructors of contact-record tables: "CreateBRECT_C", "CreateCIR_C",
// "CreateLNS_C", "CreateDGEO_C", "CreateTMAP_C", "CreateTMAP_DATA" and
// "CreateTMAP_DATA_BASE" each return a fresh table whose "className" is the
// record's name; "CreateArrayTable" and "CreateArrayTableVar" store their
// values into the table given from index 1 on. ScopedScriptState runs it
// after Prelude.
extern const char* const RecordPrelude;

// Runs a chunk in protected mode, leaving `results` results on the stack.
// Returns the error message, empty on success (nothing is left on the stack
// after an error).
std::string RunChunk(lua_State* state, const char* code, int results = 0);

// Runs each row as `return <row>` and gives back every row that raised an
// error or did not return true, with the error. Rows may count results with
// `n(...)`, which this defines first.
std::vector<std::string> FailingRows(lua_State* state, std::initializer_list<const char*> rows);

// Field `name` of the table at `index` as a number (NaN when the value is
// not a table or the field is no number); the stack is left as it was.
double NumberField(lua_State* state, int index, const char* name);

// Field "className" of the table at `index`, empty when there is none.
std::string ClassNameOf(lua_State* state, int index);

class ScopedScriptState
{
public:
    // Opens the state, runs the prelude and makes it the shared state.
    ScopedScriptState();
    // Deletes the scripts made on it and closes it.
    ~ScopedScriptState();

    ScopedScriptState(const ScopedScriptState&) = delete;
    ScopedScriptState& operator=(const ScopedScriptState&) = delete;

    lua_State* Get() const { return m_State; }

private:
    lua_State* m_State;
};

// A folder of its own under /tmp for the files a test writes, removed with
// everything in it on destruction.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The path of `name` in the folder.
    std::string PathOf(const char* name) const;
    // Writes (or rewrites) a file of the folder; returns its path.
    std::string Write(const char* name, const std::string& content) const;

private:
    std::string m_Path;
};
} // namespace ScriptTest
