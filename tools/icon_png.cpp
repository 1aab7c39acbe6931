// Writes an image file (the hand-drawn XPM icon) as PNG, optionally enlarged by a whole factor
// with hard pixel edges, so that a person can look at the 32-pixel icon closely.
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.xpm> <icon.png> [enlargement]\n", argv[0]);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        const int factor = std::atoi(argv[3]);
        if (factor < 1) {
            std::fprintf(stderr, "enlargement must be a whole number from 1\n");
            return 2;
        }
        image = image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
