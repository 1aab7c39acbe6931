#include "UnidadMenuPrincipal.h"

#include <QIcon>

#include "shell/open_document.h"
#include "vcl/design_properties.h"

TformMenuPrincipal::TformMenuPrincipal(QWidget* parent) : QWidget(parent) {
    m_ui.setupUi(this);
    vcl::applyDesignProperties(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/quendral-tavimor.xpm")));
    FormCreate();
}

TformMenuPrincipal::~TformMenuPrincipal() = default;

void TformMenuPrincipal::FormCreate() {
    obtenerCarpetas();
}

void TformMenuPrincipal::bObtenerCarpetasClick() {
    obtenerCarpetas();
}

void TformMenuPrincipal::bObterContactosClick() {
    listaContactos();
}

void TformMenuPrincipal::bSalirClick() {
    close();
}

void TformMenuPrincipal::LWEBClick2() {
    shell::openDocument(m_ui.LWEB->caption());
}
