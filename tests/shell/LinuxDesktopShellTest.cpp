/*
 * Drives LinuxDesktopShell through a RecordingDesktopActions whose recorded Starts and OpenedUrls
 * are compared with each case. It covers display names, icons shared by icon name in
 * TargetIconCache, re-reading an entry when its file changes, and named pipes that must never be
 * opened. Every test writes its files into a fresh QTemporaryDir through Write. Tests that need a
 * clean icon cache or a pipe per case build their own shell instead of using mShell.
 */
#include "platform/shell/LinuxDesktopShell.h"

#include "platform/shell/DesktopEntry.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/SavedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <functional>

#include <sys/stat.h>

namespace Pellavo::Platform {
namespace {

class LinuxDesktopShellTest : public testing::Test
{
protected:
    // Permissions are set after closing. The default is owner read and write only, so a file is
    // executable only when kExecutable is passed. EXPECT is used rather than ASSERT because ASSERT
    // cannot return from a function that returns a value.
    QString Write(const QString& name, const QByteArray& bytes,
                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) const
    {
        QFile file(mDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(permissions);
        return file.fileName();
    }

    static constexpr QFile::Permissions kExecutable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    QTemporaryDir mDir;
    RecordingDesktopActions mActions;
    // mActions is declared first, so it outlives the shell that points to it.
    LinuxDesktopShell mShell{&mActions};
};

TEST_F(LinuxDesktopShellTest, DisplayNameComesFromTheDesktop)
{
    // Which name is expected depends on the machine's locale, as the first case shows.
    const QString app =
        Write("editor.desktop", "[Desktop Entry]\nType=Application\n"
                                "Name=Text Editor\nName[zh_CN]=Editor ZH\nExec=ed\n");
    const QString nameless = Write("nameless.desktop", "[Desktop Entry]\nType=Application\n");
    QDir().mkdir(mDir.filePath("My Folder.d"));
    const struct
    {
        QString target;
        QString expected;
    } cases[] = {
        {app, QLocale::system().name() == "zh_CN" ? "Editor ZH" : "Text Editor"},
        {nameless, "nameless.desktop"},
        {Write("report.final.pdf", "%PDF"), "report.final.pdf"},
        {mDir.filePath("My Folder.d"), "My Folder.d"},
        {mDir.filePath("gone.txt"), "gone.txt"},
        {"https://example.org/docs/page.html", "page.html"},
        {"https://example.org/", "example.org"},
        {"trash:///", "Trash"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mShell.TargetDisplayName(c.target), c.expected) << c.target.toStdString();
}

TEST_F(LinuxDesktopShellTest, TargetsWithTheSameIconNameShareOneIcon)
{
    const QString a = Write("a.txt", "text");
    const QString b = Write("b.txt", "more text");
    QDir().mkdir(mDir.filePath("d1"));
    QDir().mkdir(mDir.filePath("d2"));
    const QString app = Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n"
                                             "Icon=utilities-terminal\n");

    // The icon is cached by icon name, not by file or size. So a.txt, asked for at 32, and b.txt,
    // with other content and asked for at 16, return the same QIcon. The two folders share
    // another, leaving two icons in the cache.
    const QIcon iconA = mShell.TargetIcon(a, 32);
    EXPECT_FALSE(iconA.isNull());
    EXPECT_EQ(mShell.TargetIcon(b, 16).cacheKey(), iconA.cacheKey());
    const QIcon folder = mShell.TargetIcon(mDir.filePath("d1"), 32);
    EXPECT_EQ(mShell.TargetIcon(mDir.filePath("d2"), 32).cacheKey(), folder.cacheKey());
    EXPECT_NE(folder.cacheKey(), iconA.cacheKey());
    EXPECT_EQ(mShell.Icons().Size(), 2);

    // Icons() returns a const reference while IconNameFor is non-const, hence the const_cast.
    EXPECT_EQ(const_cast<TargetIconCache&>(mShell.Icons()).IconNameFor(app), "utilities-terminal");
    EXPECT_EQ(const_cast<TargetIconCache&>(mShell.Icons()).IconNameFor("trash:///"), "user-trash");
    EXPECT_FALSE(mShell.TargetIcon(app, 32).isNull());
    // A missing file still gets an icon, while an empty target gets a null one.
    EXPECT_FALSE(mShell.TargetIcon(mDir.filePath("gone.pdf"), 32).isNull());
    EXPECT_TRUE(mShell.TargetIcon(QString(), 32).isNull());
}

// A target's icon name is kept while the file stays as it was, and found again once it
// changes: other content, a folder in its place, gone.
TEST_F(LinuxDesktopShellTest, AFileTargetsIconNameFollowsTheFile)
{
    auto& icons = const_cast<TargetIconCache&>(mShell.Icons());
    const QString target = mDir.filePath("blob");
    // The bytes hold the PNG signature and the start of an IHDR chunk. With padding added, content
    // sniffing sees an image even though the name has no extension.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    Write("blob", "plain words in a file\n");
    const QString text = icons.IconNameFor(target);
    EXPECT_TRUE(text.startsWith("text-")) << text.toStdString();
    // Asking again while the file is unchanged must give the same name.
    EXPECT_EQ(icons.IconNameFor(target), text);

    Write("blob", png + QByteArray(4096, '\0'));
    const QString image = icons.IconNameFor(target);
    EXPECT_TRUE(image.startsWith("image-")) << image.toStdString();

    ASSERT_TRUE(QFile::remove(target));
    // The same path, now a folder, must be recognised as one.
    ASSERT_TRUE(QDir().mkdir(target));
    EXPECT_EQ(icons.IconNameFor(target), "folder");
    ASSERT_TRUE(QDir().rmdir(target));
    // Once the folder is gone, the path must no longer be named a folder.
    EXPECT_NE(icons.IconNameFor(target), "folder");
}

TEST_F(LinuxDesktopShellTest, AnEntryIsReadOnceForIconAndNameUntilItChanges)
{
    const QString app = Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n"
                                             "Name=First\nIcon=utilities-terminal\n");
    EXPECT_FALSE(mShell.TargetIcon(app, 32).isNull());
    EXPECT_EQ(mShell.TargetDisplayName(app), "First");
    EXPECT_EQ(mShell.TargetDisplayName(app), "First");
    // ReadCount counts parses. One icon lookup and two name lookups share a single read.
    EXPECT_EQ(mShell.Icons().Entries().ReadCount(), 1);

    // Another size is another file to the cache: the new name is shown.
    Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=x\nName=Second name\n");
    // The new text has a different length, which is enough to trigger a second read.
    EXPECT_EQ(mShell.TargetDisplayName(app), "Second name");
    EXPECT_EQ(mShell.Icons().Entries().ReadCount(), 2);
    // One of the same size put in its place, the way editors and package managers save.
    const QString next = Write("next.desktop", "[Desktop Entry]\nType=Application\nExec=x\n"
                                               "Name=Other name!\n");
    // "Name=Other name!" is exactly as long as "Name=Second name", so size alone cannot reveal the
    // change. rename puts a different file at the same path, and the third read shows the change
    // is still noticed.
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(app).constData()),
              0);
    EXPECT_EQ(mShell.TargetDisplayName(app), "Other name!");
    EXPECT_EQ(mShell.Icons().Entries().ReadCount(), 3);
    QFile::remove(app);
    // With the file gone, the name falls back to the file name, as for any missing target.
    EXPECT_EQ(mShell.TargetDisplayName(app), "app.desktop");
}

TEST_F(LinuxDesktopShellTest, APipeNamedLikeAnEntryIsNeverOpened)
{
    // A shortcut may name any path; opening a pipe for reading would wait for a writer.
    const QString pipe = mDir.filePath("pipe.desktop");
    // Mode 0600 gives the test process read and write access to its own pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(DesktopEntry::Read(pipe).has_value());
    EXPECT_EQ(mShell.TargetDisplayName(pipe), "pipe.desktop");
    // The pipe still gets an icon, and Launch neither reads it nor starts anything.
    EXPECT_FALSE(mShell.TargetIcon(pipe, 32).isNull());
    mShell.Launch({pipe, {}, {}, {}});
    EXPECT_TRUE(mActions.Starts().empty());
}

// Each case makes a fresh pipe, named pipeN.png so its extension points at image loading. It also
// builds a fresh shell with an empty cache and watches the pipe with a FifoWatchdog. Both building
// the icon and painting a pixmap from it must leave the pipe unopened, and a false Finish fails
// the case.
TEST_F(LinuxDesktopShellTest, PipesNamedAsIconOrTargetNeverBlockTheIconOrItsPainting)
{
    // Each pipe is fresh: a released open would let the next case pass by luck.
    const struct
    {
        const char* name;
        std::function<QString(const QString& pipe)> target; // the target that names the pipe
    } cases[] = {
        {"Icon= of a desktop entry names a pipe",
         [this](const QString& pipe) {
             return Write("icon.desktop", "[Desktop Entry]\nType=Application\nExec=ed\nIcon=" +
                                              QFile::encodeName(pipe) + "\n");
         }},
        {"the target itself is a pipe (its type is sniffed)",
         [](const QString& pipe) { return pipe; }},
        {"the target is a link to a pipe",
         [this](const QString& pipe) {
             const QString link = mDir.filePath("link-to-pipe.png");
             EXPECT_TRUE(QFile::link(pipe, link));
             return link;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString pipe = mDir.filePath(QStringLiteral("pipe%1.png").arg(n++));
        Testing::MakeFifo(pipe);
        const QString target = c.target(pipe);
        LinuxDesktopShell shell(&mActions);
        Testing::FifoWatchdog watchdog(pipe);
        const QIcon icon = shell.TargetIcon(target, 32);
        // Painting is included because an icon may first touch its file only when a pixmap is
        // drawn.
        const QPixmap painted = icon.pixmap(32);
        EXPECT_TRUE(watchdog.Finish()) << c.name << ": blocked on the pipe";
    }
}

TEST_F(LinuxDesktopShellTest, IconFileNamedByAnEntryIsShown)
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString png = mDir.filePath("red.png");
    ASSERT_TRUE(red.save(png));
    const QString app =
        Write("red.desktop",
              "[Desktop Entry]\nType=Application\nExec=ed\nIcon=" + QFile::encodeName(png) + "\n");
    // The icon is an absolute path to a 16 by 16 red PNG. A 16 pixel pixmap is sampled at its
    // centre to prove the file itself was loaded.
    const QImage shown = mShell.TargetIcon(app, 32).pixmap(16).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(Qt::red));
}

TEST_F(LinuxDesktopShellTest, LaunchStartsProgramsAndOpensEverythingElse)
{
    // An entry is started only when it has the executable mark, so untrusted.desktop runs and
    // opens nothing. In app.desktop, the quoted program keeps its space, %U drops out and Path
    // sets the working directory. plain.desktop has no Path, so the target's /home is used.
    const QString app = Write("app.desktop",
                              "[Desktop Entry]\nType=Application\nName=App\n"
                              "Exec=\"/opt/my app/run\" --go %U\nPath=/srv\n",
                              kExecutable);
    const QString untrusted =
        Write("untrusted.desktop", "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n");
    const QString plain =
        Write("plain.desktop", "[Desktop Entry]\nType=Application\nExec=tool %f\n", kExecutable);
    const QString link =
        Write("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://x.org/\n", kExecutable);
    const QString broken =
        Write("broken.desktop", "[Desktop Entry]\nType=Application\nExec=\"x\n", kExecutable);
    const QString script = Write("run.sh", "#!/bin/sh\nexit 0\n", kExecutable);
    const QString elf = Write("prog",
                              QByteArray("\x7f"
                                         "ELF\x02\x01\x01",
                                         7),
                              kExecutable);
    const QString flagged = Write("notes.txt", "just text", kExecutable);
    const QString doc = Write("doc.pdf", "%PDF");

    using Starts = std::vector<RecordingDesktopActions::Start>;
    const struct
    {
        Platform::LaunchTarget target;
        std::optional<RecordingDesktopActions::Start> start;
        QUrl opened;
    } cases[] = {
        {{app, {}, {}, {}},
         RecordingDesktopActions::Start{"/opt/my app/run", {"--go"}, "/srv"},
         {}},
        {{plain, {}, {}, "/home"}, RecordingDesktopActions::Start{"tool", {}, "/home"}, {}},
        {{link, {}, {}, {}}, std::nullopt, QUrl("https://x.org/")},
        {{untrusted, {}, {}, {}}, std::nullopt, {}},
        {{broken, {}, {}, {}}, std::nullopt, {}},
        {{script, {}, {"a b", "c"}, {}},
         RecordingDesktopActions::Start{script, {"a b", "c"}, mDir.path()},
         {}},
        {{elf, {}, {}, "/tmp"}, RecordingDesktopActions::Start{elf, {}, "/tmp"}, {}},
        {{flagged, {}, {"x"}, {}}, std::nullopt, QUrl::fromLocalFile(flagged)},
        {{doc, {}, {}, {}}, std::nullopt, QUrl::fromLocalFile(doc)},
        {{mDir.path(), {}, {}, {}}, std::nullopt, QUrl::fromLocalFile(mDir.path())},
        {{{}, "trash:///", {}, {}}, std::nullopt, QUrl("trash:///")},
        {{{}, {}, {}, {}}, std::nullopt, {}},
    };
    // Clear runs before each case, so every count below belongs to that case alone.
    for (const auto& c : cases) {
        mActions.Clear();
        mShell.Launch(c.target);
        // localPath and uri are concatenated to label each case, since at most one of them is set.
        const std::string label = (c.target.localPath + c.target.uri).toStdString();
        if (c.start) {
            ASSERT_EQ(mActions.Starts().size(), 1u) << label;
            EXPECT_EQ(mActions.Starts()[0].program, c.start->program) << label;
            EXPECT_EQ(mActions.Starts()[0].arguments, c.start->arguments) << label;
            EXPECT_EQ(mActions.Starts()[0].workingDirectory, c.start->workingDirectory) << label;
        } else {
            EXPECT_TRUE(mActions.Starts().empty()) << label;
        }
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(mActions.OpenedUrls().empty()) << label;
        } else {
            ASSERT_EQ(mActions.OpenedUrls().size(), 1u) << label;
            EXPECT_EQ(mActions.OpenedUrls()[0], c.opened) << label;
        }
    }
}

TEST_F(LinuxDesktopShellTest, InstalledApplicationsRunWithoutTheExecutableMark)
{
    // SavedEnvironment restores XDG_DATA_HOME after the test, so the change does not leak into
    // other tests.
    const Pellavo::Testing::SavedEnvironment saved{"XDG_DATA_HOME"};
    qputenv("XDG_DATA_HOME", mDir.filePath("data").toUtf8());
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("data/applications/sub")));
    // Write leaves this entry without the executable mark. It is still started because it lies
    // under $XDG_DATA_HOME/applications, here in a subfolder.
    const QString installed = Write("data/applications/sub/tool.desktop",
                                    "[Desktop Entry]\nType=Application\nExec=tool --new\n");
    mShell.Launch({installed, {}, {}, {}});
    ASSERT_EQ(mActions.Starts().size(), 1u);
    EXPECT_EQ(mActions.Starts()[0].program, "tool");
    EXPECT_EQ(mActions.Starts()[0].arguments, QStringList{"--new"});
}

} // namespace
} // namespace Pellavo::Platform
