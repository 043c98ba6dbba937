// Comparing pictures of one panel painted at two pixel ratios.

#include "tests/support/ScaledPicture.h"

#include <cstdlib>

namespace Pellavo::Testing {

PictureDifference CompareScaled(const QImage& one, const QImage& higher)
{
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = higher.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    double total = 0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::abs(qRed(p[x]) - qRed(q[x])) +
                          std::abs(qGreen(p[x]) - qGreen(q[x])) +
                          std::abs(qBlue(p[x]) - qBlue(q[x]));
            total += d / 3.0;
            far += d > 3 * 64 ? 1 : 0;
        }
    }
    const double pixels = double(a.width()) * a.height();
    if (pixels <= 0)
        return {255, 1};
    return {total / pixels, far / pixels};
}

} // namespace Pellavo::Testing
