#pragma once

#include <string>
#include <string_view>

namespace UnidadMenuPrincipal {

// The contact line being built, kept from one line to the next.
extern std::string lineaContacto;

// Adds one field to lineaContacto: in double quotes, after "; " unless it is the first. Nothing
// inside the field is escaped.
void anadirCampo(std::string_view campo);

}  // namespace UnidadMenuPrincipal
