#include <exception>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "busqueda_cancelada.h"
#include "com/automation.h"
#include "obtener_email.h"
#include "tamano_ocupado.h"
#include "vcl/message_loop.h"

using namespace UnidadMenuPrincipal;

void TformMenuPrincipal::bObtenerEmailClick() {
    auto& f = ui();
    f.tabEmail->setVisible(false);
    f.txtResultadoEmail->clearAll();
    f.txtEmail->clearAll();
    f.lInfoEmailEncontrados->setCaption("");
    f.lInfoEmailEncontrados2->setCaption("");

    emailsEncontrados = 0;
    tamanoTotal = 0;

    f.txtEmail->setVisible(false);
    f.gEmail->resize(f.gEmail->width(), 214);
    f.lInfoProgresoEmail->setCaption("Obteniendo datos de Emails");
    f.lInfoProgresoEmail->setVisible(true);

    // Nothing else that talks to Outlook may start inside the search; closing is deferred until
    // the search has let go of its objects.
    const ComandoConEntrada::Turno turno(comandoConEntrada());
    com::Variant outlook;
    try {
        outlook = com::createOleObject("Outlook.Application");
        const com::Variant mapi = outlook.call("GetNameSpace", {"MAPI"});
        listaEmails = text::TextList();
        const std::string carpeta = f.txtCarpetaEmail->text();
        {
            const vcl::PacedProgress::Run pintado(progresoEmail());
            obtenerEmail(mapi.get("Folders"), carpeta);
        }
        // A whole mailbox's result takes a while to go in: the window keeps taking input, as it
        // did all through the search.
        f.txtEmail->addLines(listaEmails, [this] {
            vcl::processMessages();
            if (comandoConEntrada().cierrePedido()) throw BusquedaCancelada{};
        });
        if (emailsEncontrados > 0) {
            text::TextList resumen;
            resumen.add("");
            resumen.add("");
            resumen.add(textoEmailsEncontrados());
            resumen.add("Tama\xF1o ocupado: " +
                        tamanoOcupado(tamanoTotal, separadorMilesDelUsuario()));
            f.txtResultadoEmail->addLines(resumen);
        }
    } catch (const std::exception& error) {
        f.txtResultadoEmail->addLine(std::string("Error al obtener los emails: ") + error.what());
    } catch (const BusquedaCancelada&) {
    }

    f.tabEmail->setVisible(true);
    outlook.clear();
    f.txtEmail->setVisible(true);
    f.gEmail->resize(f.gEmail->width(), 104);
    f.lInfoEmailEncontrados2->setCaption(
        emailsEncontrados <= 0 ? "No se han encontrado coincidencias" : textoEmailsEncontrados());
}
