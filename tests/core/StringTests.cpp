// The engine string's helpers, one table of cases. Each case renders its
// result as text so that one comparison covers every helper; token lists are
// joined with '|'.

#include "Core_String.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using Core::String;

// Joins the tokens with '|' between them and none in front of the first. No tokens and a single
// empty token both give "", so the table's "" results cannot tell those two apart.
std::string Join(const Core::StringVector& tokens)
{
    std::string joined;
    for (size_t i = 0; i < tokens.size(); ++i)
        joined += (i ? "|" : "") + tokens[i].ToStdString();
    return joined;
}

std::string SplitOf(const String& text, const Core::CharVector& delimiters, bool keep)
{
    // The vector starts with a "stale" entry. If Split appended instead of replacing the contents,
    // the results would begin "stale|". The "" cases therefore also check that Split empties the
    // vector first.
    Core::StringVector tokens{String("stale")};
    text.Split(delimiters, tokens, keep);
    return Join(tokens);
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// The name becomes the test's name through the generator below, so each name must be unique and
// may contain only letters, digits and underscores.
struct StringCase
{
    const char* name;
    std::function<std::string()> run;
    std::string expected;
};

// Gives gtest a readable form of a case, its name, for failure messages. The struct holds a
// std::function, so gtest would otherwise print its raw bytes.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

// Split with keep set gives each delimiter its own token: "a  b\tc" yields two separate " " tokens
// and a "\t". RemoveRange removes a range only when the whole range fits. On "abcdef", (2, 4) ends
// exactly at length 6 and gives "ab". (2, 5) would end at 7 and leaves the text unchanged, as do a
// negative count and a position at or past the end. GetSubstringFrom gives "" for any start at or
// past the end. GetFileName splits at backslashes only.
const StringCase kStringCases[] = {
    {"SplitDropsEmptyTokens", [] { return SplitOf("a  b\tc", {' ', '\t'}, false); }, "a|b|c"},
    {"SplitKeepsEachDelimiter", [] { return SplitOf("a  b\tc", {' ', '\t'}, true); }, "a| | |b|\t|c"},
    {"SplitDelimitersAtBothEnds", [] { return SplitOf("_x_y_", {'_'}, false); }, "x|y"},
    {"SplitKeepAtBothEnds", [] { return SplitOf("_x_", {'_'}, true); }, "_|x|_"},
    {"SplitOnlyDelimiters", [] { return SplitOf("___", {'_'}, false); }, ""},
    {"SplitTriggerName", [] { return SplitOf("fallingspikeTrigger_4", {'_'}, false); }, "fallingspikeTrigger|4"},
    {"SplitEmptyString", [] { return SplitOf("", {' '}, true); }, ""},
    {"SplitEmptyDelimiterSet", [] { return SplitOf("a b", {}, false); }, ""},
    {"SplitNoDelimiterPresent", [] { return SplitOf("abc", {' '}, false); }, "abc"},
    {"RemoveRangeMiddle", [] { return String("abcdef").RemoveRange(2, 2).ToStdString(); }, "abef"},
    {"RemoveRangeToEnd", [] { return String("abcdef").RemoveRange(2, 4).ToStdString(); }, "ab"},
    {"RemoveRangePastEnd", [] { return String("abcdef").RemoveRange(2, 5).ToStdString(); }, "abcdef"},
    {"RemoveRangeZeroCount", [] { return String("abcdef").RemoveRange(0, 0).ToStdString(); }, "abcdef"},
    {"RemoveRangeNegativeCount", [] { return String("abcdef").RemoveRange(1, -1).ToStdString(); }, "abcdef"},
    {"RemoveRangePositionAtLength", [] { return String("abcdef").RemoveRange(6, 1).ToStdString(); }, "abcdef"},
    {"RemoveRangeHugePosition", [] { return String("abcdef").RemoveRange(0xFFFFFFFFu, 2).ToStdString(); }, "abcdef"},
    {"RemoveRangeEmpty", [] { return String().RemoveRange(0, 1).ToStdString(); }, ""},
    {"SubstringFromLength", [] { return String("abc").GetSubstringFrom(3).ToStdString(); }, ""},
    {"SubstringFromZero", [] { return String("abc").GetSubstringFrom(0).ToStdString(); }, "abc"},
    {"SubstringFromMiddle", [] { return String("abc").GetSubstringFrom(1).ToStdString(); }, "bc"},
    {"SubstringFromPastEnd", [] { return String("abc").GetSubstringFrom(7).ToStdString(); }, ""},
    {"FileNameTrailingBackslash", [] { return Core::GetFileName("a\\b\\").ToStdString(); }, ""},
    {"FileNameBareName", [] { return Core::GetFileName("name").ToStdString(); }, "name"},
    {"FileNameSlashIsNoSeparator", [] { return Core::GetFileName("/x/y\\z.png").ToStdString(); }, "z.png"},
    {"FileNameResourcePath", [] { return Core::GetFileName("d\\Resources\\Fonts\\F.png").ToStdString(); }, "F.png"},
    {"EndsWithIsCaseSensitive", [] { return Bool(String("X.PNG").EndsWith(".png")); }, "false"},
    {"EndsWithMatch", [] { return Bool(String("x.png").EndsWith(".png")); }, "true"},
    {"EndsWithEmptySuffix", [] { return Bool(String("").EndsWith("")); }, "true"},
    {"EndsWithLongerSuffix", [] { return Bool(String("png").EndsWith(".png")); }, "false"},
    {"EndsWithWholeString", [] { return Bool(String("abc").EndsWith(String("abc"))); }, "true"},
    {"ToStringLargestU32", [] { return Core::ToString(4294967295u).ToStdString(); }, "4294967295"},
    {"ToStringZero", [] { return Core::ToString(0).ToStdString(); }, "0"},
};

class StringHelperTest : public ::testing::TestWithParam<StringCase>
{
};

// Every case goes through one string comparison, so a failure shows the produced text next to the
// expected text.
TEST_P(StringHelperTest, GivesExpectedText)
{
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// Tests are named after the cases, for example
// Cases/StringHelperTest.GivesExpectedText/SplitEmptyString.
INSTANTIATE_TEST_SUITE_P(Cases, StringHelperTest, ::testing::ValuesIn(kStringCases),
                         [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(StringWidening, SignExtendsHighBytesIntoSixteenBits)
{
    // Bytes from 0x80 upward are widened as signed chars. 0x80 is -128 and becomes 0xFF80; 0xE9
    // becomes 0xFFE9. 0x41 and 0x7F keep their values.
    const String text("A\x7f\x80\xe9\xff");
    const Core::WideString wide = text.ToWideString();
    // ASSERT rather than EXPECT, so the indexing below never reads past a shorter result.
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], char16_t(0x0041));
    EXPECT_EQ(wide[1], char16_t(0x007F));
    EXPECT_EQ(wide[2], char16_t(0xFF80));
    EXPECT_EQ(wide[3], char16_t(0xFFE9));
    EXPECT_EQ(wide[4], char16_t(0xFFFF));
}

TEST(StringType, MixesWithStandardStrings)
{
    // Results of the standard operators come back as the engine string, so
    // paths can be built the usual way.
    String dir("dir");
    // Each + yields the engine string, so the chain can end in a String and EndsWith can be called
    // on the result.
    String path = dir + "\\Resources\\" + String("x.png");
    EXPECT_EQ(path, "dir\\Resources\\x.png");
    EXPECT_TRUE(path.EndsWith(".png"));
    // A std::string converts implicitly on copy-initialisation.
    String fromStd = std::string("std");
    EXPECT_EQ(fromStd.ToStdString(), "std");
    // A std::hash specialisation exists, so String can key unordered containers. Equal texts must
    // hash alike.
    EXPECT_EQ(std::hash<String>()(String("k")), std::hash<String>()(String("k")));
}
} // namespace
