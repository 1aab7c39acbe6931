#include "mail/obtener_email.h"

#include <chrono>
#include <exception>
#include <string>

#include "UnidadMenuPrincipal.h"
#include "com/variant.h"
#include "mail/busqueda_cancelada.h"
#include "vcl/frame_pacer.h"
#include "vcl/label.h"
#include "vcl/message_loop.h"
#include "vcl/progress_bar.h"

namespace UnidadMenuPrincipal {

text::TextList listaEmails;
std::int32_t emailsEncontrados = 0;
double tamanoTotal = 0;

}  // namespace UnidadMenuPrincipal

using namespace UnidadMenuPrincipal;

namespace {

const std::string kAsteriscos(40, '*');

// Every text goes in split at its own line breaks, so no line of the list holds one, and a NUL
// cuts only the text it is in.
void anadirBloque(bool soloAsunto, const std::string& emisor, const std::string& asunto,
                  const std::string& cuerpo) {
    text::appendLines(listaEmails, (soloAsunto ? "Nombre emisor: " : "Emisor: ") + emisor);
    text::appendLines(listaEmails, "Asunto: " + asunto);
    if (!soloAsunto) text::appendLines(listaEmails, cuerpo);
    for (const char* linea : {"", "", kAsteriscos.c_str(), "", ""}) listaEmails.add(linea);
}

// Painting the bar and the two labels for every e-mail cost several times reading the e-mail
// (a paint of the panel is most of a millisecond), and even 60 paints a second cost a tenth of
// the search; a person following the progress needs no more than 25. Every value is still set
// for every e-mail; the three controls hold it back and paint at most 25 times a second, and
// once more when the search ends, so what stays on screen is what was set last.
struct Controles {
    vcl::ProgressBar* barra;
    vcl::Label* progreso;
    vcl::Label* encontrados;

    void retenerPintado(bool retener) const {
        barra->holdPainting(retener);
        progreso->holdPainting(retener);
        encontrados->holdPainting(retener);
    }

    void pintarAhora() const {
        vcl::repaintNow(barra);
        vcl::repaintNow(progreso);
        vcl::repaintNow(encontrados);
    }
};

class PintadoPorFotograma {
public:
    void retener(const Controles& controles) {
        controles.retenerPintado(!m_ritmo.paintDue(false));
    }

private:
    vcl::FramePacer m_ritmo{std::chrono::milliseconds(40)};
};

PintadoPorFotograma pintado;

// The outermost folder search lets the controls paint again, however it ends, and paints them.
class Nivel {
public:
    explicit Nivel(const Controles& controles) : m_controles(controles) { ++profundidad(); }
    ~Nivel() {
        if (--profundidad() > 0) return;
        m_controles.retenerPintado(false);
        m_controles.pintarAhora();
    }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

private:
    static int& profundidad() {
        static int niveles = 0;
        return niveles;
    }

    Controles m_controles;
};

}  // namespace

void TformMenuPrincipal::obtenerEmail(const com::Variant& folders, const std::string& carpeta) {
    auto& f = ui();
    const Controles progreso = {f.bpEmail2, f.lInfoProgresoEmail2, f.lInfoEmailEncontrados};
    const Nivel nivel(progreso);
    const std::int32_t n = folders.get("Count").toInt();
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto carpetaActual = [&] { return folders.get("Item", {i}); };
        f.lInfoProgresoEmail->setCaption("Obteniendo carpeta " +
                                         carpetaActual().get("Name").toText());
        vcl::repaintNow(f.lInfoProgresoEmail);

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
                pintado.retener(progreso);
                vcl::repaintNow(f.lInfoProgresoEmail2);
                vcl::processMessages();
                if (m_cerrarAlTerminar) throw BusquedaCancelada{};
                try {
                    const com::Variant email = carpetaActual().get("Items", {k});
                    const std::string asunto = email.get("Subject").toText();
                    const std::string emisor = email.get("SenderName").toText();
                    const std::string cuerpo = email.get("Body").toText();
                    const double tamano = email.get("Size").toDouble();

                    const std::string& buscado = m_textoBusquedaEmail->text();
                    const bool coincide = buscado.empty() ||
                                          (f.opBuscarAsunto->isChecked() &&
                                           asunto.find(buscado) != std::string::npos) ||
                                          (f.opBuscarCuerpo->isChecked() &&
                                           cuerpo.find(buscado) != std::string::npos);
                    if (coincide) {
                        tamanoTotal += tamano;
                        ++emailsEncontrados;
                        f.lInfoEmailEncontrados->setCaption("Emails encontrados: " +
                                                            std::to_string(emailsEncontrados));
                        vcl::repaintNow(f.lInfoEmailEncontrados);
                        anadirBloque(f.opMostrarAsunto->isChecked(), emisor, asunto, cuerpo);
                    }
                } catch (const std::exception&) {
                    f.txtResultadoEmail->addLine(
                        "Error al obtener email " + std::to_string(k) +
                        " en carpeta: " + carpetaActual().get("Name").toText());
                }
            }
        }
        obtenerEmail(carpetaActual().get("Folders"), carpeta);
    }
}
