#pragma once

#include "com/variant.h"
#include "text/text_list.h"

namespace UnidadMenuPrincipal {

// Every folder name of the profile in discovery order, kept after the run.
extern text::TextList listaCarpetas;

// Appends the names of a folders collection and of all folders below it, depth first and each
// folder before its subfolders.
void recorrerCarpetas(const com::Variant& folders);

}  // namespace UnidadMenuPrincipal
