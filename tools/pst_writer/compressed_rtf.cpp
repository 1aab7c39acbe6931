/*
 * Compresses RTF into a 16-byte header and groups of up to eight units, each a literal byte or a
 * two-byte reference into a 4096-byte ring. The ring starts with a preset text and takes in the
 * input bytes as their units are written, so that a reader can rebuild it and resolve the
 * references.
 */
#include "compressed_rtf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "little_endian.h"
#include "mapi/rtf_dictionary.h"
#include "pst/format/block_crypt.h"

namespace pst_writer {

namespace {

constexpr std::size_t kDictionarySize = 4096;
constexpr std::size_t kMaxMatch = 17;
constexpr std::size_t kMinMatch = 2;
constexpr std::uint32_t kCompressedMagic = 0x75465A4C;  // "LZFu"

// The dictionary as the reader rebuilds it, with the last place each two-byte pair began.
class Dictionary {
public:
    Dictionary() {
        // -1 means that the pair has not been seen, since 0 is a valid place.
        m_last.fill(-1);
        for (const char ch : outlook::mapi::kRtfDictionaryPreamble) {
            push(static_cast<std::uint8_t>(ch));
        }
    }

    std::size_t position() const { return m_position; }

    void push(std::uint8_t byte) {
        m_bytes[m_position] = byte;
        const std::size_t previous = (m_position + kDictionarySize - 1) % kDictionarySize;
        // The very first byte has none before it. Later places replace earlier ones, so
        // longestMatch tries only the latest.
        if (m_filled > 0) m_last[pairKey(m_bytes[previous], byte)] = static_cast<int>(previous);
        m_position = (m_position + 1) % kDictionarySize;
        if (m_filled < kDictionarySize) ++m_filled;
    }

    // The longest earlier copy of the input at `at` (a start that the copy does not overwrite).
    std::size_t longestMatch(std::string_view input, std::size_t at, std::size_t& start) const {
        if (at + kMinMatch > input.size()) return 0;
        const int candidate = m_last[pairKey(static_cast<std::uint8_t>(input[at]),
                                             static_cast<std::uint8_t>(input[at + 1]))];
        if (candidate < 0) return 0;
        const auto from = static_cast<std::size_t>(candidate);
        // How far back the copy starts: place 4090 with the write position at 5 is 11 bytes back.
        // A distance of 0 allows no match, which keeps a reference to the write position free to
        // mean the end.
        const std::size_t distance = (m_position + kDictionarySize - from) % kDictionarySize;
        std::size_t length = 0;
        const std::size_t limit = std::min({kMaxMatch, input.size() - at, distance});
        // The ring may have overwritten the pair since it was noted, so the comparison starts at
        // its first byte.
        while (length < limit && m_bytes[(from + length) % kDictionarySize] ==
                                     static_cast<std::uint8_t>(input[at + length])) {
            ++length;
        }
        start = from;
        return length >= kMinMatch ? length : 0;
    }

private:
    static std::size_t pairKey(std::uint8_t a, std::uint8_t b) { return (a << 8) | b; }

    std::array<std::uint8_t, kDictionarySize> m_bytes{};
    std::array<int, 65536> m_last{};
    std::size_t m_position = 0;
    std::size_t m_filled = 0;
};

}  // namespace

std::string compressRtf(std::string_view rtf) {
    Dictionary dictionary;
    std::string body;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        // The flag byte is filled in after its units, whose kinds it tells, lowest bit first.
        const std::size_t flagAt = body.size();
        std::uint8_t flags = 0;
        body.push_back('\0');
        for (int unit = 0; unit < 8; ++unit) {
            // When the input ends with a full group, the end reference opens a new one; empty
            // input gives just a flag byte and that reference.
            if (at >= rtf.size()) {
                // The end: a reference to the dictionary's write position.
                flags |= static_cast<std::uint8_t>(1 << unit);
                const auto reference = static_cast<std::uint16_t>(dictionary.position() << 4);
                body.push_back(static_cast<char>(reference >> 8));
                body.push_back(static_cast<char>(reference & 0xFF));
                ended = true;
                break;
            }
            std::size_t start = 0;
            const std::size_t length = dictionary.longestMatch(rtf, at, start);
            if (length == 0) {
                body.push_back(rtf[at]);
                dictionary.push(static_cast<std::uint8_t>(rtf[at]));
                ++at;
                continue;
            }
            flags |= static_cast<std::uint8_t>(1 << unit);
            // Twelve bits of place and four of length: place 0x123 and length 5 give 0x1233, and
            // 17 is the longest length that fits.
            const auto reference = static_cast<std::uint16_t>((start << 4) | (length - kMinMatch));
            body.push_back(static_cast<char>(reference >> 8));
            body.push_back(static_cast<char>(reference & 0xFF));
            for (std::size_t i = 0; i < length; ++i) {
                dictionary.push(static_cast<std::uint8_t>(rtf[at + i]));
            }
            at += length;
        }
        body[flagAt] = static_cast<char>(flags);
    }
    std::string out;
    // This size leaves out its own four bytes but counts the other twelve of the header.
    put32(out, static_cast<std::uint32_t>(body.size() + 12));
    put32(out, static_cast<std::uint32_t>(rtf.size()));
    put32(out, kCompressedMagic);
    put32(out, outlook::pst::formatChecksum(body));
    return out + body;
}

}  // namespace pst_writer
