#include "vcl/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

#include "vcl/qt_text.h"

namespace vcl {

namespace {

// Qt centres a box over the active window, or lets the window manager place it; VCL's boxes
// stand in the middle of the screen. The box settles its size only once shown, so it is centred
// again whenever that size changes.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centre();
    }

    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible()) centre();
    }

private:
    void centre() {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // move() places the frame, so the frame is what gets centred.
            const QSize frame = frameGeometry().size();
            move(screen->availableGeometry().center() -
                 QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
};

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

std::string_view captionOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return "Error";
        case MessageKind::Warning:
            return "Warning";
        case MessageKind::Information:
            return "Information";
    }
    return {};
}

// The program's messages put two CRs before an error's detail; Qt breaks lines at LF only.
QString withLineBreaks(std::string_view text) {
    QString shown = toQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

}  // namespace

void MessageBox::show(MessageKind kind, std::string_view text) {
    show(kind, text, captionOf(kind));
}

void MessageBox::show(MessageKind kind, std::string_view text, std::string_view caption) {
    ScreenCentredBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(iconOf(kind));
    box.setWindowTitle(toQString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(withLineBreaks(text));
    // The button reads "OK" whatever the desktop's language: it is part of the box as designed,
    // and Qt's translation of its standard button would change it.
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

}  // namespace vcl
