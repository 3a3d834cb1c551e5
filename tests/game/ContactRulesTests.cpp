// The contact material rules: every rule of the six sets through the level
// index that selects it, level eight's direction-dependent modes against a
// list derived here from the spikes and their covers, and the presets where
// no rule speaks.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Duskvale_ContactRules.h"

namespace
{

constexpr float Preset1 = 0.3f;
constexpr float Preset2 = 0.5f;

struct Outcome
{
    float restitution;
    float friction;
    bool result;
    bool oneSided;
};

// Starts the outputs at the presets with the contact kept and two-sided, so a level whose index
// has no rule set (a null from ContactRulesForLevel) comes back with exactly those values; the
// rows for 0, 10, 11, 13 and 0xFFFFFFFF rely on this.
Outcome Ask(unsigned level, const std::string& first, const std::optional<std::string>& second)
{
    Outcome out{Preset1, Preset2, true, false};
    const Duskvale::ContactRuleSet* rules = Duskvale::ContactRulesForLevel(level);
    if (rules == nullptr)
        return out;
    // The view points into the caller's string, which outlives the call; with no second name a
    // null pointer is passed instead, which is how static geometry is asked.
    std::string_view secondView;
    if (second)
        secondView = *second;
    // Coefficients and the side flag are written only where a rule matches, so an expected Preset
    // in a row means no rule set that value, while the returned bool becomes `result`.
    out.result = Duskvale::EvaluateContactRules(*rules, first, second ? &secondView : nullptr, &out.restitution,
                                                &out.friction, &out.oneSided);
    return out;
}

struct RuleCase
{
    unsigned level;
    const char* first;
    const char* second; // null: static geometry
    float restitution;
    float friction;
    bool result;
    bool oneSided;
};

// Rows are keyed by the level index, not the level's name. A row expecting `result` false is a
// pair whose mode rule is None; e.g. index 5 gives man/platform one-sided but platform/man
// rejected, so order matters.
const RuleCase kCases[] = {
    // Title (1) and the plain levels (2, 3, 4, 6, 9): the player on static geometry.
    {1, "man", nullptr, 0.0f, 1.0f, true, false},
    {2, "man", nullptr, 0.01f, 1.0f, true, false},
    {3, "man", nullptr, 0.01f, 1.0f, true, false},
    {4, "man", nullptr, 0.01f, 1.0f, true, false},
    {6, "man", nullptr, 0.01f, 1.0f, true, false},
    {9, "man", nullptr, 0.01f, 1.0f, true, false},
    {1, "man", "platform", Preset1, Preset2, true, false},
    {2, "platform", nullptr, Preset1, Preset2, true, false},
    // Level four (5).
    {5, "man", nullptr, 0.01f, 1.0f, true, false},
    {5, "man", "platform", 0.01f, 0.0f, true, true},
    {5, "platform", "man", 0.01f, 0.0f, false, false},
    {5, "man", "platform4_1", 0.01f, 1.0f, true, true},
    {5, "platform4_1", "man", 0.01f, 1.0f, false, false},
    {5, "man", "platform4_2", 0.01f, 1.0f, true, true},
    {5, "platform4_2", "man", 0.01f, 1.0f, false, false},
    {5, "man", "platform4_3", 0.01f, 1.0f, true, true},
    {5, "platform4_3", "man", 0.01f, 1.0f, false, false},
    {5, "man", "platform4_4", 0.01f, 1.0f, true, true},
    {5, "platform4_4", "man", 0.01f, 1.0f, false, false},
    {5, "platform", nullptr, Preset1, Preset2, true, false},
    {5, "platform4_5", "man", Preset1, Preset2, true, false},
    // Level six (7): no modes.
    {7, "heavyblock_interact", nullptr, 0.05f, 1.0f, true, false},
    {7, "man", nullptr, 0.01f, 1.0f, true, false},
    {7, "heavyblock_interact", "man", 0.0f, 1.0f, true, false},
    {7, "man", "heavyblock_interact", 0.0f, 1.0f, true, false},
    {7, "man", "heavyblock_interact6_1", 0.0f, 1.0f, true, false},
    {7, "heavyblock_interact6_1", "man", 0.0f, 1.0f, true, false},
    {7, "man", "platform", Preset1, Preset2, true, false},
    // Level seven (8).
    {8, "heavyblock_interact", nullptr, 0.05f, 0.9f, true, false},
    {8, "man", nullptr, 0.01f, 1.0f, true, false},
    {8, "platform", "heavyblock", Preset1, 0.0f, false, false},
    {8, "heavyblock", "platform", Preset1, 0.0f, true, true},
    {8, "platform", "man", 0.0f, 0.0f, false, false},
    {8, "man", "platform", 0.0f, 0.0f, true, true},
    {8, "heavyblock", "man", 0.0f, 1.0f, false, false},
    {8, "man", "heavyblock", 0.0f, 1.0f, true, true},
    {8, "heavyblock_interact", "man", 0.0f, 1.0f, true, false},
    {8, "man", "heavyblock_interact", 0.0f, 1.0f, true, false},
    {8, "heavyblock_interact2_4_1", "man", 0.0f, 1.0f, true, false},
    {8, "man", "heavyblock_interact2_4_1", 0.0f, 1.0f, true, false},
    {8, "heavyblock2_5_1", "man", 0.0f, Preset2, true, false},
    {8, "man", "heavyblock2_5_1", 0.0f, Preset2, true, false},
    // Level eight (12): statics and pairs; modes are checked apart.
    {12, "floatblock", nullptr, 0.0f, Preset2, true, false},
    {12, "heavyblock", nullptr, 0.0f, Preset2, true, false},
    {12, "man", nullptr, 0.01f, 1.0f, true, false},
    {12, "falling_spikes4", "platform", 0.0f, Preset2, true, true},
    {12, "platform", "falling_spikes4", 0.0f, Preset2, false, false},
    {12, "falling_spikes5", "platform", 0.0f, Preset2, true, true},
    {12, "platform", "falling_spikes6", 0.0f, Preset2, false, false},
    {12, "falling_spikes1", "platform", Preset1, Preset2, true, false},
    {12, "man", "falling_spikes_cover", 0.0f, 1.0f, true, true},
    {12, "falling_spikes_cover", "man", 0.0f, 1.0f, false, false},
    {12, "floatblock", "heavyblock", 0.0f, Preset2, true, false},
    {12, "heavyblock", "floatblock", 0.0f, Preset2, true, false},
    {12, "man", "floatblock", 0.0f, 1.0f, true, true},
    {12, "man", "gate8_1", 0.05f, 1.0f, true, true},
    {12, "gate8_1", "man", 0.05f, 1.0f, false, false},
    {12, "man", "heavyblock", 0.0f, 1.0f, true, true},
    {12, "man", "platform", 0.0f, 0.0f, true, true},
    {12, "platform", "man", 0.0f, 0.0f, false, false},
    {12, "falling_spikes1", "falling_spikes2_cover1", Preset1, Preset2, true, false},
    // Names no rule knows, and the levels without rules.
    {12, "crate", "barrel", Preset1, Preset2, true, false},
    {2, "crate", nullptr, Preset1, Preset2, true, false},
    {0, "man", nullptr, Preset1, Preset2, true, false},
    {0, "man", "platform", Preset1, Preset2, true, false},
    {10, "man", "platform", Preset1, Preset2, true, false},
    {11, "man", nullptr, Preset1, Preset2, true, false},
    {13, "man", "platform", Preset1, Preset2, true, false},
    {0xFFFFFFFFu, "man", nullptr, Preset1, Preset2, true, false},
};

// Every row is checked for all four outputs, so a rule that sets one extra coefficient fails even
// when the result is right.
TEST(ContactRules, EveryRuleGivesItsCoefficientsResultAndSide)
{
    for (const RuleCase& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.first + " / " + (c.second ? c.second : "(static)"));
        // A null second name becomes nullopt, which `Ask` turns into the null pointer for static
        // geometry.
        const Outcome out =
            Ask(c.level, c.first, c.second ? std::optional<std::string>(c.second) : std::nullopt);
        EXPECT_FLOAT_EQ(c.restitution, out.restitution);
        EXPECT_FLOAT_EQ(c.friction, out.friction);
        EXPECT_EQ(c.result, out.result);
        EXPECT_EQ(c.oneSided, out.oneSided);
    }
}

// Level eight's modes, derived from what each name is: spike n, cover c of
// spike n, the shared cover, a prop the player meets, a platform, the player.
std::optional<Duskvale::ContactMode> ExpectedLevel8Mode(const std::string& a, const std::string& b)
{
    // Only "falling_spikes" plus one digit from 1 to 6 (15 characters) counts as a spike; the
    // decoy falling_spikes7 gives 0, which reads as false in the checks below.
    const auto spikeOf = [](const std::string& name) -> int {
        if (name.size() == 15 && name.compare(0, 14, "falling_spikes") == 0 && name[14] >= '1' && name[14] <= '6')
            return name[14] - '0';
        return 0;
    };
    // 22 characters is "falling_spikes", a digit and "_cover1" or "_cover2"; the result is the
    // spike the cover belongs to, and falling_spikes1_cover3 gives 0.
    const auto coverOf = [](const std::string& name) -> int {
        if (name.size() == 22 && name.compare(0, 14, "falling_spikes") == 0 &&
            (name.compare(15, 7, "_cover1") == 0 || name.compare(15, 7, "_cover2") == 0))
            return name[14] - '0';
        return 0;
    };
    // "platform" is a prop here as well as a platform; the player check comes first, so
    // man/platform is one-sided through this set.
    const std::set<std::string> props = {"falling_spikes_cover", "floatblock", "gate8_1", "heavyblock", "platform"};
    const std::set<std::string> platforms = {"platform", "platform8_1"};
    using M = Duskvale::ContactMode;
    // The checks run in order and the first that holds decides. Trace: falling_spikes4 against
    // platform fails the cover, shared-cover and player checks and reaches the spike-number check,
    // giving OneSided; falling_spikes1 against platform matches nothing and gets no mode.
    if (spikeOf(a) && coverOf(b) == spikeOf(a))
        return M::OneSided;
    if (coverOf(a) && spikeOf(b) == coverOf(a))
        return M::None;
    if ((spikeOf(a) && b == "falling_spikes_cover") || (a == "falling_spikes_cover" && spikeOf(b)))
        return M::None;
    if (a == "man" && (spikeOf(b) || coverOf(b) || props.count(b)))
        return M::OneSided;
    if (b == "man" && (spikeOf(a) || coverOf(a) || props.count(a)))
        return M::None;
    if (spikeOf(a) >= 4 && platforms.count(b))
        return M::OneSided;
    if (platforms.count(a) && spikeOf(b) >= 4)
        return M::None;
    // No mode: the pair keeps the default result true and two-sided.
    return std::nullopt;
}

TEST(ContactRules, LevelEightModesFollowTheSpikesAndTheirCovers)
{
    // The two decoys make sure names close to the pattern are not treated as spikes or covers.
    std::vector<std::string> names = {"man", "falling_spikes_cover", "floatblock", "gate8_1", "heavyblock",
                                      "platform", "platform8_1", "falling_spikes7", "falling_spikes1_cover3"};
    // Adds 18 names, 27 in all, so 729 ordered pairs are tried.
    for (int n = 1; n <= 6; ++n)
    {
        const std::string spike = "falling_spikes" + std::to_string(n);
        names.push_back(spike);
        names.push_back(spike + "_cover1");
        names.push_back(spike + "_cover2");
    }

    int modePairs = 0;
    for (const std::string& a : names)
        for (const std::string& b : names)
        {
            SCOPED_TRACE(a + " / " + b);
            const std::optional<Duskvale::ContactMode> mode = ExpectedLevel8Mode(a, b);
            modePairs += mode.has_value();
            const Outcome out = Ask(12, a, b);
            // Only a None mode drops the contact, and only OneSided sets the flag; a pair with no
            // mode must come back kept and two-sided.
            EXPECT_EQ(!mode || *mode == Duskvale::ContactMode::OneSided, out.result);
            EXPECT_EQ(mode && *mode == Duskvale::ContactMode::OneSided, out.oneSided);
        }
    // 94 follows from the derivation: 12 spike/own-cover pairs each way (24), 12
    // spike/shared-cover pairs, 23 player pairs each way (46) and 6 spike/platform pairs each way
    // (12).
    EXPECT_EQ(94, modePairs);

    // The set holds exactly those pairs, each once.
    std::set<std::pair<std::string, std::string>> listed;
    for (const Duskvale::ModeContactRule& rule : Duskvale::Level8ContactRules().modes)
    {
        const std::string a(rule.first), b(rule.second);
        // `insert` returns false for a pair already seen, so a duplicated rule fails here.
        EXPECT_TRUE(listed.insert({a, b}).second) << a << " / " << b;
        const std::optional<Duskvale::ContactMode> mode = ExpectedLevel8Mode(a, b);
        // A listed pair outside the derivation stops the loop, since its mode cannot be compared.
        ASSERT_TRUE(mode.has_value()) << a << " / " << b;
        EXPECT_EQ(*mode, rule.mode) << a << " / " << b;
    }
    // Every listed pair is derived and distinct, and there are 94, so the list holds the derived
    // pairs exactly.
    EXPECT_EQ(94u, listed.size());
}

TEST(ContactRules, TheFirstMatchingModeDecidesAndPairRulesAllApply)
{
    // A set built here: two pair rules for one pair both apply, in order; the
    // first mode rule in the list wins over a later one for the same pair.
    const Duskvale::ContactRuleSet rules{
        {{"a", Duskvale::Restitution(0.1f)}, {"a", Duskvale::Friction(0.2f)}},
        {{"a", "b", Duskvale::Restitution(0.7f)}, {"b", "a", Duskvale::Friction(0.8f)}},
        {{"a", "b", Duskvale::ContactMode::OneSided}, {"a", "b", Duskvale::ContactMode::None}}};
    // Starting from the presets shows which outputs each call overwrote.
    float r = Preset1, f = Preset2;
    bool oneSided = false;
    // With no second name only the single-name rules can match; both apply, and the mode rules,
    // which need a pair, leave the flag false.
    EXPECT_TRUE(Duskvale::EvaluateContactRules(rules, "a", nullptr, &r, &f, &oneSided));
    EXPECT_FLOAT_EQ(0.1f, r);
    EXPECT_FLOAT_EQ(0.2f, f);
    EXPECT_FALSE(oneSided);

    // The comma operator resets both coefficients; `oneSided` is still false from the call above.
    r = Preset1, f = Preset2;
    const std::string_view b = "b";
    // The friction 0.8 comes from the rule written as b then a, so a pair rule for this pair
    // applies even when its names are listed the other way round.
    EXPECT_TRUE(Duskvale::EvaluateContactRules(rules, "a", &b, &r, &f, &oneSided));
    EXPECT_FLOAT_EQ(0.7f, r);
    EXPECT_FLOAT_EQ(0.8f, f);
    // Both mode rules name a and b; the OneSided one listed first decides, so the contact is kept
    // and one-sided rather than dropped by the later None.
    EXPECT_TRUE(oneSided);
}

} // namespace
