// Writes an image file (the hand-drawn XPM icon) as PNG, optionally at another size: the desktop
// themes want the icon from 16 to 256 pixels, and a person may want to look at it closely.
//
// Every pixel of the result is the average of the part of the drawing it covers, weighted by
// area. A whole multiple of the drawing's size therefore keeps its hard pixel edges, and a
// smaller or in-between size blends only the pixels that a boundary splits.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// How much of source pixel `index` (of `sourceSize`) falls in target pixel `target` (of
// `targetSize`), in units where a source pixel is `targetSize` long and a target pixel
// `sourceSize` long.
long long overlap(int index, int target, int sourceSize, int targetSize) {
    const long long begin =
        std::max<long long>(1LL * index * targetSize, 1LL * target * sourceSize);
    const long long end =
        std::min<long long>(1LL * (index + 1) * targetSize, 1LL * (target + 1) * sourceSize);
    return std::max<long long>(0, end - begin);
}

QImage resampled(const QImage& drawing, int size) {
    // Averaging colours with their coverage keeps a transparent pixel's colour out of its
    // neighbours.
    const QImage source = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    QImage result(size, size, QImage::Format_ARGB32_Premultiplied);
    const long long area = 1LL * width * height;
    for (int y = 0; y < size; ++y) {
        const int firstRow = static_cast<int>(1LL * y * height / size);
        const int lastRow =
            static_cast<int>(std::min<long long>(height - 1, (1LL * (y + 1) * height - 1) / size));
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const int firstColumn = static_cast<int>(1LL * x * width / size);
            const int lastColumn = static_cast<int>(
                std::min<long long>(width - 1, (1LL * (x + 1) * width - 1) / size));
            long long sums[4] = {0, 0, 0, 0};
            for (int row = firstRow; row <= lastRow; ++row) {
                const long long rowWeight = overlap(row, y, height, size);
                const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(row));
                for (int column = firstColumn; column <= lastColumn; ++column) {
                    const long long weight = rowWeight * overlap(column, x, width, size);
                    const QRgb pixel = pixels[column];
                    sums[0] += weight * qAlpha(pixel);
                    sums[1] += weight * qRed(pixel);
                    sums[2] += weight * qGreen(pixel);
                    sums[3] += weight * qBlue(pixel);
                }
            }
            auto average = [area](long long sum) {
                return static_cast<int>((sum + area / 2) / area);
            };
            line[x] = qRgba(average(sums[1]), average(sums[2]), average(sums[3]), average(sums[0]));
        }
    }
    return result.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.xpm> <icon.png> [size in pixels]\n", argv[0]);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        const int size = std::atoi(argv[3]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "the size must be a whole number of pixels from 1 to 4096\n");
            return 2;
        }
        image = resampled(image, size);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
