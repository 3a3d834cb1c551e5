#pragma once
// Playthrough scripts as data. A script is a text file, one step per line,
// '#' starting a comment:
//
//   level 4                  the level index the script plays (checked first)
//   wait 90                  run 90 frames
//   hold Right / release Right / releaseall
//   tap Up [frames]          hold for 2 (or the given) frames, then release
//   until x > -200 and y < 40 within 600 [as label]
//                            run frames until the condition holds; failing
//                            when the budget runs out
//   while Space when x > -2370 and x < -2300
//                            a standing rule: from now on the key is held on
//                            every frame where one of its rules holds
//   pulse Space when y < -160
//                            the same, but held only 25 frames in every 50,
//                            so that a held condition gives fresh presses
//   rules off                drops the standing rules and lets their keys go
//   note text                marks the trace rows that follow
//   shot name                runs a frame and keeps its picture under the name
//
// Conditions join terms with "and"; a term is a value, an operator (< <= >
// >= == !=) and a number. Values: x, y (the player's centre), level (the
// current index), frames (run since the script began), fade (the fade box's
// opacity, 0 while it is hidden), px (the x of the "platform" nearest the
// player; NaN while there is none). A term may also ask a machine's state:
//   state PlayerSM == IDLE   (or !=); the machines: PlayerSM and
//                            PlayerGravitySM of the player,
//                            ScreenTransitionSM and InitSM of a play level,
//                            movementSM of the splash and the cutscene; a
//                            machine that is not there has no state
//
//   until state PlayerGravitySM == UP and x > 300 within 600 as flipped
//
// The main path keeps one script per level in the scripts folder, named
// "NN-name.play" by the index NN it plays; other runs (deaths, detours) live
// in its "more" folder.

#include <cstdint>
#include <string>
#include <vector>

namespace PlaythroughTest
{
class Playthrough;

struct ScriptTerm
{
    enum Value
    {
        X,
        Y,
        Level,
        Frames,
        Fade,
        State,
        PlatformX
    } value;
    enum Op
    {
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Equal,
        NotEqual
    } op;
    double number;
    std::string machine, state; // a State term's
};

struct ScriptStep
{
    enum Kind
    {
        Level,
        Wait,
        Hold,
        Release,
        ReleaseAll,
        Tap,
        Until,
        While,
        Pulse,
        RulesOff,
        Note,
        Shot
    } kind;
    int line = 0;
    int key = 0;
    int count = 0; // frames, a budget or a level index
    std::vector<ScriptTerm> condition;
    std::string text; // a label, a note or a shot's name
};

struct Script
{
    std::string name;
    std::vector<ScriptStep> steps;
};

// Parses a script's text; on a fault, false with the line and what is wrong.
bool ParseScript(const std::string& text, const std::string& name, Script& script, std::string& error);
bool LoadScript(const std::string& path, Script& script, std::string& error);

// The scripts folder of the source tree.
std::string ScriptFolder();
// The main path's script of a level index ("NN-*.play"), or "" when none.
std::string LevelScriptPath(std::uint32_t index);

struct RunResult
{
    bool ok = true;
    std::string message; // on a failure: the step, the frame, the trace file
};

// Plays the script on the running game.
RunResult RunScript(Playthrough& run, const Script& script);
// Loads and plays one; a missing or faulty file fails the run.
RunResult RunScriptFile(Playthrough& run, const std::string& path);
} // namespace PlaythroughTest
