#include "UnidadMenuPrincipal.h"

void TformMenuPrincipal::obtenerEmail(const com::Variant& /*folders*/,
                                      const std::string& /*carpeta*/) {
    // filled in with the command
}
