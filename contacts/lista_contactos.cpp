#include "UnidadMenuPrincipal.h"

void TformMenuPrincipal::listaContactos() {
    // filled in with the command
}
