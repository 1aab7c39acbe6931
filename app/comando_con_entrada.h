#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

// A command that lets input through while it runs (the e-mail search). The window owns one:
// while a command holds it, the window's other commands that talk to Outlook cannot start, and a
// request to close the window is kept until the command has let go of its Outlook objects.
class ComandoConEntrada {
public:
    explicit ComandoConEntrada(QWidget& ventana) : m_ventana(&ventana) {}
    // The buttons of the commands that must not start inside another.
    void setBotones(std::initializer_list<QWidget*> botones) {
        m_botones.assign(botones.begin(), botones.end());
    }

    // Held for the life of the command: disables the buttons and gives them back their own
    // state at the end, closing the window then if that was asked meanwhile.
    class Turno {
    public:
        explicit Turno(ComandoConEntrada& comando);
        ~Turno();
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;

    private:
        ComandoConEntrada& m_comando;
        std::vector<bool> m_habilitados;
    };

    // Whether the user asked to close the window during the command: it should stop at its next
    // safe point.
    bool cierrePedido() const { return m_cierrePedido; }
    // For the window's close event: true when a command runs, and the close is then kept for its
    // end.
    bool aplazarCierre();

private:
    QPointer<QWidget> m_ventana;
    std::vector<QPointer<QWidget>> m_botones;
    bool m_enCurso = false;
    bool m_cierrePedido = false;
};
