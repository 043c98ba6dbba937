// The shortcut icons kept on disk: found only under their whole key, a damaged, foreign or
// deleted file a miss (with a log line for the damaged), and the shell's use of the store.

#include "platform/shell/IconDiskCache.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "tests/support/LogCapture.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Platform {
namespace {

QImage Solid(QColor colour, int side = 32, qreal scale = 1.0)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    image.setDevicePixelRatio(scale);
    return image;
}

IconKey BaseKey()
{
    return {"/home/u/Documents/report.pdf",
            1700000000,
            123456789,
            4096,
            42,
            "Adwaita/hicolor",
            32,
            1.0};
}

class IconDiskCacheTest : public testing::Test
{
protected:
    QString File() const { return mDir.filePath("cache/pellavo/icons"); }

    /** A file holding the one red icon under the base key. */
    void StoreBase() const
    {
        IconDiskCache cache(File());
        cache.Put(BaseKey(), Solid(Qt::red));
        ASSERT_TRUE(cache.Save());
    }

    QTemporaryDir mDir;
};

TEST_F(IconDiskCacheTest, AnIconIsFoundAgainOnlyUnderItsWholeKey)
{
    StoreBase();
    const struct
    {
        const char* change;
        std::function<void(IconKey&)> apply;
        bool found;
    } cases[] = {
        {"nothing", [](IconKey&) {}, true},
        {"modification time", [](IconKey& k) { ++k.changed; }, false},
        {"modification time's nanoseconds", [](IconKey& k) { ++k.changedNanoseconds; }, false},
        {"file size", [](IconKey& k) { k.size = 10; }, false},
        {"file in its place", [](IconKey& k) { k.inode = 7; }, false},
        {"theme", [](IconKey& k) { k.theme = "breeze/hicolor"; }, false},
        {"size", [](IconKey& k) { k.pixels = 16; }, false},
        {"scale", [](IconKey& k) { k.scale = 2.0; }, false},
        {"target", [](IconKey& k) { k.path += ".bak"; }, false},
    };
    for (const auto& c : cases) {
        IconDiskCache cache(File());
        IconKey key = BaseKey();
        c.apply(key);
        const QImage found = cache.Find(key);
        EXPECT_EQ(!found.isNull(), c.found) << c.change;
        if (c.found) {
            EXPECT_EQ(found.size(), QSize(32, 32));
            EXPECT_EQ(found.pixelColor(5, 5), QColor(Qt::red));
        }
    }
}

TEST_F(IconDiskCacheTest, AChangedTargetReplacesItsOldIcon)
{
    StoreBase();
    IconKey changed = BaseKey();
    changed.changed += 60;
    IconKey dense = changed;
    dense.scale = 2.0;
    {
        IconDiskCache cache(File());
        ASSERT_TRUE(cache.Find(changed).isNull());
        cache.Put(changed, Solid(Qt::blue));
        cache.Put(dense, Solid(Qt::yellow, 64, 2.0));
        ASSERT_TRUE(cache.Save());
    }
    IconDiskCache cache(File());
    EXPECT_TRUE(cache.Find(BaseKey()).isNull());
    EXPECT_EQ(cache.Find(changed).pixelColor(20, 20), QColor(Qt::blue));
    const QImage found = cache.Find(dense);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.pixelColor(40, 40), QColor(Qt::yellow));
    EXPECT_EQ(found.devicePixelRatio(), 2.0);
}

// Whatever lies where the cache was: every icon a miss, one log line, no crash; the next
// save puts a good file in its place.
TEST_F(IconDiskCacheTest, ADamagedOrForeignFileIsAMiss)
{
    StoreBase();
    QFile good(File());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    // The first entry's pixels are the file's last 32 x 32 x 4 bytes, after their length.
    const qsizetype pixelsAt = bytes.size() - 32 * 32 * 4;
    QByteArray wrongLength = bytes;
    wrongLength[pixelsAt - 1] = char(wrongLength[pixelsAt - 1] - 4);
    const struct
    {
        const char* kind;
        QByteArray content;
    } cases[] = {
        {"empty", {}},
        {"foreign", "[Icon Theme]\nName=Not ours\n"},
        {"cut short", bytes.left(bytes.size() / 2)},
        {"wrong version", QByteArray(bytes).replace(4, 4, QByteArray("\0\0\0\x09", 4))},
        {"huge count", QByteArray(bytes).replace(8, 4, QByteArray("\x7f\xff\xff\xff", 4))},
        {"pixel length off", wrongLength},
        {"trailing bytes", bytes + "junk"},
    };
    for (const auto& c : cases) {
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const Testing::LogCapture log;
        {
            IconDiskCache cache(File());
            EXPECT_TRUE(cache.Find(BaseKey()).isNull()) << c.kind;
            EXPECT_NE(log.Text().find("IconDiskCache::Load"), std::string::npos) << c.kind;
            cache.Put(BaseKey(), Solid(Qt::green));
            EXPECT_TRUE(cache.Save()) << c.kind;
        }
        IconDiskCache again(File());
        EXPECT_EQ(again.Find(BaseKey()).pixelColor(1, 1), QColor(Qt::green)) << c.kind;
        StoreBase();
    }
}

TEST_F(IconDiskCacheTest, ADeletedFileIsAMissAndIsWrittenAgain)
{
    StoreBase();
    ASSERT_TRUE(QFile::remove(File()));
    ASSERT_TRUE(QDir(mDir.filePath("cache")).removeRecursively());
    IconDiskCache cache(File());
    EXPECT_TRUE(cache.Find(BaseKey()).isNull());
    // Nothing was put: nothing to write, and no folder is made for nothing.
    EXPECT_TRUE(cache.Save());
    EXPECT_FALSE(QFile::exists(File()));
    cache.Put(BaseKey(), Solid(Qt::red));
    ASSERT_TRUE(cache.Save());
    EXPECT_FALSE(IconDiskCache(File()).Find(BaseKey()).isNull());
}

// The shell draws a target from the store only while the target is as it was: a file
// changed since gets its icon from the theme again, and that one is stored.
TEST_F(IconDiskCacheTest, TheShellTrustsTheStoreOnlyUnderTheTargetsKey)
{
    const QString target = mDir.filePath("notes.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words\n");
    }
    RecordingDesktopActions actions;
    {
        // A marker no theme draws, under the key the shell computes for the file now (with
        // the theme that a shell chooses where the desktop names none).
        const LinuxDesktopShell themed(&actions);
        IconDiskCache cache(File());
        cache.Put(LinuxDesktopShell::PixmapKey(target, 32, 1.0), Solid(QColor(1, 2, 3)));
        ASSERT_TRUE(cache.Save());
    }
    {
        LinuxDesktopShell shell(&actions);
        shell.SetPixmapStore(std::make_unique<IconDiskCache>(File()));
        const QPixmap stored = shell.TargetPixmap(target, 32, 1.0);
        ASSERT_FALSE(stored.isNull());
        EXPECT_EQ(stored.toImage().pixelColor(3, 3), QColor(1, 2, 3));
        // Another shortcut to the same target shares the pixmap.
        EXPECT_EQ(shell.TargetPixmap(target, 32, 1.0).cacheKey(), stored.cacheKey());
    }

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    {
        LinuxDesktopShell shell(&actions);
        shell.SetPixmapStore(std::make_unique<IconDiskCache>(File()));
        const QPixmap drawn = shell.TargetPixmap(target, 32, 1.0);
        ASSERT_FALSE(drawn.isNull()) << "the theme has no icon for a text file";
        EXPECT_NE(drawn.toImage().pixelColor(3, 3), QColor(1, 2, 3));
        shell.StorePixmaps();
    }
    IconDiskCache cache(File());
    const QImage kept = cache.Find(LinuxDesktopShell::PixmapKey(target, 32, 1.0));
    ASSERT_FALSE(kept.isNull());
    EXPECT_NE(kept.pixelColor(3, 3), QColor(1, 2, 3));
}

} // namespace
} // namespace Pellavo::Platform
