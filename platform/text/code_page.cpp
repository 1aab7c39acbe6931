#include "text/code_page.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

namespace {

// Unicode for the bytes 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The bytes 0x80..0x9F looked up by their character, which lies below U+0300 or in
// U+2000..U+21FF; any other character there has no byte. Mail in Central European or Greek
// letters has one of those every few bytes, and a search through the list for each was most of
// what converting its text cost.
struct HighControlBytes {
    std::array<char, 0x300 - 0x80> belowU0300;
    std::array<char, 0x200> fromU2000;
};

constexpr HighControlBytes kHighControlBytes = [] {
    HighControlBytes bytes{};
    bytes.belowU0300.fill(kDefaultChar);
    bytes.fromU2000.fill(kDefaultChar);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        const char16_t c = kHighControls[i];
        const auto byte = static_cast<char>(0x80 + i);
        if (c < 0x300) {
            bytes.belowU0300[c - 0x80] = byte;
        } else {
            bytes.fromU2000[c - 0x2000] = byte;
        }
    }
    return bytes;
}();

char toByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (c < 0x300) return kHighControlBytes.belowU0300[c - 0x80];
    if (c >= 0x2000 && c < 0x2200) return kHighControlBytes.fromU2000[c - 0x2000];
    return kDefaultChar;
}

// Runs of ASCII go a block at a time: one test finds that no character of the block needs more,
// and the block is widened or narrowed whole. With SSE2 (every x86-64 processor) a block is
// sixteen characters in one register; elsewhere it is eight, taken as a 64-bit word, where the
// compiler need not fear that writing the result changes the text being read.
#if defined(__SSE2__)

constexpr std::size_t kBlock = 16;

__m128i load(const void* from) {
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

void store(void* to, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i*>(to), value);
}

bool asciiBlock(const char* bytes) {
    return _mm_movemask_epi8(load(bytes)) == 0;
}

bool widenAsciiBlock(const char* from, char16_t* to) {
    const __m128i bytes = load(from);
    if (_mm_movemask_epi8(bytes) != 0) return false;
    const __m128i zero = _mm_setzero_si128();
    store(to, _mm_unpacklo_epi8(bytes, zero));
    store(to + 8, _mm_unpackhi_epi8(bytes, zero));
    return true;
}

// The block written whole to `to`, which must have room for it; returns how many bytes at its
// start are ASCII, kBlock when all are. Text with a letter beyond ASCII every few words takes
// its ASCII a stretch at a time this way, where a test of the whole block would fail at nearly
// every byte.
std::size_t copyAsciiPrefix(const char* from, char* to) {
    const __m128i bytes = load(from);
    store(to, bytes);
    return static_cast<std::size_t>(
        std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(bytes)) | (1u << kBlock)));
}

// The same for UTF-16: the block's units narrowed to bytes, the ASCII ones right.
std::size_t narrowAsciiPrefix(const char16_t* from, char* to) {
    const __m128i low = load(from);
    const __m128i high = load(from + 8);
    const __m128i wide = _mm_set1_epi16(-0x80);
    const __m128i zero = _mm_setzero_si128();
    // Two bits of the mask for each unit that is ASCII. The test comes before the packing, which
    // would take a unit of 0x8000 or more for a negative number and make it 0.
    const auto asciiLow =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(low, wide), zero)));
    const auto asciiHigh =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(high, wide), zero)));
    store(to, _mm_packus_epi16(low, high));
    const unsigned notAscii = ~(asciiLow | (asciiHigh << 16));
    return notAscii == 0 ? kBlock : static_cast<std::size_t>(std::countr_zero(notAscii)) / 2;
}

#else

constexpr std::size_t kBlock = 8;

// Where the k-th of `count` parts of a word lies, counted in parts from its lowest bits.
constexpr std::size_t partAt(std::size_t k, std::size_t count) {
    return std::endian::native == std::endian::little ? k : count - 1 - k;
}

bool asciiBlock(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080) == 0;
}

bool widenAsciiBlock(const char* from, char16_t* to) {
    std::uint64_t word = 0;
    std::memcpy(&word, from, sizeof word);
    if ((word & 0x8080808080808080) != 0) return false;
    for (std::size_t k = 0; k < kBlock; ++k)
        to[k] = static_cast<char16_t>((word >> (8 * partAt(k, 8))) & 0xFF);
    return true;
}

bool narrowAsciiBlock(const char16_t* from, char* to) {
    std::uint64_t words[2];
    std::memcpy(words, from, sizeof words);
    if (((words[0] | words[1]) & 0xFF80FF80FF80FF80) != 0) return false;
    for (std::size_t k = 0; k < kBlock; ++k) {
        to[k] = static_cast<char>((words[k / 4] >> (16 * partAt(k % 4, 4))) & 0xFF);
    }
    return true;
}

// Without SSE2 only whole blocks are taken.
std::size_t copyAsciiPrefix(const char* from, char* to) {
    if (!asciiBlock(from)) return 0;
    std::memcpy(to, from, kBlock);
    return kBlock;
}

std::size_t narrowAsciiPrefix(const char16_t* from, char* to) {
    return narrowAsciiBlock(from, to) ? kBlock : 0;
}

#endif

// Copies the ASCII from `i` on, which UTF-8 and the code page write alike, and moves `i` and
// `to` past it; stops short of the text's last kBlock bytes. `to` must have room for a block
// more than the text left.
void copyAsciiBlocks(std::string_view from, std::size_t& i, char*& to) {
    while (i + kBlock <= from.size()) {
        const std::size_t ascii = copyAsciiPrefix(from.data() + i, to);
        to += ascii;
        i += ascii;
        if (ascii < kBlock) return;
    }
}

// How many bytes from `from` on are ASCII, which UTF-8 and the code page write alike.
std::size_t asciiRun(std::string_view bytes, std::size_t from) {
    std::size_t end = from;
    while (end + kBlock <= bytes.size() && asciiBlock(bytes.data() + end)) end += kBlock;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
    return end - from;
}

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at `i` and how many bytes it takes; a malformed sequence is U+FFFD over one
// byte, so that decoding goes on at the next.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view utf8, std::size_t i) {
    const std::size_t n = utf8.size();
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char b = byteAt(i);
    char32_t cp = 0;
    std::size_t len = 0;
    if (b < 0x80) {
        return {b, 1};
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
    }
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
        const unsigned char cont = byteAt(i + k);
        if ((cont & 0xC0) != 0x80) {
            ok = false;
        } else {
            cp = (cp << 6) | (cont & 0x3F);
        }
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
        ok = false;
    }
    if (!ok) return {0xFFFD, 1};
    return {cp, len};
}

}  // namespace

// The conversions write into a buffer sized for the longest result and cut it to length at the
// end, with plain ASCII copied in a tight loop: mail bodies are mostly ASCII, and pushing a
// character at a time cost more than reading the message did.
std::string toCodePage(std::u16string_view wide) {
    std::string out(wide.size(), '\0');
    char* to = out.data();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        while (i + kBlock <= wide.size()) {
            const std::size_t ascii = narrowAsciiPrefix(wide.data() + i, to);
            to += ascii;
            i += ascii;
            if (ascii < kBlock) break;
        }
        if (i == wide.size()) break;
        const char16_t c = wide[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *to++ = static_cast<char>(c);
        } else if (isHighSurrogate(c) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) {
            *to++ = kDefaultChar;
            ++i;
        } else {
            *to++ = toByte(c);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::u16string fromCodePage(std::string_view narrow) {
    std::u16string out(narrow.size(), u'\0');
    char16_t* to = out.data();
    for (const char ch : narrow) {
        const auto b = static_cast<unsigned char>(ch);
        *to++ = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    // Every sequence, and every malformed byte, gives at most one unit per byte.
    std::u16string out(utf8.size(), u'\0');
    char16_t* to = out.data();
    const auto byteAt = [utf8](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    for (std::size_t i = 0; i < utf8.size();) {
        if (i + kBlock <= utf8.size() && widenAsciiBlock(utf8.data() + i, to)) {
            to += kBlock;
            i += kBlock;
            continue;
        }
        const unsigned char b = byteAt(i);
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        // Two-byte sequences (Latin letters) are most of what is not ASCII in mail.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < utf8.size() && (byteAt(i + 1) & 0xC0) == 0x80) {
            *to++ = static_cast<char16_t>(((b & 0x1F) << 6) | (byteAt(i + 1) & 0x3F));
            i += 2;
            continue;
        }
        auto [cp, len] = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(cp);
        }
        i += len;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

void appendCodePageAsUtf8(std::string& out, std::string_view narrow) {
    // Room for the longest result, three bytes a character, cut to length at the end.
    const std::size_t start = out.size();
    const std::size_t n = narrow.size();
    out.resize(start + 3 * n);
    char* to = out.data() + start;
    for (std::size_t i = 0; i < n;) {
        copyAsciiBlocks(narrow, i, to);
        if (i == n) break;
        const auto b = static_cast<unsigned char>(narrow[i++]);
        const char16_t c = b < 0x80 ? b : b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *to++ = static_cast<char>(0xE0 | (c >> 12));
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void appendUtf8AsCodePage(std::string& out, std::string_view utf8) {
    // Never longer than the UTF-8: every character takes one byte. Written through a pointer,
    // as the other conversions are: in Spanish mail an accented letter comes every few bytes,
    // and appending each short run and letter to the string cost more than converting them.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* to = out.data() + start;
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        copyAsciiBlocks(utf8, i, to);
        if (i == n) break;
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            *to++ = static_cast<char>(b);
            ++i;
            continue;
        }
        // Latin letters, two bytes each, are most of what is not ASCII in mail, and most of
        // them are the code page's byte of the same value.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && isUtf8Continuation(utf8[i + 1])) {
            *to++ = toByte(static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
            i += 2;
            continue;
        }
        const auto [cp, len] = decodeUtf8(utf8, i);
        *to++ = cp > 0xFFFF ? kDefaultChar : toByte(static_cast<char16_t>(cp));
        i += len;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string utf8ToCodePage(std::string_view utf8) {
    std::string out;
    appendUtf8AsCodePage(out, utf8);
    return out;
}

std::size_t utf8SizeOfCodePage(std::string_view narrow) {
    // How many bytes more than one each byte takes in UTF-8.
    static constexpr std::array<std::uint8_t, 256> kMore = [] {
        std::array<std::uint8_t, 256> more{};
        for (std::size_t b = 0x80; b < 256; ++b) {
            more[b] = b < 0xA0 && kHighControls[b - 0x80] >= 0x800 ? 2 : 1;
        }
        return more;
    }();
    const std::size_t n = narrow.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(narrow.data());
    std::size_t size = n;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each at 0x80 or above takes one more, counted in the register (a
    // sum of absolute differences adds a block's sixteen ones or zeros), and those of
    // 0x80..0x9F, rare, are looked up.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i counted = zero;
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(block) == 0) continue;
        counted = _mm_add_epi64(
            counted, _mm_sad_epu8(_mm_and_si128(_mm_cmplt_epi8(block, zero), one), zero));
        // As signed bytes, 0x80..0x9F are the ones below 0xA0.
        auto controls = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(0xA0)))));
        for (; controls != 0; controls &= controls - 1)
            size += kMore[bytes[i + static_cast<std::size_t>(std::countr_zero(controls))]] - 1u;
    }
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), counted);
    size += lanes[0] + lanes[1];
#else
    // A block with a letter beyond ASCII is counted whole, byte by byte, rather than tried again
    // as a block at every byte after the letter.
    for (; i + kBlock <= n; i += kBlock) {
        if (asciiBlock(narrow.data() + i)) continue;
        for (std::size_t k = 0; k < kBlock; ++k) size += kMore[bytes[i + k]];
    }
#endif
    for (; i < n; ++i) size += kMore[bytes[i]];
    return size;
}

namespace {

// The UTF-8 of one code point at `to`; returns the end.
char* writeUtf8(char* to, char32_t cp) {
    if (cp < 0x80) {
        *to++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *to++ = static_cast<char>(0xC0 | (cp >> 6));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (cp >> 12));
        *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (cp >> 18));
        *to++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return to;
}

// UTF-16 as the program holds it.
struct WideUnits {
    const char16_t* units;
    char16_t at(std::size_t k) const { return units[k]; }
    std::size_t narrowAscii(std::size_t k, char* to) const {
        return narrowAsciiPrefix(units + k, to);
    }
};

// UTF-16 as files store it, two bytes a unit, the low one first.
struct LittleEndianUnits {
    const char* bytes;
    char16_t at(std::size_t k) const {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    }
    std::size_t narrowAscii(std::size_t k, char* to) const {
        // The block is read as the processor's own units, which are these where the low byte
        // comes first.
        if constexpr (std::endian::native == std::endian::little) {
            return narrowAsciiPrefix(reinterpret_cast<const char16_t*>(bytes + 2 * k), to);
        } else {
            return 0;
        }
    }
};

// The text's `count` units in UTF-8; an unpaired surrogate becomes U+FFFD. Written through a
// pointer into room for the longest result, with ASCII a block at a time: a message's body is
// most of a data file's text, and converted a character at a time it was a fifth of what
// reading the message cost.
template <typename Units>
std::string unitsToUtf8(const Units& units, std::size_t count) {
    // Three bytes a unit at most: a pair of surrogates takes four for its two.
    std::string out(3 * count, '\0');
    char* to = out.data();
    for (std::size_t i = 0; i < count;) {
        if (i + kBlock <= count) {
            const std::size_t ascii = units.narrowAscii(i, to);
            to += ascii;
            i += ascii;
            if (ascii == kBlock) continue;
        }
        char32_t cp = units.at(i);
        if (cp < 0x80) {
            *to++ = static_cast<char>(cp);
            ++i;
            continue;
        }
        if (isHighSurrogate(static_cast<char16_t>(cp)) && i + 1 < count &&
            isLowSurrogate(units.at(i + 1))) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units.at(i + 1) - 0xDC00);
            i += 2;
        } else {
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
            ++i;
        }
        to = writeUtf8(to, cp);
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view wide) {
    return unitsToUtf8(WideUnits{wide.data()}, wide.size());
}

std::string utf16LeToUtf8(std::string_view bytes) {
    return unitsToUtf8(LittleEndianUnits{bytes.data()}, bytes.size() / 2);
}

std::size_t asciiPrefix(std::string_view bytes) {
    return asciiRun(bytes, 0);
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace text
