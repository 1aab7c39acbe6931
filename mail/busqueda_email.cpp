#include <exception>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "com/automation.h"
#include "mail/busqueda_cancelada.h"
#include "mail/obtener_email.h"
#include "mail/tamano_ocupado.h"

using namespace UnidadMenuPrincipal;

namespace {

// Added in one go, the result would have the memo make two copies of it on the side (its bytes
// and their UTF-16), 120 MB for 20,000 e-mails of 2 KB, in memory fresh from the system at every
// search; slices of a megabyte reuse the same memory. A slice is its lines joined by LF, which
// addLine shows as those lines; no line of the list holds a break of its own.
void anadirPorPartes(vcl::Memo& memo, const text::TextList& lineas) {
    constexpr std::size_t kParte = 1 << 20;
    std::string parte;
    std::size_t enParte = 0;
    for (const std::string& linea : lineas.lines()) {
        if (enParte++ > 0) parte += '\n';
        parte += linea;
        if (parte.size() >= kParte) {
            memo.addLine(parte);
            parte.clear();
            enParte = 0;
        }
    }
    if (enParte > 0) memo.addLine(parte);
}

}  // namespace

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
    const BloqueoComandos bloqueo(*this);
    com::Variant outlook;
    try {
        outlook = com::createOleObject("Outlook.Application");
        const com::Variant mapi = outlook.call("GetNameSpace", {"MAPI"});
        listaEmails = text::TextList();
        const std::string carpeta = f.txtCarpetaEmail->text();
        obtenerEmail(mapi.get("Folders"), carpeta);
        anadirPorPartes(*f.txtEmail, listaEmails);
        if (emailsEncontrados > 0) {
            text::TextList resumen;
            resumen.add("");
            resumen.add("");
            resumen.add("Emails encontrados: " + std::to_string(emailsEncontrados));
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
        emailsEncontrados <= 0 ? "No se han encontrado coincidencias"
                               : "Emails encontrados: " + std::to_string(emailsEncontrados));
}
