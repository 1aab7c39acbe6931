#pragma once

#include <QProgressBar>

namespace vcl {

// A progress bar with VCL's Min, Max and Position. The position is kept inside the range; a range
// with no room (Max not above Min, as for an empty folder) shows an empty bar, never Qt's busy
// indicator.
//
// Its painting can be held back. While held, the bar paints nothing and a new position is only
// kept: Qt's bar works out at every new value whether it needs painting, formatting its text
// and styling itself on the way, which costs more than reading an e-mail when a search moves the
// bar for every one. Releasing it shows the position set last.
class ProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int min() const { return m_min; }
    int max() const { return m_max; }
    int position() const { return m_position; }

    void setMin(int min);
    void setMax(int max);
    void setPosition(int position);

    void holdPainting(bool hold);

private:
    void showPosition();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    bool m_held = false;
    bool m_positionHeld = false;
};

}  // namespace vcl
