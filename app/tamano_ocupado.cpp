/*
 * Turns a byte count into the grouped KB or MB figure of the search summary, and finds the
 * separator to group it with.
 */
#include "tamano_ocupado.h"

#include <QLocale>
#include <cmath>

#include "vcl/qt_text.h"

namespace {

std::string agrupar(double valor, char separador) {
    const double redondeado = std::round(valor);  // halves away from zero
    if (redondeado == 0) return {};
    std::string digitos = std::to_string(static_cast<long long>(std::fabs(redondeado)));
    std::string resultado;
    // The first group takes the digits left over from the threes: 1234567 has 7, so it starts with
    // 1 and becomes 1,234,567.
    const std::size_t primero = digitos.size() % 3 == 0 ? 3 : digitos.size() % 3;
    resultado.append(digitos, 0, primero);
    for (std::size_t i = primero; i < digitos.size(); i += 3) {
        resultado.push_back(separador);
        resultado.append(digitos, i, 3);
    }
    return redondeado < 0 ? "-" + resultado : resultado;
}

}  // namespace

std::string tamanoOcupado(double bytes, char separadorMiles) {
    if (bytes < 1048576) return agrupar(bytes / 1024, separadorMiles) + " KB";
    return agrupar(bytes / 1048576, separadorMiles) + " MB";
}

char separadorMilesDelUsuario() {
    const std::string separador = vcl::toText(QLocale::system().groupSeparator());
    // Grouping takes a single char, so a separator of no or several bytes gives way to the comma.
    if (separador.size() != 1 || separador[0] == '?') return ',';
    return separador[0];
}
