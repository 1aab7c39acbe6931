#pragma once

#include <QWidget>
#include <string>

#include "ui_UnidadMenuPrincipal.h"
#include "vcl/edit_text.h"
#include "vcl/save_dialog.h"

namespace com {
class Variant;
}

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
    // Held by a command that lets input through while it runs (the e-mail search): the
    // commands that talk to Outlook cannot start inside it, and a close request is kept for
    // when it ends.
    class BloqueoComandos {
    public:
        explicit BloqueoComandos(TformMenuPrincipal& form);
        ~BloqueoComandos();
        BloqueoComandos(const BloqueoComandos&) = delete;
        BloqueoComandos& operator=(const BloqueoComandos&) = delete;

    private:
        TformMenuPrincipal& m_form;
        bool m_obtenerEmail;
        bool m_obterContactos;
        bool m_obtenerCarpetas;
    };

    Ui::TformMenuPrincipal m_ui;
    vcl::SaveDialog m_dlGuardar;
    // txtTextoBusquedaEmail's text, which the e-mail search reads for every e-mail.
    const vcl::EditText* m_textoBusquedaEmail = nullptr;
    bool m_comandoEnCurso = false;
    bool m_cerrarAlTerminar = false;
};
