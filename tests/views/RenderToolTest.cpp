// pellavo-render paints a data folder's panel offscreen: the first run's six groups at the
// design size, and the same panel at twice and one and a half times the pixel ratio, which is
// the same picture at that size.

#include "model/LinkGroupSettings.h"
#include "model/ShellUtilities.h"
#include "tests/support/ScaledPicture.h"
#include "toolkit/common/WriteRoot.h"

#include <QDir>
#include <QFile>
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

/** The first group of a data folder (made by a first render) filled with shortcuts to text,
    folders and a script, listed in its config.txt, with their captions shown. */
void FillFirstGroup(const QString& data, const QString& targets)
{
    QFile list(data + QStringLiteral("/groups.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QString group;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.trimmed().startsWith("0="))
            group = data + u'/' + QString::fromLocal8Bit(line.trimmed().mid(2));
    }
    ASSERT_FALSE(group.isEmpty());
    ASSERT_TRUE(QDir().mkpath(targets));
    QByteArray config = "[Link]\r\nCount=4\r\n";
    const QStringList names = {"Notes.txt", "Projects", "build.sh", "A rather long caption.txt"};
    for (int i = 0; i < names.size(); ++i) {
        const QString target = targets + u'/' + names[i];
        if (names[i].contains(u'.')) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
        } else {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        const QString link = QStringLiteral("%1.lnk").arg(i);
        ASSERT_TRUE(Pellavo::Model::CreateShortcutToPath(group + u'/' + link, target));
        config += QByteArray::number(i) + '=' + link.toLatin1() + "\r\n";
    }
    QFile file(group + QStringLiteral("/config.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(config);

    Pellavo::Model::LinkGroupSettings settings;
    settings.FilePath = group + QStringLiteral("/settings.txt");
    settings.Root = Corvex::Common::WriteRoot(data);
    settings.Load();
    settings.IsTitleVisible = true;
    ASSERT_TRUE(settings.Save());
}

TEST(RenderTool, AtHigherPixelRatiosThePanelIsTheSamePictureLarger)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Data"));
    Render(data, dir.filePath(QStringLiteral("first.png")), {});
    FillFirstGroup(data, dir.filePath(QStringLiteral("Files")));
    const QImage one = Render(data, dir.filePath(QStringLiteral("one.png")), {"1284", "762"});
    ASSERT_EQ(one.size(), QSize(1284, 762));
    for (const char* ratio : {"1.5", "2"}) {
        const QImage higher = Render(data, dir.filePath(QStringLiteral("%1.png").arg(ratio)),
                                     {"1284", "762", ratio});
        const double factor = QString::fromLatin1(ratio).toDouble();
        ASSERT_EQ(higher.size(), QSize(qRound(1284 * factor), qRound(762 * factor))) << ratio;
        const Pellavo::Testing::PictureDifference d = Pellavo::Testing::CompareScaled(one, higher);
        // Edges of glyphs, icons and frames fall on other pixels (measured: a mean of 0.3 and
        // 0.06 % far at 1.5, less at 2); one icon missing or out of place is 0.1 % far.
        EXPECT_LT(d.mean, 1.0) << ratio;
        EXPECT_LT(d.farShare, 0.0015) << ratio;
    }
}

} // namespace
