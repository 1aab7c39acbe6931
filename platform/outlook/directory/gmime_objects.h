#pragma once

#include <gmime/gmime.h>

#include <string>
#include <string_view>

#include "store/gobject_owned.h"

// A thin layer over GMime 3 that says who owns what.
//
// Functions that create an object (g_mime_stream_mem_new*, g_mime_parser_new_with_stream,
// g_mime_parser_construct_message) hand over one reference; hold it in an Owned<T>, which drops
// it with g_object_unref. Getters (g_mime_message_get_mime_part, g_mime_message_get_from,
// g_mime_multipart_get_part, g_mime_part_get_content, internet_address_list_get_address, the
// const char* of subjects and names) lend a pointer that stays valid while the object it came
// from lives; never unref or free those.
namespace outlook::directory::gmime {

using store::Owned;

// Initialises GMime on first use, once per process and from any thread.
void initialise();

// The message in a file's bytes, or null when GMime finds no message in them at all. Headers in
// raw 8-bit text are read as UTF-8, else Windows-1252. The bytes are copied, so they may go right
// after; each thread parses through a parser and streams of its own, kept between its calls.
Owned<GMimeMessage> parseMessage(std::string_view bytes);

// The content of a leaf part with its transfer encoding (base64, quoted-printable) undone; the
// bytes are still in the part's charset.
std::string decodedContent(GMimePart* part);

}  // namespace outlook::directory::gmime
