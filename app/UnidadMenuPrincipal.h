#pragma once

#include <QWidget>
#include <string>

#include "comando_con_entrada.h"
#include "ui_UnidadMenuPrincipal.h"
#include "vcl/paced_progress.h"
#include "vcl/save_dialog.h"

namespace com {
class Variant;
}

namespace UnidadMenuPrincipal {

// The item that folder discovery adds to txtCarpetaEmail alone, and the name with which the
// e-mail search is asked for every folder.
inline constexpr const char* kTodasLasCarpetas = "Todas las carpetas";

}  // namespace UnidadMenuPrincipal

// The program's one window. Its controls are designed in UnidadMenuPrincipal.ui; the handlers
// below are wired to them there. The commands live in the subsystems' folders: folder discovery
// in outlook/, the contact export in contacts/, the e-mail search in mail/, saving in app/.
class TformMenuPrincipal : public QWidget {
    Q_OBJECT

public:
    // Runs FormCreate, and with it folder discovery, before the window is first shown.
    explicit TformMenuPrincipal(QWidget* parent = nullptr);
    ~TformMenuPrincipal() override;

    Ui::TformMenuPrincipal& ui() { return m_ui; }
    // One save dialog for both results, so the filter chosen for one is offered for the other.
    vcl::SaveDialog& dlGuardar() { return m_dlGuardar; }

    void obtenerCarpetas();
    void listaContactos();
    void obtenerEmail(const com::Variant& folders, const std::string& carpeta);

    // The e-mail search holds it while it runs (see comando_con_entrada.h).
    ComandoConEntrada& comandoConEntrada() { return m_comandoConEntrada; }
    // The progress of the contact export, painted at most once a frame while it runs, and the
    // search's progress panel, at most 25 times a second while a search runs.
    vcl::PacedProgress& progresoContactos() { return m_progresoContactos; }
    vcl::PacedProgress& progresoEmail() { return m_progresoEmail; }

protected:
    // While an e-mail search runs, closing waits until it has let go of its Outlook objects.
    void closeEvent(QCloseEvent* event) override;

public slots:
    void FormCreate();
    void bObtenerCarpetasClick();
    void bObterContactosClick();
    void Button1Click();
    void bObtenerEmailClick();
    void bGuardarEmailClick();
    void bSalirClick();
    void LWEBClick2();

private:
    Ui::TformMenuPrincipal m_ui;
    vcl::SaveDialog m_dlGuardar;
    ComandoConEntrada m_comandoConEntrada;
    vcl::PacedProgress m_progresoContactos;
    vcl::PacedProgress m_progresoEmail;
};
