/*
 * Tests ScriptRegex on GB18030 subjects. Match indices are 1-based, and positions are byte offsets
 * into the subject. When execute is not given its options, it ignores case, treats ^ as matching
 * at each line start, and finds every match. Single-character-class patterns take a table path,
 * which must agree with the engine. find_in_units runs the same search on UTF-16 units and returns
 * (start, length) spans.
 */
#include <gtest/gtest.h>

#include "script_regex/script_regex.h"
#include "tests/support/hex.h"

namespace quenvar {
namespace {

using testing::hex;

const std::string zhong_wen = hex("D6 D0 CE C4");  // 中文
const std::string emoji = hex("94 39 FC 36");      // U+1F600 in GB18030

struct Found {
    std::string text;
    int32_t position;
    friend bool operator==(const Found&, const Found&) = default;
};

// Collects matches 1 through match_count with each one's position.
std::vector<Found> all_matches(const ScriptRegex& regex) {
    std::vector<Found> found;
    for (int32_t i = 1; i <= regex.match_count(); ++i) {
        // The -99 start makes a call that never writes the position show up as a mismatch.
        int32_t position = -99;
        const Text text = regex.match_text(i, position, true);
        found.push_back({text.str(), position});
    }
    return found;
}

TEST(ScriptRegex, MatchesTextsAndBytePositions) {
    struct Case {
        const char* name;
        std::string pattern, subject;
        std::optional<bool> case_sensitive, multiline, global;
        std::vector<Found> matches;
    };
    // Positions count bytes. Two two-byte characters put "b" at 5, and the four-byte character
    // puts it at 4. A non-ASCII class matches each two-byte character as one unit, at 1 and 3.
    const Case cases[] = {
        {"positions", "b", "abcb", {}, {}, {}, {{"b", 1}, {"b", 3}}},
        {"after two-byte characters", "b", zhong_wen + "abc", {}, {}, {}, {{"b", 5}}},
        {"after a character outside the BMP", "b", emoji + "b", {}, {}, {}, {{"b", 4}}},
        {"ignores case by default", "b", "aBcb", {}, {}, {}, {{"B", 1}, {"b", 3}}},
        {"case-sensitive on request", "b", "aBcb", true, {}, {}, {{"b", 3}}},
        {"multi-line by default", "^a", "a\na", {}, {}, {}, {{"a", 0}, {"a", 2}}},
        {"single-line on request", "^a", "a\na", {}, false, {}, {{"a", 0}}},
        {"first match only on request", "a", "aaa", {}, {}, false, {{"a", 0}}},
        {"no match", "[^\\x20-\\x7f]", "plain ASCII, 123!", {}, {}, {}, {}},
        {"one unit per Chinese character",
         "[^\\x20-\\x7f]",
         "a" + zhong_wen,
         {},
         {},
         {},
         {{hex("D6 D0"), 1}, {hex("CE C4"), 3}}},
    };
    // An empty optional leaves each option at its default.
    for (const Case& c : cases) {
        ScriptRegex regex;
        EXPECT_TRUE(regex.execute(Text(c.pattern), Text(c.subject), c.case_sensitive, c.multiline,
                                  c.global))
            << c.name;
        EXPECT_EQ(all_matches(regex), c.matches) << c.name;
    }
}

// Before any execute, every query answers empty or zero.
TEST(ScriptRegex, NothingToReadGivesEmptyResults) {
    ScriptRegex regex;
    int32_t position = -99;
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.pattern(), Text());
    EXPECT_EQ(regex.match_text(1), Text());
    EXPECT_EQ(regex.submatch_count(), 0);
    EXPECT_EQ(regex.replace(Text("x")), Text());

    // A pattern that does not compile returns false and gives no matches, yet is still kept as the
    // pattern.
    EXPECT_FALSE(regex.execute(Text("("), Text("a(b")));
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(regex.match_text(1), Text());
    EXPECT_EQ(regex.pattern(), Text("("));  // the object exists, its pattern is set

    ASSERT_TRUE(regex.execute(Text("b"), Text("abcb")));
    EXPECT_EQ(regex.match_text(0, position, true), Text());
    EXPECT_EQ(position, 0);  // located from a first index of 0: the empty text at the start
    // Index 3 is past the two matches, so it answers empty.
    EXPECT_EQ(regex.match_text(3), Text());
}

TEST(ScriptRegex, GroupsReplaceAndCopies) {
    ScriptRegex regex;
    // Each "a" matches with group 2 unset. The second match's group 1 starts at byte 4.
    ASSERT_TRUE(regex.execute(Text("(a)(x)?"), Text("ba ba")));
    EXPECT_EQ(regex.submatch_count(), 2);
    int32_t position = -99;
    EXPECT_EQ(regex.submatch_text(2, 1, position, true), Text("a"));
    EXPECT_EQ(position, 4);
    EXPECT_EQ(regex.submatch_text(2, 2, position, false), Text());  // took no part
    // replace substitutes every match, here with its first group.
    EXPECT_EQ(regex.replace(Text("[$1]")), Text("b[a] b[a]"));

    // The six whitespace bytes are the six matches that the copy reports below; the Chinese bytes
    // are not whitespace.
    ASSERT_TRUE(regex.execute(Text("\\s"), Text("a b\tc\r\nd\v\fe" + zhong_wen)));
    EXPECT_EQ(regex.replace(Text()), Text("abcde" + zhong_wen));
    // $& inserts the whole match, so each whitespace byte is doubled.
    EXPECT_EQ(regex.replace(Text("$&$&")), Text("a  b\t\tc\r\r\n\nd\v\v\f\fe" + zhong_wen));

    // The copy is independent: destroying the source leaves its matches and pattern intact.
    ScriptRegex twin = regex.copy();
    regex.destroy();
    EXPECT_EQ(regex.match_count(), 0);
    EXPECT_EQ(twin.match_count(), 6);
    EXPECT_EQ(twin.pattern(), Text("\\s"));
}

// A pattern that is one character class is answered from a table; wrapped in
// a group it takes the engine's search. Both must find the same matches.
TEST(ScriptRegex, OneClassTableAgreesWithTheEngine) {
    // The subject mixes ASCII, whitespace, two- and four-byte characters and other bytes, so each
    // class meets every kind.
    const std::string subject =
        "a " + zhong_wen + "\r\n\t" + emoji + hex("7F 1F A3 AC A1 A1") + "Z~";
    for (const char* pattern : {"[^\\x20-\\x7f]", "\\s", "\\S", "[a-z]", "[^]a]", "[[:upper:]]"}) {
        ScriptRegex table, engine;
        table.execute(Text(pattern), Text(subject));
        engine.execute(Text(std::string("(?:") + pattern + ")"), Text(subject));
        EXPECT_EQ(all_matches(table), all_matches(engine)) << pattern;
    }
}

// Units a caller already holds give the same matches as a text's units, as
// unit spans: one per unit for a one-class pattern, the engine's otherwise.
TEST(ScriptRegex, FindsSpansInUnits) {
    using Spans = std::vector<ScriptRegex::UnitSpan>;
    struct Case {
        const char* pattern;
        std::optional<bool> global;
        Spans spans;
    };
    // Units are a at 0, the two Chinese characters at 1 and 2, the four-byte character as two
    // units at 3 and 4, and b at 5 and 6, seven in all.
    const std::u16string units = txt_to_utf16(Text("a" + zhong_wen + emoji + "bb"));
    // The one-class pattern matches each surrogate half as its own unit, and the + form covers
    // units 1 to 4 as one span. "B|x*" ignores case: it matches b at 5 and 6 and the empty string
    // at every other position, including the end at 7. A pattern that does not compile gives no
    // spans.
    const Case cases[] = {
        {"[^\\x20-\\x7f]", {}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"[^\\x20-\\x7f]", false, {{1, 1}}},
        {"[^\\x20-\\x7f]+", {}, {{1, 4}}},
        {"B|x*", {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 0}}},
        {"(", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptRegex::find_in_units(Text(c.pattern), units, {}, {}, c.global), c.spans)
            << c.pattern;
    }
}

}  // namespace
}  // namespace quenvar
