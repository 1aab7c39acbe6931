#include "comando_con_entrada.h"

#include <QTimer>

namespace {

// The button's own Enabled: isEnabled() also says false for a button inside a disabled box, and
// giving that back would leave the button disabled once the box is enabled.
bool habilitadoPropio(const QWidget* boton) {
    return boton->isEnabledTo(boton->parentWidget());
}

}  // namespace

bool ComandoConEntrada::aplazarCierre() {
    if (!m_enCurso) return false;
    m_cierrePedido = true;
    return true;
}

ComandoConEntrada::Turno::Turno(ComandoConEntrada& comando) : m_comando(comando) {
    for (const auto& boton : comando.m_botones) {
        m_habilitados.push_back(boton && habilitadoPropio(boton));
        if (boton) boton->setEnabled(false);
    }
    comando.m_enCurso = true;
    comando.m_cierrePedido = false;
}

ComandoConEntrada::Turno::~Turno() {
    for (std::size_t i = 0; i < m_comando.m_botones.size(); ++i) {
        if (m_comando.m_botones[i]) m_comando.m_botones[i]->setEnabled(m_habilitados[i]);
    }
    m_comando.m_enCurso = false;
    if (m_comando.m_cierrePedido) {
        m_comando.m_cierrePedido = false;
        // Closed from the event loop, once the command's handler has returned.
        if (m_comando.m_ventana) QTimer::singleShot(0, m_comando.m_ventana, &QWidget::close);
    }
}
