#include "platform/system/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellavo::Platform {

namespace {

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString FallbackFolder()
{
    const QString folder =
        QDir::tempPath() + QStringLiteral("/pellavo-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(folder);
    // mkdir never follows a link at the final component; an existing entry is checked with
    // lstat, so a link or somebody else's folder planted there is refused, not used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(path) ? folder : QString();
}

} // namespace

InstanceLock::InstanceLock(QString userName) : mUserName(std::move(userName)) {}

InstanceLock::~InstanceLock()
{
    if (mFd >= 0)
        ::close(mFd);
}

QString InstanceLock::LockFileName(const QString& userName)
{
    QString name = QStringLiteral("Pellavo") + userName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QChar(0));
    return name;
}

QString InstanceLock::LockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return FallbackFolder();
}

QString InstanceLock::FilePath() const
{
    const QString folder = LockFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + LockFileName(mUserName);
}

InstanceLock::Result InstanceLock::TryAcquire()
{
    if (mFd >= 0)
        return Result::Acquired;
    const QString path = FilePath();
    if (path.isEmpty())
        return Result::Unavailable;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldByOther : Result::Unavailable;
    }
    mFd = fd;
    return Result::Acquired;
}

} // namespace Pellavo::Platform
