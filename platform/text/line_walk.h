#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace text {

// The lines of a text one after another, each break being CR LF, a lone CR or a lone LF (LF CR
// counts as two breaks). A break at the very end starts no further line. Each break is found
// with memchr and the next of each kind kept until passed: bodies are mostly text between
// breaks, and a test of every byte cost more than copying the line.
class LineWalk {
public:
    explicit LineWalk(std::string_view text);

    // The next line without its break; nothing once the text is used up.
    std::optional<std::string_view> next();
    // Whether the line next() gave last ended with a break.
    bool lineBroke() const { return m_lineBroke; }

private:
    std::size_t find(char c, std::size_t from) const;

    std::string_view m_text;
    std::size_t m_start = 0;
    std::size_t m_cr;
    std::size_t m_lf;
    bool m_lineBroke = false;
};

}  // namespace text
