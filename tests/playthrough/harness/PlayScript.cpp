/*
 * Turns a line-based script into steps and plays them against a Playthrough. ParseScript strips
 * '#' comments and splits each line into words. ParseLine dispatches on the first word; conditions
 * are lists of terms that must all hold. RunScript installs a per-frame hook that re-derives the
 * held keys from the accumulated while/pulse rules, then executes the steps in order and stops at
 * the first failed check. LevelScriptPath finds a level's script file by its two-digit name
 * prefix.
 */
#include "PlayScript.h"

#include "Playthrough.h"

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace PlaythroughTest
{
namespace
{
const std::map<std::string, int>& KeyNames()
{
    static const std::map<std::string, int> names = {{"Enter", Enter}, {"Escape", Escape}, {"Space", Space},
                                                     {"Left", Left},   {"Up", Up},         {"Right", Right},
                                                     {"Down", Down}};
    return names;
}

// Accepts only when strtod consumes the whole word, so "12x" stops at 'x' and fails while "1e3"
// gives 1000. The empty check is needed because strtod on "" leaves end on the terminator.
bool ParseNumber(const std::string& word, double& number)
{
    char* end = nullptr;
    number = std::strtod(word.c_str(), &end);
    return !word.empty() && end != nullptr && *end == '\0';
}

bool ParseCount(const std::string& word, int& count)
{
    double number = 0;
    // Whole numbers from 0 to 1e7 pass. "2.5" fails because the int cast gives 2, and "-1" fails
    // the range test. Short-circuiting keeps the cast from running on out-of-range values.
    if (!ParseNumber(word, number) || number < 0 || number > 1e7 || number != static_cast<int>(number))
        return false;
    count = static_cast<int>(number);
    return true;
}

// Reads "term (and term)*" from the words, stopping at a word in `stops`.
bool ParseCondition(const std::vector<std::string>& words, std::size_t& at, std::vector<ScriptTerm>& terms,
                    std::string& error)
{
    static const std::map<std::string, ScriptTerm::Value> values = {
        {"x", ScriptTerm::X},           {"y", ScriptTerm::Y},        {"level", ScriptTerm::Level},
        {"frames", ScriptTerm::Frames}, {"fade", ScriptTerm::Fade},
        {"px", ScriptTerm::PlatformX}};
    // Only these machine names are accepted in a state term; any other name is a parse error.
    static const std::set<std::string> machines = {"PlayerSM", "PlayerGravitySM", "ScreenTransitionSM", "InitSM",
                                                   "movementSM"};
    static const std::map<std::string, ScriptTerm::Op> ops = {
        {"<", ScriptTerm::Less},   {"<=", ScriptTerm::LessEqual}, {">", ScriptTerm::Greater},
        {">=", ScriptTerm::GreaterEqual}, {"==", ScriptTerm::Equal}, {"!=", ScriptTerm::NotEqual}};
    // One term from `at` on; false with the error.
    const auto parseTerm = [&](ScriptTerm& term) {
        // A state term spans four words, e.g. "state PlayerSM == JUMPING", and allows only == or
        // !=.
        if (at < words.size() && words[at] == "state")
        {
            // state <machine> == NAME
            term.value = ScriptTerm::State;
            if (at + 4 > words.size())
            {
                error = "'state' needs a machine, == or != and a state name";
                return false;
            }
            if (machines.count(words[at + 1]) == 0)
            {
                error = "unknown machine '" + words[at + 1] + "'";
                return false;
            }
            if (words[at + 2] != "==" && words[at + 2] != "!=")
            {
                error = "a state is compared with == or !=, not '" + words[at + 2] + "'";
                return false;
            }
            const std::string& name = words[at + 3];
            // State names may hold only uppercase letters, digits and underscores, so "Jumping" is
            // rejected.
            if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
            {
                error = "'" + name + "' is not a state name";
                return false;
            }
            term.machine = words[at + 1];
            term.op = words[at + 2] == "==" ? ScriptTerm::Equal : ScriptTerm::NotEqual;
            term.state = name;
            at += 4;
            return true;
        }
        // A numeric term spans three words: value, operator, number, e.g. "x >= 120.5".
        if (at + 3 > words.size())
        {
            error = "a condition needs a value, an operator and a number";
            return false;
        }
        const auto value = values.find(words[at]);
        const auto op = ops.find(words[at + 1]);
        if (value == values.end())
        {
            error = "unknown value '" + words[at] + "'";
            return false;
        }
        if (op == ops.end())
        {
            error = "unknown operator '" + words[at + 1] + "'";
            return false;
        }
        if (!ParseNumber(words[at + 2], term.number))
        {
            error = "'" + words[at + 2] + "' is not a number";
            return false;
        }
        term.value = value->second;
        term.op = op->second;
        at += 3;
        return true;
    };
    // Terms are joined by "and". Any other word ends the condition and leaves `at` on it for the
    // caller, such as "within" in an until step.
    for (;;)
    {
        ScriptTerm term{};
        if (!parseTerm(term))
            return false;
        terms.push_back(term);
        if (at < words.size() && words[at] == "and")
            ++at;
        else
            return true;
    }
}

bool ParseKey(const std::string& word, int& key, std::string& error)
{
    const auto found = KeyNames().find(word);
    if (found == KeyNames().end())
    {
        error = "unknown key '" + word + "'";
        return false;
    }
    key = found->second;
    return true;
}

// Expects at least one word; ParseScript never passes an empty line. The kind is set before the
// arguments are checked.
bool ParseLine(const std::vector<std::string>& words, ScriptStep& step, std::string& error)
{
    const std::string& verb = words[0];
    std::size_t at = 1;
    // The count includes the verb, so "wait" with no number fails needs(2) and reports that it
    // takes 1 word(s).
    const auto needs = [&](std::size_t count) {
        if (words.size() != count)
            error = "'" + verb + "' takes " + std::to_string(count - 1) + " word(s)";
        return words.size() == count;
    };
    if (verb == "level" || verb == "wait")
    {
        step.kind = verb == "level" ? ScriptStep::Level : ScriptStep::Wait;
        if (!needs(2))
            return false;
        if (!ParseCount(words[1], step.count))
        {
            error = "'" + words[1] + "' is not a count";
            return false;
        }
        return true;
    }
    if (verb == "hold" || verb == "release")
    {
        step.kind = verb == "hold" ? ScriptStep::Hold : ScriptStep::Release;
        return needs(2) && ParseKey(words[1], step.key, error);
    }
    if (verb == "tap")
    {
        step.kind = ScriptStep::Tap;
        // A tap lasts 2 frames unless a third word gives a count, which must be at least 1.
        step.count = 2;
        if (words.size() != 2 && words.size() != 3)
        {
            error = "'tap' takes a key and, maybe, frames";
            return false;
        }
        if (words.size() == 3 && (!ParseCount(words[2], step.count) || step.count == 0))
        {
            error = "'" + words[2] + "' is not a count of frames";
            return false;
        }
        return ParseKey(words[1], step.key, error);
    }
    if (verb == "releaseall")
    {
        step.kind = ScriptStep::ReleaseAll;
        return needs(1);
    }
    if (verb == "rules")
    {
        step.kind = ScriptStep::RulesOff;
        if (words.size() != 2 || words[1] != "off")
        {
            error = "did you mean 'rules off'?";
            return false;
        }
        return true;
    }
    if (verb == "note")
    {
        step.kind = ScriptStep::Note;
        // Words are rejoined with single spaces, so the line's original spacing is lost; a bare
        // "note" gives empty text.
        for (std::size_t i = 1; i < words.size(); ++i)
            step.text += (i > 1 ? " " : "") + words[i];
        return true;
    }
    if (verb == "shot")
    {
        step.kind = ScriptStep::Shot;
        if (!needs(2))
            return false;
        step.text = words[1];
        return true;
    }
    if (verb == "until")
    {
        step.kind = ScriptStep::Until;
        // Full form: "until x > 100 and level == 2 within 600 as label"; the label only names the
        // condition in a failure message.
        if (!ParseCondition(words, at, step.condition, error))
            return false;
        if (at + 2 > words.size() || words[at] != "within" || !ParseCount(words[at + 1], step.count))
        {
            error = "'until' needs 'within' and a budget of frames";
            return false;
        }
        at += 2;
        if (at < words.size())
        {
            if (at + 2 != words.size() || words[at] != "as")
            {
                error = "after the budget only 'as label' may follow";
                return false;
            }
            step.text = words[at + 1];
        }
        return true;
    }
    if (verb == "while" || verb == "pulse")
    {
        step.kind = verb == "while" ? ScriptStep::While : ScriptStep::Pulse;
        // Form: "while Right when x < 200". No words may follow the condition.
        if (words.size() < 3 || words[2] != "when")
        {
            error = "'" + verb + "' needs a key, 'when' and a condition";
            return false;
        }
        if (!ParseKey(words[1], step.key, error))
            return false;
        at = 3;
        if (!ParseCondition(words, at, step.condition, error))
            return false;
        if (at != words.size())
        {
            error = "unexpected '" + words[at] + "'";
            return false;
        }
        return true;
    }
    error = "unknown step '" + verb + "'";
    return false;
}

// All terms must hold, so an empty condition holds. The frames term counts from startFrame, not
// from the program's start. The == and != comparisons between doubles are exact.
bool Holds(const Playthrough& run, const std::vector<ScriptTerm>& condition, int startFrame)
{
    for (const ScriptTerm& term : condition)
    {
        if (term.value == ScriptTerm::State)
        {
            if ((run.StateOf(term.machine) == term.state) != (term.op == ScriptTerm::Equal))
                return false;
            continue;
        }
        double value = 0;
        switch (term.value)
        {
        case ScriptTerm::X: value = run.PlayerX(); break;
        case ScriptTerm::Y: value = run.PlayerY(); break;
        case ScriptTerm::Level: value = run.LevelIndex(); break;
        case ScriptTerm::Frames: value = run.GetFrame() - startFrame; break;
        case ScriptTerm::Fade: value = run.FadeOpacity(); break;
        // Unreachable: state terms are handled above; the case only completes the switch.
        case ScriptTerm::State: break;
        case ScriptTerm::PlatformX: value = run.NearestPlatformX(); break;
        }
        bool holds = false;
        switch (term.op)
        {
        case ScriptTerm::Less: holds = value < term.number; break;
        case ScriptTerm::LessEqual: holds = value <= term.number; break;
        case ScriptTerm::Greater: holds = value > term.number; break;
        case ScriptTerm::GreaterEqual: holds = value >= term.number; break;
        case ScriptTerm::Equal: holds = value == term.number; break;
        case ScriptTerm::NotEqual: holds = value != term.number; break;
        }
        if (!holds)
            return false;
    }
    return true;
}
} // namespace

bool ParseScript(const std::string& text, const std::string& name, Script& script, std::string& error)
{
    // The script is reset first; on a parse error it keeps the steps from the lines before the bad
    // one.
    script = Script{name, {}};
    std::istringstream lines(text);
    std::string line;
    // Blank and comment-only lines still advance the number, so messages match the file's own line
    // numbers.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // A '#' anywhere starts a comment, so no word can contain '#'.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        ScriptStep step{};
        step.line = number;
        if (!ParseLine(words, step, error))
        {
            // Messages read like "a.play:7: unknown key 'Jump'".
            error = name + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        script.steps.push_back(step);
    }
    return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The script is named by its base name, the part after the last '/'.
    const std::size_t slash = path.find_last_of('/');
    return ParseScript(text.str(), slash == std::string::npos ? path : path.substr(slash + 1), script, error);
}

std::string ScriptFolder()
{
    // The folder is fixed at compile time through the PLAYTHROUGH_SCRIPTS macro.
    return PLAYTHROUGH_SCRIPTS;
}

std::string LevelScriptPath(std::uint32_t index)
{
    char prefix[8];
    // Index 3 gives "03-". A file matches when its first three characters equal that prefix, its
    // name is longer than 8 characters and it ends in ".play", e.g. "03-cave.play".
    std::snprintf(prefix, sizeof prefix, "%02u-", index);
    std::string found;
    if (DIR* folder = opendir(ScriptFolder().c_str()))
    {
        while (dirent* entry = readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name.compare(0, 3, prefix) == 0 && name.size() > 8 && name.compare(name.size() - 5, 5, ".play") == 0)
                found = ScriptFolder() + "/" + name;
        }
        closedir(folder);
    }
    return found;
}

RunResult RunScript(Playthrough& run, const Script& script)
{
    struct Rule
    {
        int key;
        bool pulse;
        std::vector<ScriptTerm> condition;
    };
    std::vector<Rule> rules;
    const int startFrame = run.GetFrame();
    // Runs once per frame through the hook. A key is held if any rule for it currently holds and
    // is released otherwise. Keys that no rule names are left alone.
    const auto applyRules = [&] {
        std::map<int, bool> held;
        for (const Rule& rule : rules)
        {
            // Pulse rules count only in alternating 25-frame windows. Frame 30 gives 30/25 = 1,
            // which is odd, so the rule is off; frames 50 to 74 are on again.
            const bool fresh = !rule.pulse || (run.GetFrame() / 25) % 2 == 0;
            held[rule.key] = held[rule.key] || (fresh && Holds(run, rule.condition, startFrame));
        }
        for (const auto& key : held)
            key.second ? run.Hold(key.first) : run.Release(key.first);
    };
    // The hook captures this call's locals by reference, so it is detached before the failure is
    // written and the function returns.
    const auto fail = [&](const ScriptStep& step, const std::string& what) {
        RunResult result;
        result.ok = false;
        const std::string label = script.name + "-" + std::to_string(step.line);
        result.message = script.name + ":" + std::to_string(step.line) + ": " + what + " (frame " +
                         std::to_string(run.GetFrame()) + ", level " + run.LevelName() + ", man at " +
                         std::to_string(run.PlayerX()) + ", " + std::to_string(run.PlayerY()) + "); ";
        run.SetFrameHook(nullptr);
        result.message += run.WriteFailure(label);
        return result;
    };
    run.SetFrameHook(applyRules);
    // When the run has visits, LeaveShotsToScript is called once for each shot step.
    for (const ScriptStep& step : script.steps)
        if (step.kind == ScriptStep::Shot && !run.GetVisits().empty())
            run.LeaveShotsToScript();
    for (const ScriptStep& step : script.steps)
    {
        switch (step.kind)
        {
        case ScriptStep::Level:
            // A level step only checks the current level; it does not change it.
            if (run.LevelIndex() != static_cast<std::uint32_t>(step.count))
                return fail(step, "the script plays level " + std::to_string(step.count) + ", not " +
                                      std::to_string(run.LevelIndex()));
            break;
        case ScriptStep::Wait: run.Wait(step.count); break;
        case ScriptStep::Hold: run.Hold(step.key); break;
        case ScriptStep::Release: run.Release(step.key); break;
        case ScriptStep::ReleaseAll: run.ReleaseAll(); break;
        case ScriptStep::Tap:
            run.Hold(step.key);
            run.Wait(step.count);
            run.Release(step.key);
            break;
        case ScriptStep::Until:
            // The budget caps the frames waited; the label, when given, replaces "the condition"
            // in the message.
            if (!run.Until([&] { return Holds(run, step.condition, startFrame); }, step.count))
                return fail(step, (step.text.empty() ? std::string("the condition") : step.text) +
                                      " not reached within " + std::to_string(step.count) + " frames");
            break;
        case ScriptStep::While:
        case ScriptStep::Pulse:
            // Rules accumulate; the hook applies a new rule from the next frame on.
            rules.push_back({step.key, step.kind == ScriptStep::Pulse, step.condition});
            break;
        case ScriptStep::RulesOff:
            // Each rule's key is released before the rules go, so no key stays stuck down once the
            // rules are off.
            for (const Rule& rule : rules)
                run.Release(rule.key);
            rules.clear();
            break;
        case ScriptStep::Note: run.Note(step.text); break;
        case ScriptStep::Shot: run.Shoot(step.text); break;
        }
    }
    // Detached for the same reason as in fail: the hook refers to this call's local rules.
    run.SetFrameHook(nullptr);
    run.Note("");
    return RunResult{};
}

RunResult RunScriptFile(Playthrough& run, const std::string& path)
{
    Script script;
    std::string error;
    // An empty path, as LevelScriptPath gives when nothing matches, fails with "no script".
    if (path.empty() || !LoadScript(path, script, error))
        return RunResult{false, path.empty() ? std::string("no script") : error};
    return RunScript(run, script);
}
} // namespace PlaythroughTest
