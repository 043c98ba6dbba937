// Windows paths onto this machine as Wine maps them, and back.

#include "platform/lnk/ShellLink.h"
#include "tests/lnk/QStringPrinter.h"
#include "tests/support/SavedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Platform {
namespace {

// Each test gets a fake Wine prefix. Its dosdevices folder holds a c: link into drive_c and an e:
// link to a target that does not exist. There is no d: at all.
class WindowsPaths : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(mDir.path()).mkpath(QStringLiteral("prefix/dosdevices"));
        QDir(mDir.path()).mkpath(QStringLiteral("prefix/drive_c/windows"));
        // The link target is relative to dosdevices, so it keeps working after the prefix folder
        // is moved, as one test below does.
        QFile::link(QStringLiteral("../drive_c"),
                    mDir.filePath(QStringLiteral("prefix/dosdevices/c:")));
        QFile::link(QStringLiteral("/nonexistent-target"),
                    mDir.filePath(QStringLiteral("prefix/dosdevices/e:")));
        // The expected drive path is canonical, so comparisons hold even if the temporary folder's
        // own path goes through symlinks.
        mDriveC = QDir(mDir.filePath(QStringLiteral("prefix/drive_c"))).canonicalPath();
        qputenv("WINEPREFIX", mDir.filePath(QStringLiteral("prefix")).toUtf8());
    }

    QTemporaryDir mDir;
    QString mDriveC;

private:
    // This holds the two environment variables that the fixture and its tests change.
    Pellavo::Testing::SavedEnvironment mSaved{"WINEPREFIX", "HOME"};
};

TEST_F(WindowsPaths, WindowsToLocal)
{
    // Z: is the root, and the drive letter is matched in either case. A trailing separator is
    // dropped, and ".." never climbs above the drive's root. For example, "Z:\a\..\..\etc\.\x"
    // pops a, stays at /, then gives /etc/x. A name that only begins with ".." is kept. The "\\?\"
    // prefix is stripped. A missing or dangling device, UNC, relative and drive-relative paths, a
    // digit drive and the empty string all give an empty result.
    const struct
    {
        QString windows;
        QString local;
    } cases[] = {
        {QStringLiteral("Z:\\home\\u\\a.txt"), QStringLiteral("/home/u/a.txt")},
        {QStringLiteral("z:/home/u/"), QStringLiteral("/home/u")},
        {QStringLiteral("Z:\\"), QStringLiteral("/")},
        {QStringLiteral("Z:"), QStringLiteral("/")},
        {QStringLiteral("Z:\\a\\..\\..\\etc\\.\\x"), QStringLiteral("/etc/x")},
        {QStringLiteral("Z:\\..x\\y"), QStringLiteral("/..x/y")},
        {QStringLiteral("\\\\?\\Z:\\tmp\\ü 报"), QStringLiteral("/tmp/ü 报")},
        {QStringLiteral("C:\\windows\\notepad.exe"),
         mDriveC + QStringLiteral("/windows/notepad.exe")},
        {QStringLiteral("c:\\"), mDriveC},
        {QStringLiteral("C:\\..\\..\\outside"), mDriveC + QStringLiteral("/outside")},
        {QStringLiteral("D:\\no\\such\\drive"), {}},
        {QStringLiteral("E:\\dangling\\device"), {}},
        {QStringLiteral("\\\\server\\share\\x.txt"), {}},
        {QStringLiteral("\\\\?\\UNC\\server\\share"), {}},
        {QStringLiteral("relative\\path"), {}},
        {QStringLiteral("C:drive-relative"), {}},
        {QStringLiteral("1:\\digit"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsPathToLocal(c.windows), c.local) << c.windows.toStdString();
}

TEST_F(WindowsPaths, PrefixDefaultsToDotWineInHome)
{
    // Without WINEPREFIX, the prefix is looked for as .wine under HOME, so the fixture's prefix is
    // moved there.
    qunsetenv("WINEPREFIX");
    QDir(mDir.path()).mkpath(QStringLiteral("home"));
    // The relative c: link still points into drive_c after the move.
    QFile::rename(mDir.filePath(QStringLiteral("prefix")),
                  mDir.filePath(QStringLiteral("home/.wine")));
    qputenv("HOME", mDir.filePath(QStringLiteral("home")).toUtf8());
    const QString driveC =
        QDir(mDir.filePath(QStringLiteral("home/.wine/drive_c"))).canonicalPath();
    EXPECT_EQ(WindowsPathToLocal(QStringLiteral("C:\\x")), driveC + QStringLiteral("/x"));
}

TEST_F(WindowsPaths, LocalToWindows)
{
    // Every local path maps under Z:. Doubled slashes and "." are collapsed, and a trailing slash
    // is dropped. Relative and empty paths give an empty result.
    const struct
    {
        QString local;
        QString windows;
    } cases[] = {
        {QStringLiteral("/home/u/a.txt"), QStringLiteral("Z:\\home\\u\\a.txt")},
        {QStringLiteral("/"), QStringLiteral("Z:\\")},
        {QStringLiteral("/a//b/./c/"), QStringLiteral("Z:\\a\\b\\c")},
        {QStringLiteral("/tmp/Prüfung 报告.txt"), QStringLiteral("Z:\\tmp\\Prüfung 报告.txt")},
        {QStringLiteral("relative/a"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalPathToWindows(c.local), c.windows) << c.local.toStdString();
        if (!c.windows.isEmpty()) {
            // Mapping back gives the cleaned local path. For example, "/a//b/./c/" returns as
            // "/a/b/c".
            EXPECT_EQ(WindowsPathToLocal(c.windows), QDir::cleanPath(c.local));
        }
    }
}

} // namespace
} // namespace Pellavo::Platform
