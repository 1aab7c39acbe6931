/*
 * Runs text::htmlToText on small pieces of markup and compares the returned text with a table,
 * byte for byte. Each row holds a name, the markup and the expected text, and the parameterized
 * suite makes a separate test of it, so a failure points at one rule of the conversion. Expected
 * line breaks are CR LF, and expected letters beyond ASCII are spelled as UTF-8 bytes.
 */
#include "text/html_to_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HtmlCase {
    const char* what;
    const char* html;
    const char* text;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const HtmlCase& c, std::ostream* out) { *out << c.what; }
};

// Some literals are split right after a hex escape, because the escape would swallow a following
// letter that is also a hex digit: in "\xAD" "as" the a would join the number. A br adds a break
// each time, so two after "dos" leave an empty line, while two closing divs in a row give one
// break.
const HtmlCase kCases[] = {
    {"paragraphs_are_lines", "<p>Hola</p><p>mundo</p>", "Hola\r\nmundo"},
    {"br_always_breaks", "uno<br>dos<BR/><br />tres", "uno\r\ndos\r\n\r\ntres"},
    {"nested_blocks_leave_no_empty_lines", "<div><div>uno</div></div><div>dos</div>", "uno\r\ndos"},
    {"headings_and_list_items_end_lines", "<h1>T&iacute;tulo</h1><ul><li>a</li><li>b</li></ul>fin",
     "T\xC3\xADtulo\r\na\r\nb\r\nfin"},
    {"head_script_style_and_comments_are_dropped",
     "<html><head><title>T</title><meta charset=utf-8><style>p{color:red}</style></head>"
     "<body><!-- nota --><script>if (a < b) x();</script>Texto</body></html>",
     "Texto"},
    {"white_space_collapses_and_vanishes_at_line_ends",
     "  Buenos\n\n   d&iacute;as\t a   todos  <br>  siguiente ",
     "Buenos d\xC3\xAD"
     "as a todos\r\nsiguiente"},
    {"nbsp_keeps_its_spaces", "a&nbsp;&nbsp;b<p>&nbsp;</p><p>c</p>", "a  b\r\n \r\nc"},
    {"named_and_numeric_entities",
     "&lt;&gt;&amp;&quot;&apos; &ntilde;&Ntilde; &euro; &#241;&#xF1;&#X20AC;",
     "<>&\"' \xC3\xB1\xC3\x91 \xE2\x82\xAC \xC3\xB1\xC3\xB1\xE2\x82\xAC"},
    {"unknown_or_unterminated_entities_stay", "&foo; &amp fin &", "&foo; &amp fin &"},
    {"invalid_code_points_become_replacement", "&#0;&#xD800;&#99999999;",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"a_lone_less_than_is_text", "1 < 2 y 3 <= 4", "1 < 2 y 3 <= 4"},
    {"table_rows_are_lines_and_cells_are_spaced",
     "<table><tr><td>Importe</td><td>1.200 &euro;</td></tr><tr><th>IVA</th><th>21%</th></tr>"
     "</table>",
     "Importe 1.200 \xE2\x82\xAC\r\nIVA 21%"},
    {"pre_keeps_white_space", "<pre>\n  a  b\n c</pre>d", "  a  b\r\n c\r\nd"},
    {"quoted_attribute_may_hold_a_greater_than", "<p title=\"a>b\" class='x'>texto</p>", "texto"},
    {"trailing_breaks_are_dropped", "fin<br><br><div></div>", "fin"},
    {"utf8_text_passes_through",
     "<b>Se\xC3\xB1or</b> Pe\xC3\xB1"
     "a",
     "Se\xC3\xB1or Pe\xC3\xB1"
     "a"},
    {"unterminated_tag_at_the_end_is_dropped", "texto<a href=\"x", "texto"},
    {"empty_document", "", ""},
};

class HtmlToText : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlToText, gives_the_text_a_browser_shows) {
    EXPECT_EQ(text::htmlToText(GetParam().html), GetParam().text);
}

// The row's name becomes part of the test's name, so it must be unique and hold ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlToText, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
