#include "UnidadMenuPrincipal.h"

#include <QCloseEvent>
#include <QIcon>

#include "shell/open_document.h"
#include "vcl/design_properties.h"

namespace {

// What VCL's form file holds for dlGuardar; the dialog is no widget, so the .ui has no place
// for it.
void disenarDlGuardar(vcl::SaveDialog& dialogo) {
    dialogo.setTitle("Guardar resultados");
    dialogo.setDefaultExt("txt");
    dialogo.setFilter("Ficheros de texto (*.txt)|*.txt|Todos los ficheros|*.*");
    dialogo.setFilterIndex(1);
    dialogo.setOptions(vcl::SaveDialog::Option::OverwritePrompt |
                       vcl::SaveDialog::Option::HideReadOnly |
                       vcl::SaveDialog::Option::EnableSizing);
}

}  // namespace

TformMenuPrincipal::TformMenuPrincipal(QWidget* parent)
    : QWidget(parent),
      m_comandoConEntrada(*this),
      m_progresoContactos(vcl::PacedProgress::kFrame),
      m_progresoEmail(std::chrono::milliseconds(40)) {
    m_ui.setupUi(this);
    // On a real display painting the bar and the label for every contact would cost ten times
    // reading the contact.
    m_progresoContactos.setControls({m_ui.bpContactos}, {m_ui.lInfoContactos});
    // Painting the bar and the two labels for every e-mail cost several times reading the
    // e-mail (a paint of the panel is most of a millisecond); a person following the progress
    // needs no more than 25 a second.
    m_progresoEmail.setControls({m_ui.bpEmail2},
                                {m_ui.lInfoProgresoEmail2, m_ui.lInfoEmailEncontrados});
    m_comandoConEntrada.setBotones(
        {m_ui.bObtenerEmail, m_ui.bObterContactos, m_ui.bObtenerCarpetas});
    vcl::applyDesignProperties(this);
    disenarDlGuardar(m_dlGuardar);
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

void TformMenuPrincipal::closeEvent(QCloseEvent* event) {
    if (m_comandoConEntrada.aplazarCierre()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TformMenuPrincipal::bSalirClick() {
    close();
}

void TformMenuPrincipal::LWEBClick2() {
    shell::openDocument(m_ui.LWEB->caption());
}
