#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace vcl {

// A label whose caption is the system's text, shown as written (never read as HTML), and which
// reports a click as VCL's OnClick does.
class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);

    std::string caption() const;
    void setCaption(std::string_view caption);

signals:
    void clicked();
    // Every caption set, as it was set, whether or not it was painted.
    void captionChanged(const QString& caption);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace vcl
