/*
 * These tests check extract_non_ascii, which keeps the article's bytes outside printable ASCII,
 * and character_count, which weights what it counts. Printable ASCII and DEL are dropped. Line
 * breaks, tabs and other control bytes are kept, and an optional second argument drops line breaks
 * and tabs as well. A tab or 0x1F counts half and "\r\n" counts one, so counts can end in ".5", as
 * num_to_txt prints them. The last table fixes that each multi-byte character is copied with the
 * article's own bytes, never re-encoded. Bytes that are not GB18030 pass through unchanged.
 */
#include <gtest/gtest.h>

#include "cleaning/cleaning.h"
#include "tests/support/hex.h"

namespace quenvar {
namespace {

using testing::hex;
using testing::to_hex;

TEST(ExtractNonAscii, KeepsWhatLiesOutsidePrintableAscii) {
    struct Case {
        const char* name;
        std::string article;
        std::string extract;
        const char* count;
    };
    const Case cases[] = {
        {"ASCII only", "Hello, world 123!~", "", "0"},
        {"Chinese, a blank, letters, a line break", hex("D6 D0 CE C4") + " ab\r\n",
         hex("D6 D0 CE C4 0D 0A"), "3"},
        {"a tab counts half", hex("D6 D0") + "\t" + hex("CE C4"), hex("D6 D0 09 CE C4"), "2.5"},
        {"full-width comma and blank count, ASCII ones do not", hex("A3 AC A1 A1") + ", ",
         hex("A3 AC A1 A1"), "2"},
        {"DEL does not count, 0x1F counts half", hex("7F 1F"), hex("1F"), "0.5"},
        {"Greek, Cyrillic, pinyin", hex("A6 C1 A7 A7 A8 B5"), hex("A6 C1 A7 A7 A8 B5"), "3"},
        {"an emoji stays whole", hex("D6 D0 94 39 FC 36") + "x", hex("D6 D0 94 39 FC 36"), "3"},
        {"empty", "", "", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_hex(extract_non_ascii(Text(c.article)).view()), to_hex(c.extract)) << c.name;
        // Worked example for the tab case: two two-byte characters plus a tab give 1 + 1 + 0.5 =
        // 2.5.
        EXPECT_EQ(num_to_txt(character_count(Text(c.article))), Text(c.count)) << c.name;
    }
}

TEST(ExtractNonAscii, CanDropWhiteSpaceToo) {
    // The article mixes CR, LF and a tab between characters, so both modes of extract_non_ascii
    // can be compared on one input.
    const Text article(hex("D6 D0 CE C4") + "\r\n\t" + hex("A1 A1"));
    EXPECT_EQ(to_hex(extract_non_ascii(article, true).view()), "D6 D0 CE C4 A1 A1");
    // Without the flag, the CR, LF and tab bytes stay in place and in order between the characters
    // around them.
    EXPECT_EQ(to_hex(extract_non_ascii(article).view()), "D6 D0 CE C4 0D 0A 09 A1 A1");
}

// Codes that glibc's iconv does not give back unchanged through UTF-16 (a
// four-byte code written back as two bytes), or whose mapping differs between
// GB18030 editions, or that decode to two surrogates: each character must keep
// the article's own bytes, with or without the white-space pass.
TEST(ExtractNonAscii, KeepsTheArticlesOwnBytes) {
    struct Case {
        const char* name;
        std::string article;
        std::string extract;
        const char* count;
        std::string without_whitespace;
    };
    const std::string zhong = hex("D6 D0"), wen = hex("CE C4");
    const Case cases[] = {
        {"U+20087 as four bytes, not FE 51", "x" + zhong + hex("95 32 90 31") + " " + wen + "\r\n",
         zhong + hex("95 32 90 31") + wen + "\r\n", "5", zhong + hex("95 32 90 31") + wen},
        {"every four-byte code of that kind",
         hex("95 32 90 31") + "a" + hex("95 32 90 33 95 32 97 30") + "\t" +
             hex("95 36 B9 37 96 30 BA 35 96 35 B6 30"),
         hex("95 32 90 31 95 32 90 33 95 32 97 30 09 95 36 B9 37 96 30 BA 35 96 35 B6 30"), "12.5",
         hex("95 32 90 31 95 32 90 33 95 32 97 30 95 36 B9 37 96 30 BA 35 96 35 B6 30")},
        {"two-byte codes of two surrogates count once",
         hex("FE 51") + "ab " + hex("FE 6C FE 91") + "\n" + zhong,
         hex("FE 51 FE 6C FE 91 0A") + zhong, "4.5", hex("FE 51 FE 6C FE 91") + zhong},
        {"codes remapped between editions",
         hex("A6 D9 A6 DF A6 EC A6 ED A6 F3") + "1, " +
             hex("FE 52 FE 53 FE 59 FE 61 FE 66 FE 67 FE 6D FE 76 FE 7E FE 90 FE A0"),
         hex("A6 D9 A6 DF A6 EC A6 ED A6 F3 FE 52 FE 53 FE 59 FE 61 FE 66 FE 67 FE 6D FE 76 FE 7E "
             "FE 90 FE A0"),
         "16",
         hex("A6 D9 A6 DF A6 EC A6 ED A6 F3 FE 52 FE 53 FE 59 FE 61 FE 66 FE 67 FE 6D FE 76 FE 7E "
             "FE 90 FE A0")},
        {"bytes that are not GB18030 stay as they are", hex("80") + zhong + hex("FF 81 20 81"),
         hex("80") + zhong + hex("FF 81 81"), "3", hex("80") + zhong + hex("FF 81 81")},
    };
    // Each case is checked three ways from one Text: the default extract, the count, and the
    // extract with white space dropped. The count does not depend on the flag.
    for (const Case& c : cases) {
        const Text article(c.article);
        EXPECT_EQ(to_hex(extract_non_ascii(article).view()), to_hex(c.extract)) << c.name;
        EXPECT_EQ(num_to_txt(character_count(article)), Text(c.count)) << c.name;
        EXPECT_EQ(to_hex(extract_non_ascii(article, true).view()), to_hex(c.without_whitespace))
            << c.name;
    }
}

}  // namespace
}  // namespace quenvar
