/*
 * Exports one Outlook contact folder into txtContactos, a line per contact with the fields whose
 * boxes are ticked. The kCampos table drives both the heading and the contact lines, so their
 * columns keep the same order. Each line is built up in the shared lineaContacto, which must be
 * emptied before its first field. The contact lines gather in a local list and go into the text
 * box together after the loop, while the heading goes in at once.
 */
#include "lista_contactos.h"

#include <array>
#include <exception>

#include "UnidadMenuPrincipal.h"
#include "com/automation.h"
#include "text/text_list.h"
#include "vcl/message_box.h"
#include "vcl/message_loop.h"

namespace UnidadMenuPrincipal {

std::string lineaContacto;

// An empty field still leaves its pair of quotes, so later columns keep their place and the line
// counts as begun. The fields Ana, nothing and 600 give "Ana"; ""; "600".
void anadirCampo(std::string_view campo) {
    if (lineaContacto.empty()) {
        lineaContacto.append("\"").append(campo).append("\"");
    } else {
        lineaContacto.append("; \"").append(campo).append("\"");
    }
}

}  // namespace UnidadMenuPrincipal

using namespace UnidadMenuPrincipal;

namespace {

const std::string kErrorAcceso =
    "No se ha podido acceder a Outlook. Se ha producido el siguiente error: ";

// The fields in the order they are written, which is not the tab order of their check boxes.
struct Campo {
    const char* encabezado;
    // A pointer to member, so the table can be constant and built before a window exists;
    // f.*campo.casilla finds the box in the window at hand.
    QCheckBox* Ui::TformMenuPrincipal::*casilla;
    const char* miembro;
};

// The literals with \xE9 are split because a hexadecimal escape takes every hex digit that
// follows, and the f of "fono" is one.
const std::array<Campo, 6> kCampos = {{
    {"Nombre", &Ui::TformMenuPrincipal::opNombre, "FullName"},
    {"Email", &Ui::TformMenuPrincipal::opEmail, "Email1Address"},
    {"Tel\xE9"
     "fono m\xF3vil",
     &Ui::TformMenuPrincipal::opTelefonoMovil, "MobileTelephoneNumber"},
    {"Tel\xE9"
     "fono trabajo",
     &Ui::TformMenuPrincipal::opTelefonoTrabajo, "BusinessTelephoneNumber"},
    {"Tel\xE9"
     "fono particular",
     &Ui::TformMenuPrincipal::opTelefonoParticular, "HomeTelephoneNumber"},
    {"P\xE1gina web", &Ui::TformMenuPrincipal::opPaginaWeb, "PersonalHomePage"},
}};

}  // namespace

void TformMenuPrincipal::listaContactos() {
    auto& f = ui();
    f.lInfoContactos->setCaption("Conectado a Outlook...");
    vcl::repaintNow(f.lInfoContactos);
    f.txtContactos->clearAll();

    // Declared outside the try so that the handlers can release it too.
    com::Variant outlook;
    try {
        outlook = com::createOleObject("Outlook.Application");
    } catch (const std::exception& error) {
        f.lInfoContactos->setCaption("");
        vcl::repaintNow(f.lInfoContactos);
        vcl::MessageBox::show(vcl::MessageKind::Error, kErrorAcceso + "\r\r" + error.what());
        return;
    }

    try {
        const com::Variant mapi = outlook.call("GetNameSpace", {"MAPI"});
        if (!outlook.get("name").equalsText("Outlook")) {
            vcl::MessageBox::show(vcl::MessageKind::Warning, "No se ha podido acceder a Outlook.");
            outlook.clear();
            return;
        }
        text::TextList contactos;

        if (f.opEncabezado->isChecked()) {
            lineaContacto.clear();
            for (const Campo& campo : kCampos) {
                if ((f.*campo.casilla)->isChecked()) anadirCampo(campo.encabezado);
            }
            f.txtContactos->addLine(lineaContacto);
        }

        f.bpContactos->setVisible(true);
        f.bpContactos->setMin(0);
        // Walks from the top-level folder named in txtCarpetaPersonal to the folder directly below
        // it named in txtNombreContactos. The lookup is repeated on each call, so the names in the
        // boxes count at that moment.
        const auto carpeta = [&] {
            return mapi.call("folders", {f.txtCarpetaPersonal->text()})
                .call("folders", {f.txtNombreContactos->text()});
        };
        const std::int32_t n = carpeta().get("items").get("count").toInt();
        f.bpContactos->setMax(n);

        {
            // Every contact's number is set; the bar and the label paint once a frame, and the
            // last number when the loop ends.
            const vcl::PacedProgress::Run pintado(progresoContactos());
            for (std::int32_t i = 1; i <= n; ++i) {
                f.bpContactos->setPosition(i);
                f.lInfoContactos->setCaption("Obteniendo contacto " + std::to_string(i) + " de " +
                                             std::to_string(f.bpContactos->max()));
                progresoContactos().step();
                vcl::repaintNow(f.bpContactos);
                vcl::repaintNow(f.lInfoContactos);

                // Fetched outside the inner try: a failure here ends the export and the lines
                // gathered so far are not shown, while a failure in reading a field skips just
                // this contact.
                const com::Variant contacto = carpeta().call("items", {i});
                try {
                    lineaContacto.clear();
                    for (const Campo& campo : kCampos) {
                        if ((f.*campo.casilla)->isChecked())
                            anadirCampo(contacto.get(campo.miembro).toText());
                    }
                    // With no box ticked the line stays empty and the contact adds nothing, not
                    // even a blank line.
                    if (!lineaContacto.empty()) contactos.add(lineaContacto);
                } catch (const std::exception&) {
                    // A contact whose fields cannot be read (a distribution list) is left out.
                }
            }
        }
        f.txtContactos->addLines(contactos);
    } catch (const std::exception& error) {
        f.lInfoContactos->setCaption("");
        f.bpContactos->setVisible(false);
        // Released before the message box, which would otherwise hold on to Outlook until the user
        // answers.
        outlook.clear();
        vcl::MessageBox::show(vcl::MessageKind::Error, kErrorAcceso + "\r\r" + error.what());
    }
    outlook.clear();
}
