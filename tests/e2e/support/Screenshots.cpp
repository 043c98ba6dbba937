#include "tests/e2e/support/Screenshots.h"

#include "tests/e2e/support/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Pellavo::Testing {

QImage Screenshot(const QString& folder, const QString& step)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash before its case.
    const QString name = QString::fromLatin1(info->name()).replace(u'/', u'-');
    const QString path = QStringLiteral("%1/%2-%3.png").arg(folder, name, step);
    const ToolResult shot = RunTool(QStringLiteral("import"), {"-window", "root", path});
    EXPECT_TRUE(shot.ran && shot.exitCode == 0) << "no screenshot " << path.toStdString();
    return QImage(path);
}

int DifferingPixels(const QImage& a, const QImage& b, QRect square)
{
    int differing = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

double Contrast(const QImage& image, QRect square)
{
    double sum = 0;
    double squares = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const double gray = qGray(image.pixel(x, y));
            sum += gray;
            squares += gray * gray;
        }
    }
    const double n = square.width() * square.height();
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

} // namespace Pellavo::Testing
