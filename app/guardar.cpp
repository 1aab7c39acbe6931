#include "UnidadMenuPrincipal.h"

void TformMenuPrincipal::Button1Click() {
    // filled in with the command
}

void TformMenuPrincipal::bGuardarEmailClick() {
    // filled in with the command
}
