#include "text/charset_text.h"

#include <errno.h>
#include <iconv.h>

#include <cstddef>

#include "text/code_page.h"

namespace text {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// An open conversion, closed however the conversion ends.
class Converter {
public:
    explicit Converter(const std::string& from) : m_cd(iconv_open("UTF-8", from.c_str())) {}
    ~Converter() {
        if (known()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool known() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

}  // namespace

bool isValidUtf8(std::string_view bytes, bool allowNul) {
    // Bodies are validated whole and are mostly ASCII, which is skipped a block at a time.
    if (!allowNul && bytes.find('\0') != std::string_view::npos) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            i += text::asciiPrefix(bytes.substr(i));
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (length > n - i) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    return text::utf16ToUtf8(text::fromCodePage(bytes));
}

std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& charset,
                                         BadBytes bad) {
    const Converter converter(charset);
    if (!converter.known()) return std::nullopt;
    std::string out;
    std::string chunk(4096, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk.data(), chunk.size() - outLeft);
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence.
        if (bad == BadBytes::Refuse) return std::nullopt;
        out += kReplacementUtf8;
        ++in;
        --inLeft;
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // glibc writes what UCS-4 and its own UTF-8 decoder let through past U+10FFFF as the old
    // five- and six-byte forms, which are not UTF-8; those become U+FFFD like any bad sequence.
    if (!isValidUtf8(out, true)) return text::utf16ToUtf8(text::utf8ToUtf16(out));
    return out;
}

}  // namespace text
