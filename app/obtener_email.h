#pragma once

#include <cstdint>
#include <string>

#include "text/text_list.h"

// What the folder search and the search run share.
namespace UnidadMenuPrincipal {

// The result blocks of the matches, one text line each.
extern text::TextList listaEmails;
extern std::int32_t emailsEncontrados;
// Bytes, summed over the matches.
extern double tamanoTotal;

// "Emails encontrados: N", as the counter and the summary both show it.
std::string textoEmailsEncontrados();

}  // namespace UnidadMenuPrincipal
