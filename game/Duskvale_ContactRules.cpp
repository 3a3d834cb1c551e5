/*
 * Holds the per-level tables of contact rules and the single evaluator that walks a table for each
 * contact. Static rules apply when a contact has no second object. Pair rules set restitution or
 * friction with the names in either order, and a later match overwrites an earlier one. Mode
 * rules, tried in order, decide whether a contact is made and whether it is one-sided. Each table
 * is a function-local static built on first use and handed out by reference, and
 * ContactRulesForLevel maps factory indices to the tables.
 */
#include "Duskvale_ContactRules.h"

#include <string>

namespace Duskvale
{

namespace
{

// Each coefficient has its own flag. Restitution(0.0f) changes only the restitution, and friction
// keeps whatever an earlier rule or the caller set.
void Apply(const RuleCoefficients& rule, float* restitution, float* friction)
{
    if (rule.setsRestitution)
        *restitution = rule.restitution;
    if (rule.setsFriction)
        *friction = rule.friction;
}

// Level eight's spikes and the names they meet. The strings live as long as
// the program, since the rules hold views of them.
const std::vector<std::string>& Level8Names()
{
    // The list holds three entries per spike, in the order spike, cover1, cover2. The spike
    // numbered k therefore sits at index 3(k-1): names[9] is spike 4 and names[10] is its first
    // cover.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int n = 1; n <= 6; ++n)
        {
            const std::string spike = "falling_spikes" + std::to_string(n);
            list.push_back(spike);
            list.push_back(spike + "_cover1");
            list.push_back(spike + "_cover2");
        }
        return list;
    }();
    return names;
}

ContactRuleSet BuildLevel8Rules()
{
    ContactRuleSet set;
    set.statics = {{"floatblock", Restitution(0.0f)}, {"heavyblock", Restitution(0.0f)}, {"man", Both(0.01f, 1.0f)}};
    set.pairs = {{"falling_spikes4", "platform", Restitution(0.0f)},
                 {"falling_spikes5", "platform", Restitution(0.0f)},
                 {"falling_spikes6", "platform", Restitution(0.0f)},
                 {"falling_spikes_cover", "man", Both(0.0f, 1.0f)},
                 {"floatblock", "heavyblock", Restitution(0.0f)},
                 {"floatblock", "man", Both(0.0f, 1.0f)},
                 {"gate8_1", "man", Both(0.05f, 1.0f)},
                 {"heavyblock", "man", Both(0.0f, 1.0f)},
                 {"platform", "man", Both(0.0f, 0.0f)}};

    const std::vector<std::string>& names = Level8Names();
    // Both lambdas count from zero: spike(3) is names[9], the fourth spike, and cover(0, 1) is
    // names[2], the first spike's second cover.
    const auto spike = [&](int n) -> std::string_view { return names[std::size_t(3 * n)]; };
    const auto cover = [&](int n, int c) -> std::string_view { return names[std::size_t(3 * n + 1 + c)]; };
    const std::string_view shared = "falling_spikes_cover";
    // The evaluator stops at the first mode rule whose ordered pair matches, so the push order
    // decides any overlap. No (first, second) pair is pushed twice here.
    auto& modes = set.modes;
    // Each spike rests on its own covers without moving them, and they do
    // not hold it from below.
    for (int n = 0; n < 6; ++n)
        for (int c = 0; c < 2; ++c)
        {
            modes.push_back({spike(n), cover(n, c), ContactMode::OneSided});
            modes.push_back({cover(n, c), spike(n), ContactMode::None});
        }
    // The shared cover lets every spike through.
    for (int n = 0; n < 6; ++n)
    {
        modes.push_back({spike(n), shared, ContactMode::None});
        modes.push_back({shared, spike(n), ContactMode::None});
    }
    // The player is stopped by spikes, covers and props without pushing them.
    for (int n = 0; n < 6; ++n)
    {
        modes.push_back({"man", spike(n), ContactMode::OneSided});
        modes.push_back({spike(n), "man", ContactMode::None});
        for (int c = 0; c < 2; ++c)
        {
            modes.push_back({"man", cover(n, c), ContactMode::OneSided});
            modes.push_back({cover(n, c), "man", ContactMode::None});
        }
    }
    for (std::string_view prop : {shared, std::string_view("floatblock"), std::string_view("gate8_1"),
                                  std::string_view("heavyblock"), std::string_view("platform")})
    {
        modes.push_back({"man", prop, ContactMode::OneSided});
        modes.push_back({prop, "man", ContactMode::None});
    }
    // The last three spikes land on the platforms without pressing them down.
    for (int n = 3; n < 6; ++n)
        for (std::string_view platform : {std::string_view("platform"), std::string_view("platform8_1")})
        {
            modes.push_back({spike(n), platform, ContactMode::OneSided});
            modes.push_back({platform, spike(n), ContactMode::None});
        }
    return set;
}

ContactRuleSet BuildLevel4Rules()
{
    ContactRuleSet set;
    set.statics = {{"man", Both(0.01f, 1.0f)}};
    set.pairs = {{"platform", "man", Both(0.01f, 0.0f)},
                 {"platform4_1", "man", Both(0.01f, 1.0f)},
                 {"platform4_2", "man", Both(0.01f, 1.0f)},
                 {"platform4_3", "man", Both(0.01f, 1.0f)},
                 {"platform4_4", "man", Both(0.01f, 1.0f)}};
    // The braced literals form a list of const char*, and each one becomes a string_view for the
    // loop variable.
    for (std::string_view platform : {"platform", "platform4_1", "platform4_2", "platform4_3", "platform4_4"})
    {
        set.modes.push_back({"man", platform, ContactMode::OneSided});
        set.modes.push_back({platform, "man", ContactMode::None});
    }
    return set;
}

// The levels' own objects the player stands on like any floor.
constexpr std::string_view Level7Supports[] = {"manTrigger2_3"};
constexpr std::string_view Level8Supports[] = {"falling_spikes1", "gate8_1", "falling_spikes_cover"};

} // namespace

// Coefficients are written before the mode rules are consulted, so a false result can still leave
// restitution and friction changed. oneSided is only ever set to true, so any other value comes
// from the caller. For example, in level seven, "platform" against "heavyblock" sets friction 0
// and returns false, while "heavyblock" against "platform" sets friction 0, sets oneSided and
// returns true.
bool EvaluateContactRules(const ContactRuleSet& rules, std::string_view first, const std::string_view* second,
                          float* restitution, float* friction, bool* oneSided)
{
    if (second == nullptr)
    {
        for (const StaticContactRule& rule : rules.statics)
            if (rule.name == first)
                Apply(rule.coefficients, restitution, friction);
        // With no second object, the pair and mode rules are skipped, and the contact is always
        // made.
        return true;
    }
    for (const PairContactRule& rule : rules.pairs)
        if ((rule.a == first && rule.b == *second) || (rule.a == *second && rule.b == first))
            Apply(rule.coefficients, restitution, friction);
    for (const ModeContactRule& rule : rules.modes)
    {
        // The names are compared in order, unlike the pair rules, so (man, platform) and
        // (platform, man) are separate rules.
        if (rule.first != first || rule.second != *second)
            continue;
        if (rule.mode == ContactMode::None)
            return false;
        *oneSided = true;
        return true;
    }
    return true;
}

const ContactRuleSet& TitleContactRules()
{
    // The braces fill statics, pairs and modes in that order; only a single static rule for "man"
    // is set here.
    static const ContactRuleSet set{{{"man", Both(0.0f, 1.0f)}}, {}, {}};
    return set;
}

const ContactRuleSet& CommonContactRules()
{
    static const ContactRuleSet set{{{"man", Both(0.01f, 1.0f)}}, {}, {}};
    return set;
}

const ContactRuleSet& Level4ContactRules()
{
    static const ContactRuleSet set = BuildLevel4Rules();
    return set;
}

const ContactRuleSet& Level6ContactRules()
{
    static const ContactRuleSet set{
        {{"heavyblock_interact", Both(0.05f, 1.0f)}, {"man", Both(0.01f, 1.0f)}},
        {{"heavyblock_interact", "man", Both(0.0f, 1.0f)}, {"heavyblock_interact6_1", "man", Both(0.0f, 1.0f)}},
        {}};
    return set;
}

const ContactRuleSet& Level7ContactRules()
{
    static const ContactRuleSet set{
        {{"heavyblock_interact", Both(0.05f, 0.9f)}, {"man", Both(0.01f, 1.0f)}},
        {{"platform", "heavyblock", Friction(0.0f)},
         {"platform", "man", Both(0.0f, 0.0f)},
         {"heavyblock_interact", "man", Both(0.0f, 1.0f)},
         {"heavyblock", "man", Both(0.0f, 1.0f)},
         {"heavyblock_interact2_4_1", "man", Both(0.0f, 1.0f)},
         {"heavyblock2_5_1", "man", Restitution(0.0f)}},
        {{"platform", "heavyblock", ContactMode::None},
         {"heavyblock", "platform", ContactMode::OneSided},
         {"platform", "man", ContactMode::None},
         {"man", "platform", ContactMode::OneSided},
         {"heavyblock", "man", ContactMode::None},
         {"man", "heavyblock", ContactMode::OneSided}}};
    return set;
}

const ContactRuleSet& Level8ContactRules()
{
    static const ContactRuleSet set = BuildLevel8Rules();
    return set;
}

// Factory indices do not match the table names: index 5 uses the level-four table, 7 level six, 8
// level seven and 12 level eight. Indices 0, 10, 11 and anything above 12 get null.
const ContactRuleSet* ContactRulesForLevel(unsigned levelIndex)
{
    switch (levelIndex)
    {
    case 1:
        return &TitleContactRules();
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
        return &CommonContactRules();
    case 5:
        return &Level4ContactRules();
    case 7:
        return &Level6ContactRules();
    case 8:
        return &Level7ContactRules();
    case 12:
        return &Level8ContactRules();
    default:
        return nullptr;
    }
}

bool IsLevelPlainSupport(std::string_view name)
{
    // The generic lambda accepts either array, whatever its length, and returns at the first equal
    // name.
    const auto among = [name](const auto& supports) {
        for (std::string_view support : supports)
            if (support == name)
                return true;
        return false;
    };
    return among(Level7Supports) || among(Level8Supports);
}

} // namespace Duskvale
