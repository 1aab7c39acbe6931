#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace vcl {

// A label whose caption is the system's text, shown as written (never read as HTML), and which
// reports a click as VCL's OnClick does. A screen reader reads it by what it shows, an empty
// caption as nothing.
//
// Its painting can be held back. While held, a new caption is only kept: putting a text into a
// QLabel converts it, asks the layout to look again and posts events, which cost more than
// reading an e-mail when a search sets a caption for every one. The label still shows the caption
// it showed last whenever its window repaints it, but repaintNow leaves it alone. Releasing it
// shows the caption set last.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);

    // The caption set last, shown or held.
    std::string caption() const;
    void setCaption(std::string_view caption);

    void holdPainting(bool hold);
    bool paintingHeld() const { return m_held; }

signals:
    void clicked();
    // At every caption set, whether or not it is painted; caption() tells which.
    void captionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    bool m_held = false;
    bool m_captionHeld = false;
    std::string m_heldCaption;
};

}  // namespace vcl
