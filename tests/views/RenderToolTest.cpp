// pellavo-render paints a data folder's panel offscreen: the first run's six groups at the
// design size, and the same panel at twice the pixel ratio.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Render(const QString& dataRoot, const QString& output, const QStringList& extra)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool sets it itself
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELLAVO_RENDER_PATH), QStringList{dataRoot, output} + extra);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QImage(output);
}

TEST(RenderTool, PaintsTheFirstRunPanelAtTheDesignSizeAndAtTwiceThePixelRatio)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Data"));
    const QImage image = Render(data, dir.filePath(QStringLiteral("one.png")), {});
    ASSERT_EQ(image.size(), QSize(1284, 762));
    // The first preset group stands at (40, 48) with a light background inside its frame;
    // the panel background around it is dark.
    EXPECT_GT(image.pixelColor(100, 80).lightness(), 180);
    EXPECT_LT(image.pixelColor(20, 20).lightness(), 100);

    const QImage twice =
        Render(data, dir.filePath(QStringLiteral("two.png")), {"1284", "762", "2"});
    ASSERT_EQ(twice.size(), QSize(2568, 1524));
    EXPECT_GT(twice.pixelColor(200, 160).lightness(), 180);

    QProcess bad;
    bad.start(QStringLiteral(PELLAVO_RENDER_PATH), {data, dir.filePath("x.png"), "100"});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace
