#include "UnidadMenuPrincipal.h"

// Neither command catches: a file that cannot be written reaches the application's error box.

void TformMenuPrincipal::Button1Click() {
    m_dlGuardar.setTitle("Guardar Contactos...");
    m_dlGuardar.setFileName("Contactos");
    if (m_dlGuardar.execute(this)) {
        m_ui.txtContactos->saveToFile(m_dlGuardar.fileName());
    }
}

void TformMenuPrincipal::bGuardarEmailClick() {
    m_dlGuardar.setTitle("Guardar Email...");
    m_dlGuardar.setFileName("Emails");
    if (m_dlGuardar.execute(this)) {
        m_ui.txtEmail->saveToFile(m_dlGuardar.fileName());
    }
}
