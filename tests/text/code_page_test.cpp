#include "text/code_page.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Letter {
    char16_t wide;
    unsigned char byte;
};

// Every letter Windows-1252 places in 0x80..0x9F, where Latin-1 has only controls.
constexpr Letter kHighLetters[] = {
    {u'€', 0x80}, {u'‚', 0x82}, {u'ƒ', 0x83}, {u'„', 0x84}, {u'…', 0x85}, {u'†', 0x86},
    {u'‡', 0x87}, {u'ˆ', 0x88}, {u'‰', 0x89}, {u'Š', 0x8A}, {u'‹', 0x8B}, {u'Œ', 0x8C},
    {u'Ž', 0x8E}, {u'‘', 0x91}, {u'’', 0x92}, {u'“', 0x93}, {u'”', 0x94}, {u'•', 0x95},
    {u'–', 0x96}, {u'—', 0x97}, {u'˜', 0x98}, {u'™', 0x99}, {u'š', 0x9A}, {u'›', 0x9B},
    {u'œ', 0x9C}, {u'ž', 0x9E}, {u'Ÿ', 0x9F},
};

TEST(CodePage, to_code_page_maps_windows_1252_letters_to_their_bytes) {
    for (const Letter& letter : kHighLetters) {
        const std::string expected(1, static_cast<char>(letter.byte));
        EXPECT_EQ(text::toCodePage(std::u16string(1, letter.wide)), expected)
            << "U+" << std::hex << static_cast<int>(letter.wide);
        EXPECT_EQ(text::fromCodePage(expected), std::u16string(1, letter.wide))
            << "byte " << std::hex << static_cast<int>(letter.byte);
    }
}

TEST(CodePage, to_code_page_keeps_latin1_letters_as_their_bytes) {
    EXPECT_EQ(text::toCodePage(u"Año Camión ñáó"), "A\xF1o Cami\xF3n \xF1\xE1\xF3");
    EXPECT_EQ(text::fromCodePage("A\xF1o Cami\xF3n \xF1\xE1\xF3"), u"Año Camión ñáó");
}

TEST(CodePage, to_code_page_writes_question_mark_for_each_missing_character) {
    struct Case {
        std::u16string_view wide;
        std::string_view narrow;
    };
    const Case cases[] = {
        {u"Ω", "?"},                      // Greek
        {u"a中文b", "a??b"},              // one mark per character
        {u"Ā", "?"},                      // just past Latin-1
        {u"x\U0001F600y", "x?y"},         // a surrogate pair is one character
        {u"\U0001F600\U0001F600", "??"},  // two pairs, two marks
        {u"a\xD800"
         u"b",
         "a?b"},                        // high surrogate without its low half
        {u"a\xDC00", "a?"},             // low surrogate on its own
        {u"\xD800\xD800\xDC00", "??"},  // stray high half, then a pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::toCodePage(c.wide), c.narrow) << text::utf16ToUtf8(c.wide);
    }
}

TEST(CodePage, every_byte_survives_from_code_page_and_back) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string wide = text::fromCodePage(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(text::toCodePage(wide), all);
}

TEST(CodePage, every_character_of_the_plane_is_its_byte_when_the_code_page_has_it_else_a_mark) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string characters = text::fromCodePage(all);
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto found = characters.find(static_cast<char16_t>(c));
        const std::string expected(1, found == std::u16string::npos ? '?' : all[found]);
        const std::u16string wide(1, static_cast<char16_t>(c));
        ASSERT_EQ(text::toCodePage(wide), expected) << "U+" << std::hex << int(c);
        ASSERT_EQ(text::utf8ToCodePage(text::utf16ToUtf8(wide)), expected)
            << "U+" << std::hex << int(c);
    }
}

TEST(CodePage, utf8_and_utf16_round_trip) {
    const std::u16string_view cases[] = {
        u"", u"plain", u"Año €", u"中文", u"smile \U0001F600 done", u"\U0010FFFF",
    };
    for (const std::u16string_view wide : cases) {
        const std::string utf8 = text::utf16ToUtf8(wide);
        EXPECT_EQ(text::utf8ToUtf16(utf8), wide) << utf8;
    }
    EXPECT_EQ(text::utf16ToUtf8(u"ñ€\U0001F600"), "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// UTF-8 of UTF-16 a unit at a time, for the conversions that go a block at a time to match.
std::string utf8OneUnitAtATime(std::u16string_view wide) {
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        text::appendUtf8(out, cp);
    }
    return out;
}

std::string littleEndianBytes(std::u16string_view wide) {
    std::string bytes;
    for (const char16_t unit : wide) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST(CodePage, utf16_to_utf8_gives_the_same_wherever_a_letter_falls_beside_the_ascii_blocks) {
    // Each letter beyond ASCII, and each surrogate pair and lone half, at every place in and
    // around the blocks of ASCII the conversion takes whole.
    const std::u16string_view letters[] = {u"\u00F1",
                                           u"\u20AC",
                                           u"\U0001F600",
                                           std::u16string_view(u"\xD83D", 1),
                                           std::u16string_view(u"\xDE00", 1),
                                           u"\u0080"};
    for (const std::u16string_view letter : letters) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::u16string wide(at, u'a');
            wide += letter;
            wide += std::u16string(40 - at % 17, u'b');
            const std::string expected = utf8OneUnitAtATime(wide);
            ASSERT_EQ(text::utf16ToUtf8(wide), expected) << at;
            ASSERT_EQ(text::utf16LeToUtf8(littleEndianBytes(wide)), expected) << at;
            // An odd last byte is no unit.
            ASSERT_EQ(text::utf16LeToUtf8(littleEndianBytes(wide) + 'x'), expected) << at;
        }
    }
}

TEST(CodePage, conversions_with_the_code_page_give_the_same_wherever_a_letter_falls) {
    // Each conversion of a text is that of its characters one by one, which take no block.
    const std::u16string_view letters[] = {u"\u00F1", u"\u20AC", u"\u4E2D", u"\u0081", u"\u00FF"};
    for (const std::u16string_view letter : letters) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::u16string wide(at, u'a');
            wide += letter;
            wide += std::u16string(40 - at % 17, u'b');
            wide += letter;
            std::string narrow;
            std::string utf8;
            std::string narrowAsUtf8;
            for (const char16_t c : wide) {
                narrow += text::toCodePage(std::u16string(1, c));
                utf8 += text::utf16ToUtf8(std::u16string(1, c));
            }
            for (const char c : narrow) text::appendCodePageAsUtf8(narrowAsUtf8, std::string(1, c));
            ASSERT_EQ(text::toCodePage(wide), narrow) << at;
            ASSERT_EQ(text::utf8ToCodePage(utf8), narrow) << at;
            std::string appended = "x";
            text::appendCodePageAsUtf8(appended, narrow);
            ASSERT_EQ(appended, "x" + narrowAsUtf8) << at;
        }
    }
}

TEST(CodePage, utf8_to_utf16_replaces_malformed_sequences) {
    struct Case {
        std::string_view utf8;
        std::u16string_view wide;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},  // never a UTF-8 byte
        {"a\x80"
         "b",
         u"a\uFFFDb"},            // continuation without a lead
        {"ab\xC3", u"ab\uFFFD"},  // cut off at the end
        {"\xC3"
         "a",
         u"\uFFFDa"},                                       // lead followed by no continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::utf8ToUtf16(c.utf8), c.wide) << testing::PrintToString(c.utf8);
    }
}

// Runs of ASCII are converted in blocks; a character that is not ASCII must come out the same
// wherever it falls against a block's edges.
struct Special {
    const char* what;
    std::string utf8;
    std::u16string wide;
    std::string narrow;
};

TEST(CodePage, a_character_beyond_ascii_converts_alike_at_every_place_in_ascii_text) {
    const Special cases[] = {
        {"latin_letter", "\xC3\xB1", u"\u00F1", "\xF1"},
        {"euro_sign", "\xE2\x82\xAC", u"\u20AC", "\x80"},
        {"outside_the_bmp", "\xF0\x9F\x98\x80", u"\U0001F600", "?"},
        {"malformed_byte", "\xFF", u"\uFFFD", "?"},
    };
    for (const Special& c : cases) {
        for (std::size_t before = 0; before <= 33; ++before) {
            const std::string a(before, 'a');
            const std::string b(33 - before, 'b');
            const std::u16string wa(a.begin(), a.end());
            const std::u16string wb(b.begin(), b.end());
            SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(before));
            EXPECT_EQ(text::utf8ToUtf16(a + c.utf8 + b), wa + c.wide + wb);
            EXPECT_EQ(text::toCodePage(wa + c.wide + wb), a + c.narrow + b);
            EXPECT_EQ(text::asciiPrefix(a + c.utf8 + b), before);
        }
    }
}

}  // namespace

TEST(CodePage, every_byte_goes_to_utf8_and_back_with_the_size_told_beforehand) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (const std::string& narrow : {every, "texto largo en ASCII sin acentos " + every + every,
                                      std::string("a\x80"
                                                  "bcdefghijklmn\xE9")}) {
        std::string utf8;
        text::appendCodePageAsUtf8(utf8, narrow);
        EXPECT_EQ(utf8.size(), text::utf8SizeOfCodePage(narrow));
        std::string back;
        text::appendUtf8AsCodePage(back, utf8);
        EXPECT_EQ(back, narrow);
    }
    // Each byte beyond ASCII at every place of a text longer than two blocks, appended after
    // what the strings already hold.
    for (int b = 0x80; b < 256; ++b) {
        for (std::size_t before = 0; before <= 33; ++before) {
            const std::string narrow =
                std::string(before, 'a') + static_cast<char>(b) + std::string(33 - before, 'b');
            std::string utf8 = "held";
            text::appendCodePageAsUtf8(utf8, narrow);
            ASSERT_EQ(utf8.size() - 4, text::utf8SizeOfCodePage(narrow)) << b << " " << before;
            std::string back = "held";
            text::appendUtf8AsCodePage(back, utf8.substr(4));
            ASSERT_EQ(back, "held" + narrow) << b << " " << before;
        }
    }
}

// The automation layer converts a server's UTF-8 text straight to the code page; it must give
// byte for byte what going through UTF-16 gives, whatever the bytes are.
TEST(CodePage, utf8_to_code_page_gives_what_the_way_through_utf16_gives) {
    const std::string cases[] = {
        "",
        "ASCII only, longer than one block of sixteen",
        "\xC3\xB1"
        "and\xC3\xA1 \xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D",       // letters the code page has
        "\xC2\x81\xC2\x80\xC2\x9F",                                // C1 controls
        "\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD \xF0\x9F\x98\x80",  // letters it lacks
        "\xC0\x80\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80",        // overlong, surrogate, too high
        "\xFF\xFE\x80\xBF\xC3",                                    // stray and cut sequences
        std::string("nul\0inside", 10),
        "\xEF\xBF\xBD",  // U+FFFD itself
    };
    for (const std::string& utf8 : cases) {
        EXPECT_EQ(text::utf8ToCodePage(utf8), text::toCodePage(text::utf8ToUtf16(utf8)))
            << testing::PrintToString(utf8);
    }
    // Random bytes, most of them ASCII as mail is, the rest anything at all.
    std::mt19937 random(34);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 80, '\0');
        for (char& b : bytes) {
            const unsigned value = random() % 512;
            b = static_cast<char>(value < 256 ? 'a' + value % 26 : value - 256);
        }
        ASSERT_EQ(text::utf8ToCodePage(bytes), text::toCodePage(text::utf8ToUtf16(bytes)))
            << testing::PrintToString(bytes);
    }
}
