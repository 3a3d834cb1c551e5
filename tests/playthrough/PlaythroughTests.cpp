// Scripted playthroughs of the real game, from the scripts folder.

#include <gtest/gtest.h>

#include "FrameDrawing.h"
#include "PlayScript.h"
#include "Playthrough.h"
#include "Lumora_Game.h"
#include "Renderer_Surface.h"
#include "ScreenShot.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace PlaythroughTest;

// Runs the main path's scripts from the splash until the given index is entered.
void PlayMainPathTo(Playthrough& run, std::uint32_t index)
{
    // One frame first, so the level index reflects the game's start before any script is chosen.
    run.Frame();
    // Each script is chosen by the index it starts in; the loop ends once the wanted index is
    // entered.
    while (run.LevelIndex() != index)
    {
        const std::uint32_t from = run.LevelIndex();
        const RunResult result = RunScriptFile(run, LevelScriptPath(from));
        // ASSERT returns only from this helper, so callers that go on must check HasFatalFailure,
        // as the trace run does.
        ASSERT_TRUE(result.ok) << "index " << from << ": " << result.message;
        // A script that ended in its own index would be run again forever, so it stops the walk
        // instead.
        ASSERT_NE(from, run.LevelIndex()) << "the script of index " << from << " ended in its own level";
    }
}

TEST(Playthrough, SplashWithoutInputReachesTheTitle)
{
    Playthrough run;
    ASSERT_NE(nullptr, run.GetGame());
    run.Frame();
    // The game starts at index 0, the splash.
    EXPECT_EQ(0u, run.LevelIndex());
    // About 13 s of splash; a budget of 16 s.
    PLAY_UNTIL(run, run.LevelIndex() == 1, 16 * 60, "title-after-splash");
    // More than 600 frames must pass, so the splash was not cut short.
    EXPECT_GT(run.GetFrame(), 10 * 60);
}

TEST(Playthrough, WalkingLeftOnTheTitleEntersLevelEight)
{
    Playthrough run;
    PlayMainPathTo(run, 1);
    // The extra script is run from the title; its own steps decide whether level eight is entered.
    const RunResult result = RunScriptFile(run, ScriptFolder() + "/more/title-left.play");
    EXPECT_TRUE(result.ok) << result.message;
}

TEST(Playthrough, TitleThroughLevelsOneAndTwoToTheThird)
{
    Playthrough run;
    // In the trace, index 2 is level one and index 3 is level two; playing to index 4 passes
    // through both.
    PlayMainPathTo(run, 4);
    // The trace tells how: level one uncovered by its fade and played upside
    // down after the lady; level two needs both flips, down again after up.
    bool uncovered = false;
    bool upInLevelOne = false;
    bool upInLevelTwo = false;
    bool downAfterUp = false;
    bool cameraMoved = false;
    // The first row of level one; its fade and camera are the baseline for the rows after it.
    const TraceRow* firstOfLevelOne = nullptr;
    for (const TraceRow& row : run.GetTrace())
    {
        if (row.level == 2)
        {
            if (firstOfLevelOne == nullptr)
                firstOfLevelOne = &row;
            // Uncovered: level one began mostly covered, with fade above 0.5, and a later row
            // reached fade 0.
            uncovered = uncovered || (firstOfLevelOne->fade > 0.5f && row.fade == 0.0f);
            upInLevelOne = upInLevelOne || row.gravityState == "UP";
            // The camera must travel more than 500 units right of where level one began.
            cameraMoved = cameraMoved || row.cameraX > firstOfLevelOne->cameraX + 500;
        }
        if (row.level == 3)
        {
            // Checked before upInLevelTwo is updated, so the down flip counts only on a row after
            // one that already showed up.
            downAfterUp = downAfterUp || (upInLevelTwo && row.gravityState == "DOWN" && row.gravityY < 0);
            // The state name and the gravity's sign must agree: up with positive y, down with
            // negative y.
            upInLevelTwo = upInLevelTwo || (row.gravityState == "UP" && row.gravityY > 0);
        }
    }
    EXPECT_TRUE(uncovered);
    EXPECT_TRUE(upInLevelOne);
    EXPECT_TRUE(cameraMoved);
    EXPECT_TRUE(upInLevelTwo);
    EXPECT_TRUE(downAfterUp);
}

// Every field of a trace row, floats with the digits that tell any two apart.
std::string Describe(const TraceRow& row)
{
    std::ostringstream out;
    // Nine significant digits tell any two distinct floats apart, so rows that differ in a float
    // never print alike.
    out.precision(9);
    out << "frame " << row.frame << " level " << row.level << " " << row.name << ", man " << row.x << ", " << row.y
        << " moving " << row.vx << ", " << row.vy << " " << row.playerState << "/" << row.gravityState
        << ", gravity " << row.gravityX << ", " << row.gravityY << ", camera " << row.cameraX << ", " << row.cameraY
        << ", fade " << row.fade << ", note \"" << row.note << "\"";
    return out.str();
}

// One run of the comparison below, in a program of its own, so that each
// run starts from the program's first state (the game-wide values and the
// engine's statics outlive a game): the splash, the title and level one
// played to level two, then a shot. Its trace goes, a row a line, to the file
// LUMORA_TRACE_RUN names, then a line of the draws held and passed; with
// LUMORA_TRACE_EVERY_FRAME set every frame is drawn.
TEST(PlaythroughTraceRun, DISABLED_PlaysToLevelTwoAndWritesItsTrace)
{
    // Set only when the comparison test starts this program; run alone, the test stops here.
    const char* path = std::getenv("LUMORA_TRACE_RUN");
    ASSERT_NE(nullptr, path) << "run by Playthrough.TheTraceIsTheSameWhetherEveryFrameIsDrawnOrOnlyThoseShotsRead";
    // Counts are read before and after, so only this run's draws are reported.
    const long heldBefore = DrawCallsHeld();
    const long passedBefore = DrawCallsPassed();
    std::vector<TraceRow> trace;
    {
        Playthrough run;
        run.SetDrawEveryFrame(std::getenv("LUMORA_TRACE_EVERY_FRAME") != nullptr);
        PlayMainPathTo(run, 3);
        // Fatal failures in PlayMainPathTo return only from it, so they are checked here before
        // the shot.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        run.Shoot("level-two");
        trace = run.GetTrace();
    }
    std::ofstream out(path);
    for (const TraceRow& row : trace)
        out << Describe(row) << "\n";
    // The last line holds the draws held back and passed during this run, which the comparison
    // reads with sscanf.
    out << "held " << DrawCallsHeld() - heldBefore << " passed " << DrawCallsPassed() - passedBefore << "\n";
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Runs the run above as a program of its own; its trace's lines, the last
// (the draw counts) apart.
std::vector<std::string> TraceRunLines(const std::string& path, bool everyFrame, std::string& counts)
{
    std::vector<std::string> lines;
    std::vector<std::string> environment;
    // The run is one whole program: none of this program's sharding.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "GTEST_", 6) != 0)
            environment.emplace_back(*entry);
    environment.push_back("LUMORA_TRACE_RUN=" + path);
    if (everyFrame)
        environment.push_back("LUMORA_TRACE_EVERY_FRAME=1");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    // The child is this same program, reached through /proc/self/exe.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=PlaythroughTraceRun.*";
    // The trace run is disabled, so it runs only with this flag.
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {&program[0], &filter[0], &disabled[0], nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
    {
        ADD_FAILURE() << "cannot start the run";
        return lines;
    }
    int status = 0;
    // Waits for the child before reading, so the trace file is complete.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run " << (everyFrame ? "drawing every frame" : "drawing shots only") << " failed";
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!lines.empty())
    {
        // The last line is the draw counts; it is split off so only trace rows are compared.
        counts = lines.back();
        lines.pop_back();
    }
    return lines;
}

// The harness draws only the frames that a shot reads; the game must play
// the same as when every frame is drawn, as the program draws them.
TEST(Playthrough, TheTraceIsTheSameWhetherEveryFrameIsDrawnOrOnlyThoseShotsRead)
{
    // mkdtemp replaces the Xs with a unique name, giving each comparison its own folder.
    char folder[] = "/tmp/playthrough-trace-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string counts[2];
    const std::vector<std::string> shotsOnly = TraceRunLines(std::string(folder) + "/shots-only.txt", false, counts[0]);
    const std::vector<std::string> everyFrame = TraceRunLines(std::string(folder) + "/every-frame.txt", true, counts[1]);
    long held[2] = {0, 0};
    long passed[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(2, std::sscanf(counts[i].c_str(), "held %ld passed %ld", &held[i], &passed[i])) << counts[i];
    // Drawing only the shot frames must hold some draws back; drawing every frame holds none and
    // passes more.
    EXPECT_GT(held[0], 0) << "the frames no shot reads are not drawn";
    EXPECT_GT(passed[0], 0) << "the shot's frame is drawn";
    EXPECT_EQ(0, held[1]) << "every frame is drawn";
    EXPECT_GT(passed[1], passed[0]);
    // More than 600 rows, ten seconds at 60 frames, so the runs went well past the splash's start.
    EXPECT_GT(shotsOnly.size(), 600u);
    ASSERT_EQ(shotsOnly.size(), everyFrame.size());
    for (std::size_t i = 0; i < shotsOnly.size(); ++i)
    {
        // Only the first differing row is reported.
        if (shotsOnly[i] != everyFrame[i])
        {
            ADD_FAILURE() << "the runs part:\n  shots only  " << shotsOnly[i] << "\n  every frame " << everyFrame[i];
            break;
        }
    }
    std::remove((std::string(folder) + "/shots-only.txt").c_str());
    std::remove((std::string(folder) + "/every-frame.txt").c_str());
    rmdir(folder);
}

TEST(PlayScript, ParsesEveryStepAndNamesTheLineOfAFault)
{
    Script script;
    std::string error;
    // Fifteen steps from sixteen lines: the blank line adds none and the # comment is ignored;
    // step 6, tap Down 5, sits on the eighth line, so lines count as in the file.
    ASSERT_TRUE(ParseScript("level 4 # the index\n\nwait 90\nhold Right\nrelease Right\nreleaseall\ntap Up\n"
                            "tap Down 5\nuntil x > -200 and y <= 40 within 600 as slab\nwhile Space when x < 1\n"
                            "pulse Space when y != 2\nrules off\nnote on the slab\n"
                            "until state PlayerSM == IDLE and x > 3 and state PlayerGravitySM != UP within 9\n"
                            "while Up when fade <= 0.5 and state movementSM == FILE\nshot the-slab\n",
                            "t", script, error))
        << error;
    ASSERT_EQ(15u, script.steps.size());
    EXPECT_EQ(ScriptStep::Until, script.steps[7].kind);
    // Two terms joined by and; count takes the within budget and text the as label.
    EXPECT_EQ(2u, script.steps[7].condition.size());
    EXPECT_EQ(600, script.steps[7].count);
    EXPECT_EQ("slab", script.steps[7].text);
    EXPECT_EQ(5, script.steps[6].count);
    EXPECT_EQ(8, script.steps[6].line);
    // A note keeps the rest of its line, spaces included.
    EXPECT_EQ("on the slab", script.steps[11].text);
    // A state term has value State and keeps the machine and state names; other terms keep a value
    // such as X.
    const std::vector<ScriptTerm>& states = script.steps[12].condition;
    ASSERT_EQ(3u, states.size());
    EXPECT_EQ(ScriptTerm::State, states[0].value);
    EXPECT_EQ("PlayerSM", states[0].machine);
    EXPECT_EQ("IDLE", states[0].state);
    EXPECT_EQ(ScriptTerm::Equal, states[0].op);
    EXPECT_EQ(ScriptTerm::X, states[1].value);
    EXPECT_EQ(ScriptTerm::NotEqual, states[2].op);
    EXPECT_EQ("PlayerGravitySM", states[2].machine);
    EXPECT_EQ(ScriptTerm::Fade, script.steps[13].condition[0].value);
    EXPECT_EQ("movementSM", script.steps[13].condition[1].machine);
    EXPECT_EQ(ScriptStep::Shot, script.steps[14].kind);
    EXPECT_EQ("the-slab", script.steps[14].text);

    // Each faulty script must fail, with a message naming the source, the line and the fault in
    // exactly this wording.
    const struct
    {
        const char* text;
        const char* says;
    } faults[] = {
        {"wait\n", "t:1: 'wait' takes 1 word(s)"},
        {"wait 1\nhold Jump\n", "t:2: unknown key 'Jump'"},
        {"until x > 1\n", "t:1: 'until' needs 'within' and a budget of frames"},
        {"until z > 1 within 5\n", "t:1: unknown value 'z'"},
        {"until x => 1 within 5\n", "t:1: unknown operator '=>'"},
        {"until x > one within 5\n", "t:1: 'one' is not a number"},
        {"until x > 1 within -5\n", "t:1: 'until' needs 'within' and a budget of frames"},
        {"until x > 1 within 5 as\n", "t:1: after the budget only 'as label' may follow"},
        {"while Space x < 1\n", "t:1: 'while' needs a key, 'when' and a condition"},
        {"tap Up 0\n", "t:1: '0' is not a count of frames"},
        {"rules on\n", "t:1: did you mean 'rules off'?"},
        {"jump\n", "t:1: unknown step 'jump'"},
        {"until state PlayerSM == within 5\n", "t:1: 'within' is not a state name"},
        {"until state PlayerSM IDLE within 5\n", "t:1: a state is compared with == or !=, not 'IDLE'"},
        {"until state PlayerSM ==\n", "t:1: 'state' needs a machine, == or != and a state name"},
        {"until state Door == OPEN within 5\n", "t:1: unknown machine 'Door'"},
        {"until state PlayerSM < IDLE and x > 1 within 5\n", "t:1: a state is compared with == or !=, not '<'"},
        {"until x > 1 and state PlayerSM == IDLE and within 5\n",
         "t:1: a condition needs a value, an operator and a number"},
        {"until fade >= half within 5\n", "t:1: 'half' is not a number"},
        {"shot\n", "t:1: 'shot' takes 1 word(s)"},
        {"shot the slab\n", "t:1: 'shot' takes 1 word(s)"},
    };
    for (const auto& fault : faults)
    {
        EXPECT_FALSE(ParseScript(fault.text, "t", script, error)) << fault.text;
        EXPECT_EQ(fault.says, error) << fault.text;
    }
}

TEST(PlayScript, EveryScriptParsesAndEveryMainPathIndexHasItsScript)
{
    // The play levels of the main path (indices 0 to 9) are played in turn,
    // so a missing script would end the whole run there. The cutscene and
    // the credits (10, 11) have theirs too.
    std::vector<std::uint32_t> missing;
    // Indices 0 to 11 must all map to a script path.
    for (std::uint32_t index = 0; index <= 11; ++index)
        if (LevelScriptPath(index).empty())
            missing.push_back(index);
    EXPECT_EQ(std::vector<std::uint32_t>{}, missing);
    // One script per index, each playing the index its name gives.
    std::map<int, std::vector<std::string>> byIndex;
    if (DIR* folder = opendir(ScriptFolder().c_str()))
    {
        while (dirent* entry = readdir(folder))
        {
            const std::string name = entry->d_name;
            // A name needs more than eight characters and the .play ending; its first two
            // characters are read as the index, so a name starting 03 counts for index 3.
            if (name.size() > 8 && name.compare(name.size() - 5, 5, ".play") == 0)
                byIndex[std::atoi(name.substr(0, 2).c_str())].push_back(name);
        }
        closedir(folder);
    }
    EXPECT_GE(byIndex.size(), 6u);
    for (const auto& index : byIndex)
    {
        // Each index must have exactly one file.
        ASSERT_EQ(1u, index.second.size()) << "more than one script for index " << index.first;
        Script script;
        std::string error;
        EXPECT_TRUE(LoadScript(ScriptFolder() + "/" + index.second.front(), script, error)) << error;
        ASSERT_FALSE(script.steps.empty()) << index.second.front();
        EXPECT_EQ(ScriptStep::Level, script.steps.front().kind) << index.second.front();
        // The first step must be a level step whose number equals the index in the file name.
        EXPECT_EQ(index.first, script.steps.front().count) << index.second.front();
    }
    Script script;
    std::string error;
    EXPECT_TRUE(LoadScript(ScriptFolder() + "/more/title-left.play", script, error)) << error;
}

TEST(PlayScript, AFailedStepNamesItsLineAndWritesTheTrace)
{
    Playthrough run;
    run.Frame();
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("level 0\nwait 3\nuntil level == 7 within 4 as never\n", "stuck", script, error));
    const RunResult result = RunScript(run, script);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(std::string::npos, result.message.find("stuck:3: never not reached within 4 frames")) << result.message;
    // Frame 8 is one frame before the script, three waited and four of budget: 1 + 3 + 4.
    EXPECT_NE(std::string::npos, result.message.find("(frame 8, level splash")) << result.message;
    // The trace in full, and a screenshot of the frame after.
    const std::string trace = run.GetShotFolder() + "/playthrough-stuck-3.csv";
    EXPECT_NE(std::string::npos, result.message.find(trace)) << result.message;
    EXPECT_NE(std::string::npos, result.message.find("playthrough-stuck-3.png")) << result.message;
    // The screenshot of the frame after the failure adds one: 8 + 1 = 9.
    EXPECT_EQ(9, run.GetFrame());
    std::ifstream file(trace);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ("frame,level,name,x,y,vx,vy,PlayerSM,PlayerGravitySM,gravityx,gravityy,camerax,cameray,fade,note",
              header);
    int rows = 0;
    for (std::string line; std::getline(file, line);)
        ++rows;
    // One trace row for each frame played up to the failure, 8 in all.
    EXPECT_EQ(8, rows);
    struct stat info;
    ASSERT_EQ(0, stat((run.GetShotFolder() + "/playthrough-stuck-3.png").c_str(), &info));
    // More than 1000 bytes, so the PNG holds a picture rather than an empty file.
    EXPECT_GT(info.st_size, 1000);

    // The run is still on the splash, index 0, so a script that starts at level 1 fails.
    ASSERT_TRUE(ParseScript("level 1\n", "wrong", script, error));
    EXPECT_FALSE(RunScript(run, script).ok);
}
// Frames for the screen checker, 800 by 600.
ScreenTest::Shot Flat(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Pixels are consecutive RGB bytes, row by row, 800 * 600 * 3 in all.
    ScreenTest::Shot shot{"flat", 0, 800, 600, {}};
    for (int i = 0; i < 800 * 600; ++i)
        shot.rgb.insert(shot.rgb.end(), {r, g, b});
    return shot;
}

void Put(ScreenTest::Shot& shot, int x, int y, std::uint8_t grey)
{
    // Pixel (x, y) starts at byte (y * 800 + x) * 3; (2, 1) starts at 2406.
    std::uint8_t* p = &shot.rgb[(std::size_t(y) * 800 + std::size_t(x)) * 3];
    p[0] = p[1] = p[2] = grey;
}

// Black to white over the whole screen, across or down.
void Shades(ScreenTest::Shot& shot, bool across)
{
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            Put(shot, x, y, std::uint8_t(across ? x * 255 / 799 : y * 255 / 599));
}

// The renderer's own test pattern (what the loader makes of a picture it
// cannot read), drawn over the rectangle, sampled nearest or blended between
// texels as a magnifying texture is.
void DrawPattern(ScreenTest::Shot& shot, int x0, int y0, int width, int height, bool blend)
{
    const Renderer::Surface pattern{Core::String("")};
    // The width serves for both sides of the pattern, and only the first of each texel's four
    // bytes is read, as grey.
    const int size = pattern.GetWidth();
    const auto texel = [&](int u, int v) {
        // Indices past the last texel clamp to it, which blending needs at the right and bottom
        // edges.
        return int(pattern.GetPixels()[(std::size_t(std::min(v, size - 1)) * size + std::min(u, size - 1)) * 4]);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Maps each screen pixel into texel space; with 256 texels over 800 pixels, x = 400
            // gives u = 128.
            const double u = double(x) * size / width;
            const double v = double(y) * size / height;
            const int iu = int(u);
            const int iv = int(v);
            double grey = texel(iu, iv);
            if (blend)
            {
                const double fu = u - iu;
                const double fv = v - iv;
                // Bilinear blend of the four surrounding texels, weighted by the fractions fu and
                // fv.
                grey = (1 - fv) * ((1 - fu) * texel(iu, iv) + fu * texel(iu + 1, iv)) +
                       fv * ((1 - fu) * texel(iu, iv + 1) + fu * texel(iu + 1, iv + 1));
            }
            // Adding 0.5 before truncating rounds to the nearest grey.
            Put(shot, x0 + x, y0 + y, std::uint8_t(grey + 0.5));
        }
}

TEST(ScreenChecker, TellsDrawnScreensFromBlankOnesAndTheTestPattern)
{
    using ScreenTest::Verdict;
    const struct
    {
        const char* what;
        std::function<void(ScreenTest::Shot&)> draw;
        Verdict verdict;
    } cases[] = {
        {"a uniform frame", [](ScreenTest::Shot&) {}, Verdict::Blank},
        {"a few stray pixels",
         [](ScreenTest::Shot& shot) {
             // Forty single pixels along a diagonal are too few to count as drawn.
             for (int i = 0; i < 40; ++i)
                 Put(shot, 17 * i, 13 * i, 250);
         },
         Verdict::Blank},
        {"one caption line on the dark frame",
         [](ScreenTest::Shot& shot) {
             // Twelve letters of 7 by 11, drawn as strokes a pixel or two wide.
             for (int letter = 0; letter < 12; ++letter)
                 for (int y = 0; y < 11; ++y)
                     for (int x = 0; x < 7; ++x)
                         if (x == letter % 3 || y == 10 - letter % 4 || (x + y + letter) % 6 == 0)
                             Put(shot, 60 + letter * 10 + x, 480 + y, 200);
         },
         Verdict::Drawn},
        {"shades from top to bottom", [](ScreenTest::Shot& shot) { Shades(shot, false); }, Verdict::Drawn},
        {"shades from left to right", [](ScreenTest::Shot& shot) { Shades(shot, true); }, Verdict::Drawn},
        {"the test pattern stretched over the screen",
         [](ScreenTest::Shot& shot) { DrawPattern(shot, 0, 0, 800, 600, false); }, Verdict::TestPattern},
        {"the test pattern stretched and blended",
         [](ScreenTest::Shot& shot) { DrawPattern(shot, 0, 0, 800, 600, true); }, Verdict::TestPattern},
        {"the test pattern at its own size, tiled",
         [](ScreenTest::Shot& shot) {
             // Tiles in steps of 256, clipping the last column and row to the screen: 800 - 768 =
             // 32 and 600 - 512 = 88.
             for (int y = 0; y < 600; y += 256)
                 for (int x = 0; x < 800; x += 256)
                     DrawPattern(shot, x, y, std::min(256, 800 - x), std::min(256, 600 - y), false);
         },
         Verdict::TestPattern},
        {"one picture of the scene drawn as the test pattern",
         [](ScreenTest::Shot& shot) { DrawPattern(shot, 300, 200, 256, 256, true); }, Verdict::TestPattern},
    };
    for (const auto& example : cases)
    {
        // Each case starts on the same dark, uniform frame.
        ScreenTest::Shot shot = Flat(10, 10, 14);
        example.draw(shot);
        EXPECT_EQ(ScreenTest::Describe(example.verdict), std::string(ScreenTest::Describe(ScreenTest::Judge(shot))))
            << example.what;
    }
    // A shot that follows another must differ from it.
    const ScreenTest::Shot dark = Flat(10, 10, 14);
    ScreenTest::Shot captioned = dark;
    // The caption case is drawn onto a copy of the dark frame.
    cases[2].draw(captioned);
    // With no previous shot it passes; the empty string means no complaint.
    EXPECT_EQ("", ScreenTest::CheckScreen(captioned, nullptr));
    ScreenTest::Shot again = captioned;
    again.name = "again";
    captioned.name = "captioned";
    // An identical copy that follows is rejected, with both names in the message.
    EXPECT_EQ("again is the same picture as captioned", ScreenTest::CheckScreen(again, &captioned));
    // A blank shot fails as blank even though it differs from the one before.
    EXPECT_EQ("flat is blank", ScreenTest::CheckScreen(dark, &captioned));
}

TEST(ScreenChecker, PassesRealCaptures)
{
    Playthrough run;
    run.Frame();
    // Level one's start: a dark room, the player, a caption.
    run.GetGame()->GoToLevel(2);
    // Waits up to 300 frames for level one to be fully uncovered with the transition machine idle.
    PLAY_UNTIL(run, run.LevelIndex() == 2 && run.FadeOpacity() == 0.0f && run.StateOf("ScreenTransitionSM") == "IDLE",
               300, "level one uncovered");
    // Thirty frames more pass before the shot.
    run.Wait(30);
    const ScreenTest::Shot& shot = run.Shoot("level-one");
    EXPECT_EQ(800, shot.width);
    // The real capture must pass: neither blank nor the test pattern.
    EXPECT_EQ("", ScreenTest::CheckScreen(shot, nullptr));
}
} // namespace
