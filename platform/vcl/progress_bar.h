#pragma once

#include <QProgressBar>

namespace vcl {

// A progress bar with VCL's Min, Max and Position. The position is kept inside the range; a range
// with no room (Max not above Min, as for an empty folder) shows an empty bar, never Qt's busy
// indicator.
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

private:
    void showPosition();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

}  // namespace vcl
