#pragma once
// The game's contact material rules: per level, which named objects bounce,
// stick or slide, which pairs act on one side only, and which of the level's
// own objects the player stands on like any floor. A rule set is data; one
// evaluation walks it for every contact the physics engine asks about.

#include <string_view>
#include <vector>

namespace Duskvale
{

// A coefficient a rule may set; a rule leaves the other one as it stands.
struct RuleCoefficients
{
    bool setsRestitution;
    float restitution;
    bool setsFriction;
    float friction;
};

// Restitution only, friction only, or both.
constexpr RuleCoefficients Restitution(float r) { return {true, r, false, 0.0f}; }
constexpr RuleCoefficients Friction(float f) { return {false, 0.0f, true, f}; }
constexpr RuleCoefficients Both(float r, float f) { return {true, r, true, f}; }

// Used against static geometry, when the contact has no second object.
struct StaticContactRule
{
    std::string_view name;
    RuleCoefficients coefficients;
};

// Matches the two names in either order.
struct PairContactRule
{
    std::string_view a;
    std::string_view b;
    RuleCoefficients coefficients;
};

enum class ContactMode
{
    None,     // no contact from the first object's side
    OneSided  // the first object meets the second as if it were immovable
};

// Matches (first, second) in that order only.
struct ModeContactRule
{
    std::string_view first;
    std::string_view second;
    ContactMode mode;
};

struct ContactRuleSet
{
    std::vector<StaticContactRule> statics;
    std::vector<PairContactRule> pairs;
    std::vector<ModeContactRule> modes;
};

// Without a second object: every static rule of the first name, then true.
// Otherwise every matching pair rule, then the first matching mode rule
// decides (none: false; one-sided: *oneSided set, true); no mode rule: true.
bool EvaluateContactRules(const ContactRuleSet& rules, std::string_view first, const std::string_view* second,
                          float* restitution, float* friction, bool* oneSided);

// The six sets, built once on first use.
const ContactRuleSet& TitleContactRules();
const ContactRuleSet& CommonContactRules();
const ContactRuleSet& Level4ContactRules();
const ContactRuleSet& Level6ContactRules();
const ContactRuleSet& Level7ContactRules();
const ContactRuleSet& Level8ContactRules();

// The set that handles contacts in the level of that factory index, or null
// where every contact keeps the presets and is made.
const ContactRuleSet* ContactRulesForLevel(unsigned levelIndex);

// Whether `name` is one of the objects that a level lists as supporting the
// player with nothing else happening (the player knows those every level
// has itself). The names are unique to their levels, so the player asks
// over all of them in any level.
bool IsLevelPlainSupport(std::string_view name);

} // namespace Duskvale
