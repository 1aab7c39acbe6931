#include "UnidadMenuPrincipal.h"

#include <QCloseEvent>
#include <QIcon>
#include <QTimer>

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

TformMenuPrincipal::TformMenuPrincipal(QWidget* parent) : QWidget(parent) {
    m_ui.setupUi(this);
    vcl::applyDesignProperties(this);
    m_textoBusquedaEmail = new vcl::EditText(*m_ui.txtTextoBusquedaEmail);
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
    if (m_comandoEnCurso) {
        m_cerrarAlTerminar = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

namespace {

// The button's own Enabled: isEnabled() also says false for a button inside a disabled box, and
// giving that back would leave the button disabled once the box is enabled.
bool habilitadoPropio(const QWidget* boton) {
    return boton->isEnabledTo(boton->parentWidget());
}

}  // namespace

TformMenuPrincipal::BloqueoComandos::BloqueoComandos(TformMenuPrincipal& form)
    : m_form(form),
      m_obtenerEmail(habilitadoPropio(form.m_ui.bObtenerEmail)),
      m_obterContactos(habilitadoPropio(form.m_ui.bObterContactos)),
      m_obtenerCarpetas(habilitadoPropio(form.m_ui.bObtenerCarpetas)) {
    form.m_comandoEnCurso = true;
    form.m_cerrarAlTerminar = false;
    form.m_ui.bObtenerEmail->setEnabled(false);
    form.m_ui.bObterContactos->setEnabled(false);
    form.m_ui.bObtenerCarpetas->setEnabled(false);
}

TformMenuPrincipal::BloqueoComandos::~BloqueoComandos() {
    m_form.m_ui.bObtenerEmail->setEnabled(m_obtenerEmail);
    m_form.m_ui.bObterContactos->setEnabled(m_obterContactos);
    m_form.m_ui.bObtenerCarpetas->setEnabled(m_obtenerCarpetas);
    m_form.m_comandoEnCurso = false;
    if (m_form.m_cerrarAlTerminar) {
        m_form.m_cerrarAlTerminar = false;
        // Closed from the event loop, once the command's handler has returned.
        QTimer::singleShot(0, &m_form, &QWidget::close);
    }
}

void TformMenuPrincipal::bSalirClick() {
    close();
}

void TformMenuPrincipal::LWEBClick2() {
    shell::openDocument(m_ui.LWEB->caption());
}
