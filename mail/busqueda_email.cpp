#include "UnidadMenuPrincipal.h"

void TformMenuPrincipal::bObtenerEmailClick() {
    // filled in with the command
}
