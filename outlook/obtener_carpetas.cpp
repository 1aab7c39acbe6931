#include "UnidadMenuPrincipal.h"

void TformMenuPrincipal::obtenerCarpetas() {
    // filled in with the command
}
