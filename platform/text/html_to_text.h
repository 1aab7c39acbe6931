#pragma once

#include <string>
#include <string_view>

namespace text {

// Plain text of an HTML document, UTF-8 in and out, roughly as a browser would lay it out:
// - tags are dropped; the contents of script, style and head (and comments) are dropped;
// - so is what Outlook does not show of the HTML Word writes: its XML data islands (<xml>) and
//   the elements it hides with the style "mso-hide:all";
// - <br> always ends a line; block elements (p, div, tr, li, hN, lists, table, blockquote, pre,
//   hr) start and end a line without leaving empty lines between them; table cells are
//   separated by a space;
// - entities are decoded: the common named ones (the Latin-1 letters among them), &#NNN; and
//   &#xHH;; an unknown or unterminated one stays as written;
// - runs of white space collapse to one space and vanish at the ends of a line, except inside
//   <pre>; &nbsp; becomes a space that never collapses;
// - lines are joined with "\r\n"; empty lines at the end are dropped.
// It is not a browser: malformed markup gives some text, never a failure.
std::string htmlToText(std::string_view html);

}  // namespace text
