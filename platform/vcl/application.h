#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <string_view>

namespace vcl {

// VCL's Application object. Qt is given no command line, since the program reads none.
//
// An exception that no command catches, thrown from any event handler, ends up in the
// application's error box (showException) and the program goes on, as in VCL.
class Application : public QApplication {
    Q_OBJECT

public:
    Application();
    ~Application() override;

    // The one instance, or nullptr before it is made.
    static Application* instance();

    // Initialises COM for this thread as a single-threaded apartment, for every automation call
    // that follows.
    void initialize();
    // Releases what initialize() took. Safe to call twice.
    void finalize();

    // The application's title; until set, the application's name.
    std::string title() const;
    void setTitle(std::string_view title);

    // The message loop, until the main form (the last window) closes; returns the exit code.
    int run();

    // The standard error box: captioned with the title, a stop icon, the exception's text
    // (Windows-1252) with "." added when its last character sorts after ".", and one OK.
    static void showException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string m_title;
    bool m_comInitialized = false;
};

}  // namespace vcl
