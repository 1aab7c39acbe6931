/*
 * Searches the folder tree for e-mails that hold the wanted text and gathers the matches as text
 * blocks, with their number and total size. obtenerEmail calls itself for the subfolders of every
 * folder, including those whose own name does not match. The results add up in shared variables
 * across these calls, so they must be reset before the outermost one. Window input is let through
 * before each e-mail, and a request to close ends the whole recursion by an exception.
 */
#include "obtener_email.h"

#include <exception>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "busqueda_cancelada.h"
#include "com/variant.h"
#include "vcl/message_loop.h"

namespace UnidadMenuPrincipal {

text::TextList listaEmails;
std::int32_t emailsEncontrados = 0;
// A double counts whole bytes exactly up to 2^53, far beyond what a 32-bit integer could sum.
double tamanoTotal = 0;

std::string textoEmailsEncontrados() {
    return "Emails encontrados: " + std::to_string(emailsEncontrados);
}

}  // namespace UnidadMenuPrincipal

using namespace UnidadMenuPrincipal;

namespace {

const std::string kAsteriscos(40, '*');

// Every text goes in split at its own line breaks, so no line of the list holds one, and a NUL
// cuts only the text it is in.
void anadirBloque(bool soloAsunto, const std::string& emisor, const std::string& asunto,
                  const std::string& cuerpo) {
    // With soloAsunto the sender's label changes and the body is left out; the closing separator
    // is the same in both forms.
    text::appendLines(listaEmails, (soloAsunto ? "Nombre emisor: " : "Emisor: ") + emisor);
    text::appendLines(listaEmails, "Asunto: " + asunto);
    if (!soloAsunto) text::appendLines(listaEmails, cuerpo);
    for (const char* linea : {"", "", kAsteriscos.c_str(), "", ""}) listaEmails.add(linea);
}

}  // namespace

void TformMenuPrincipal::obtenerEmail(const com::Variant& folders, const std::string& carpeta) {
    auto& f = ui();
    const std::int32_t n = folders.get("Count").toInt();
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto carpetaActual = [&] { return folders.get("Item", {i}); };
        f.lInfoProgresoEmail->setCaption("Obteniendo carpeta " +
                                         carpetaActual().get("Name").toText());
        vcl::repaintNow(f.lInfoProgresoEmail);

        // An empty folder is passed over here, so the bar's range, which starts at 1, never ends
        // below its start. The name is compared at every level, so all folders of that name are
        // searched.
        if ((carpetaActual().get("Name").equalsText(carpeta) || carpeta == kTodasLasCarpetas) &&
            carpetaActual().get("Items").get("count").toInt() > 0) {
            f.bpEmail2->setMin(1);
            f.bpEmail2->setMax(carpetaActual().get("Items").get("count").toInt());
            const std::int32_t m = carpetaActual().get("Items").get("count").toInt();
            for (std::int32_t k = 1; k <= m; ++k) {
                f.bpEmail2->setPosition(k);
                f.lInfoProgresoEmail2->setCaption(
                    "Buscando en email " + std::to_string(k) + " de " +
                    std::to_string(carpetaActual().get("Items").get("count").toInt()));
                // Let go at a frame after this e-mail's values are in, so one paint shows them.
                progresoEmail().step();
                vcl::repaintNow(f.lInfoProgresoEmail2);
                vcl::processMessages();
                // Checked right after the messages are processed, where the request to close comes
                // in, so no further e-mail is fetched once it is made.
                if (comandoConEntrada().cierrePedido()) throw BusquedaCancelada{};
                try {
                    const com::Variant email = carpetaActual().get("Items", {k});
                    // All four values are read before anything is counted, so an e-mail that fails
                    // halfway leaves the count, the size and the list untouched.
                    const std::string asunto = email.get("Subject").toText();
                    const std::string emisor = email.get("SenderName").toText();
                    const std::string cuerpo = email.get("Body").toText();
                    const double tamano = email.get("Size").toDouble();

                    const std::string& buscado = f.txtTextoBusquedaEmail->text();
                    // An empty search text matches every e-mail, even with both boxes off; any
                    // other text needs at least one box ticked. The comparison is by bytes, so
                    // upper and lower case differ.
                    const bool coincide = buscado.empty() ||
                                          (f.opBuscarAsunto->isChecked() &&
                                           asunto.find(buscado) != std::string::npos) ||
                                          (f.opBuscarCuerpo->isChecked() &&
                                           cuerpo.find(buscado) != std::string::npos);
                    if (coincide) {
                        tamanoTotal += tamano;
                        ++emailsEncontrados;
                        f.lInfoEmailEncontrados->setCaption(textoEmailsEncontrados());
                        vcl::repaintNow(f.lInfoEmailEncontrados);
                        anadirBloque(f.opMostrarAsunto->isChecked(), emisor, asunto, cuerpo);
                    }
                } catch (const std::exception&) {
                    // The failure is noted in the results and the search goes on with the next
                    // e-mail.
                    f.txtResultadoEmail->addLine(
                        "Error al obtener email " + std::to_string(k) +
                        " en carpeta: " + carpetaActual().get("Name").toText());
                }
            }
        }
        obtenerEmail(carpetaActual().get("Folders"), carpeta);
    }
}
