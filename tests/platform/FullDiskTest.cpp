// Saves on a full disk: a small tmpfs mounted for each case and filled to the last byte. Every
// kind of save reports the failure and leaves the file it would replace as it was, byte for
// byte, with nothing beside it.

#include "platform/autostart/AutoStartEntry.h"
#include "platform/lnk/ShellLink.h"
#include "tests/support/PeerCheck.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using Pellavo::Testing::ReadAll;
using Pellavo::Testing::Snapshot;
using Pellavo::Testing::WriteAll;

/** A tmpfs of a few pages on a temporary folder, unmounted when destroyed. */
class SmallDisk final
{
public:
    SmallDisk()
    {
        const QByteArray target = QFile::encodeName(mDir.path());
        if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0)
            mMounted = true;
        else
            mError = std::strerror(errno);
    }

    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
    }

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsMounted() const { return mMounted; }
    const std::string& Error() const { return mError; }
    QString Root() const { return mDir.path(); }
    QString Path(const QString& name) const { return mDir.filePath(name); }

    /** Writes a filler file until the disk takes no more; true once a write met ENOSPC. */
    bool Fill() const
    {
        const int fd = ::open(QFile::encodeName(Path(".filler")).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(512, 'f');
        bool full = false;
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                full = errno == ENOSPC;
                break;
            }
        }
        ::close(fd);
        return full;
    }

private:
    QTemporaryDir mDir;
    bool mMounted = false;
    std::string mError;
};

/** The paths below folder, for a readable comparison of what a save left. */
std::string Entries(const QString& folder)
{
    return Snapshot(folder).keys().join(QStringLiteral(", ")).toStdString();
}

struct SaveCase
{
    const char* name;
    QString file; // relative to the disk
    QByteArray old;
    /** Saves over the file at path; answers whether the save reported success. */
    std::function<bool(const SmallDisk& disk, const QString& path)> save;
};

TEST(FullDiskTest, EverySaveFailsAndLeavesTheOldFileAsItWas)
{
    const SaveCase cases[] = {
        {"INI document", "groups.txt", "[Group]\nCount=2\n0=g0\n1=g1\n",
         [](const SmallDisk&, const QString& path) {
             Corvex::Common::IniDocument list = Corvex::Common::IniDocument::Load(path);
             list.WriteString("Group", "2", "20110225143005123");
             return list.Save(path);
         }},
        {"shortcut file", "Tool.lnk",
         [] {
             Pellavo::Platform::ShellLink link;
             link.localPath = "/usr/bin/old-tool";
             return Pellavo::Platform::BuildShellLink(link);
         }(),
         [](const SmallDisk&, const QString& path) {
             Pellavo::Platform::ShellLink link;
             link.localPath = "/usr/share/doc/a rather longer target name/manual.pdf";
             return Pellavo::Platform::WriteShellLinkFile(path, link);
         }},
        {"autostart entry", "autostart/pellavo.desktop",
         "[Desktop Entry]\nType=Application\nName=pellavo\nExec=\"/opt/old/pellavo\"\n",
         [](const SmallDisk& disk, const QString&) {
             const Pellavo::Platform::AutoStartEntry entry(disk.Path("autostart"),
                                                           "/usr/local/bin/pellavo");
             const auto outcome = entry.Update(true);
             return outcome.error.isEmpty() &&
                    outcome.change == Pellavo::Platform::AutoStartEntry::Change::Written;
         }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SmallDisk disk;
        if (!disk.IsMounted())
            PELLAVO_PEER_MISSING("cannot mount a small tmpfs to fill (needs root): " +
                                 disk.Error());
        const QString path = disk.Path(c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteAll(path, c.old);
        ASSERT_TRUE(disk.Fill());
        const std::string before = Entries(disk.Root());

        EXPECT_FALSE(c.save(disk, path)) << "the failure is reported";
        EXPECT_EQ(ReadAll(path).toStdString(), c.old.toStdString());
        EXPECT_EQ(Entries(disk.Root()), before) << "nothing left beside the file";
    }
}

} // namespace
