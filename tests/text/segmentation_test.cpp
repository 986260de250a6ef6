/*
 * Tests for cutting an article into segments of a byte size and for the shared separator that
 * marks the cuts, on two-byte Chinese characters written as hex. The segments helper reproduces
 * what a check sees by cutting and then splitting the result at segment_separator(). The cases fix
 * the length of each segment and require that the segments, joined, give back the article byte for
 * byte. cut_into_pieces is compared against the segments, and the last test shows that
 * release_separator empties the separator until the next cut builds it again.
 */
#include <gtest/gtest.h>

#include "tests/support/hex.h"
#include "text/text.h"

namespace quenvar {
namespace {

using testing::hex;
using testing::to_hex;

const std::string zhong = hex("D6 D0");  // 中
// The exact bytes the cut puts between segments, as the lifecycle test compares; 16 bytes long.
const std::string separator = hex("A1 F1 A1 F4 A1 F1 A1 F1 A1 F4 A1 F1 A1 F1 A1 F1");

std::string times(int n, const std::string& unit) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

// The segments a check sees: the cut, split at the separator.
std::vector<std::string> segments(const std::string& article, int32_t size) {
    // Splitting at the separator also splits at any copy of it inside the article, so these
    // members are not always the pieces.
    std::vector<std::string> out;
    const Bytes cut = cut_into_segments(Text(article), size);
    for (const Bytes& member : bin_split(cut, segment_separator())) out.push_back(member.str());
    return out;
}

std::vector<size_t> lengths(const std::vector<std::string>& parts) {
    std::vector<size_t> out;
    for (const std::string& p : parts) out.push_back(p.size());
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
}

TEST(CutIntoSegments, WorkedExamplesAtSize72) {
    struct Case {
        const char* name;
        std::string article;
        std::vector<size_t> segment_lengths;
    };
    // Sizes count bytes, and a Chinese character is 2 of them. 73 Chinese is 146 bytes, giving 72,
    // 72, 2. "a" plus 72 Chinese is 145 bytes: no cut falls inside a character, so the first
    // segment is "a" and 35 characters (71 bytes), then 72, then the last 2. 70 ASCII plus 2
    // Chinese is 74 bytes, giving 72 and 2.
    const Case cases[] = {
        {"72 Chinese", times(72, zhong), {72, 72}},
        {"73 Chinese", times(73, zhong), {72, 72, 2}},
        {"36 Chinese", times(36, zhong), {72}},
        {"10 ASCII", times(10, "a"), {10}},
        {"72 ASCII", times(72, "a"), {71, 1}},
        {"73 ASCII", times(73, "a"), {71, 2}},
        {"a then 72 Chinese", "a" + times(72, zhong), {71, 72, 2}},
        {"3 Chinese, CR LF, 40 Chinese", times(3, zhong) + "\r\n" + times(40, zhong), {72, 16}},
        {"70 ASCII then 2 Chinese", times(70, "a") + times(2, zhong), {72, 2}},
        {"one byte", "x", {1}},
        {"ends on a lone lead byte", "ab" + hex("B0"), {3}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> parts = segments(c.article, 72);
        EXPECT_EQ(lengths(parts), c.segment_lengths) << c.name;
        EXPECT_EQ(joined(parts), c.article) << c.name;  // nothing lost, nothing added
    }
}

TEST(CutIntoSegments, ASeparatorInTheArticleCutsItToo) {
    const std::string jia = hex("BC D7"), yi = hex("D2 D2");  // 甲, 乙
    // A separator alone yields two empty segments, one on each side of it.
    EXPECT_EQ(segments(jia + separator + yi, 72), (std::vector<std::string>{jia, yi}));
    EXPECT_EQ(segments(separator, 72), (std::vector<std::string>{"", ""}));
}

TEST(CutIntoPieces, TheSegmentsOfTheCutWithoutEverLosingText) {
    // Where the article holds no separator, the pieces are the segments.
    for (const std::string& article :
         {times(73, zhong), "a" + times(72, zhong), times(72, "a"), "ab" + hex("B0")}) {
        std::vector<std::string> pieces;
        for (const Text& piece : cut_into_pieces(Text(article), 72)) pieces.push_back(piece.str());
        EXPECT_EQ(pieces, segments(article, 72)) << to_hex(article);
    }
    // Where it does, they still cut it only by size.
    const std::string jia = hex("BC D7");
    // The separator's bytes count as ordinary text here: 2 + 16 + 80 + 16 + 16 = 130 bytes, cut
    // into 72 and 58.
    const std::string article = jia + separator + times(40, zhong) + separator + separator;
    std::vector<std::string> pieces;
    for (const Text& piece : cut_into_pieces(Text(article), 72)) pieces.push_back(piece.str());
    EXPECT_EQ(lengths(pieces), (std::vector<size_t>{72, 58}));
    EXPECT_EQ(joined(pieces), article);
    // A size of 0 or an empty article gives no pieces at all.
    EXPECT_TRUE(cut_into_pieces(Text(times(5, zhong)), 0).empty());
    EXPECT_TRUE(cut_into_pieces(Text(), 72).empty());
}

TEST(CutIntoSegments, JoinsPiecesWithTheSeparatorButDropsTheLastOne) {
    const std::string article = times(72, zhong);
    const Bytes cut = cut_into_segments(Text(article), 72);
    // The cut also ends with a separator after its last piece, yet the 144-byte case above gives
    // just two segments, so that trailing separator does not add an empty one.
    EXPECT_EQ(to_hex(cut.view()),
              to_hex(article.substr(0, 72) + separator + article.substr(72) + separator));
    EXPECT_EQ(to_hex(segment_separator().view()), to_hex(separator));

    // The last byte stands alone when size divides the length and that byte
    // is a character by itself: a one-byte one, or a lone lead byte.
    EXPECT_EQ(segments("a" + hex("B0"), 2), (std::vector<std::string>{"a", hex("B0")}));
}

TEST(CutIntoSegments, SizesOfZeroAndBelow) {
    // A size of 0 still gives two empty segments, while a negative size gives none, whatever the
    // article's length.
    EXPECT_EQ(segments(times(5, zhong), 0), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(segments(times(5, zhong), -2), std::vector<std::string>{});
    EXPECT_EQ(segments(times(100, "a"), -76), std::vector<std::string>{});
}

TEST(CutIntoSegments, SeparatorLifecycle) {
    // The separator is shared state. After a release, segment_separator() stays empty, and only a
    // cut builds it again.
    release_separator();
    EXPECT_TRUE(segment_separator().empty());
    cut_into_segments(Text("abc"), 4);
    EXPECT_EQ(to_hex(segment_separator().view()), to_hex(separator));
    release_separator();
    EXPECT_TRUE(segment_separator().empty());
}

}  // namespace
}  // namespace quenvar
