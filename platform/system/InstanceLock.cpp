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

InstanceLock::InstanceLock(QString userName, QString login)
    : mUserName(std::move(userName)), mLogin(std::move(login))
{}

InstanceLock::~InstanceLock()
{
    if (mFd >= 0)
        ::close(mFd);
}

QString InstanceLock::LockFileName(const QString& userName, const QString& login)
{
    QString name = QStringLiteral("Pellavo") + userName;
    if (!login.isEmpty())
        name += QLatin1Char('-') + login;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QChar(0));
    return name;
}

QString InstanceLock::DisplayKey(const QString& display)
{
    const QString trimmed = display.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return trimmed.isEmpty() ? QString() : QStringLiteral("display-") + trimmed;
    QString host = trimmed.left(colon);
    QString number = trimmed.mid(colon + 1);
    // The screen number names a screen of the same display, so of the same login.
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point >= 0)
        number.truncate(point);
    // The local socket and the local host's TCP port reach the same local server.
    if (host == QLatin1String("unix") || host == QLatin1String("localhost") ||
        host == QLatin1String("127.0.0.1"))
        host.clear();
    return QStringLiteral("display-") + (host.isEmpty() ? QString() : host + QLatin1Char('-')) +
           number;
}

QString InstanceLock::LoginKey()
{
    const QString display = DisplayKey(qEnvironmentVariable("DISPLAY"));
    if (!display.isEmpty())
        return display;
    const QString session = qEnvironmentVariable("XDG_SESSION_ID").trimmed();
    return session.isEmpty() ? QString() : QStringLiteral("session-") + session;
}

QString InstanceLock::LockFolder()
{
    // Only a folder nobody else can write to keeps another user from creating our lock file
    // first (which would refuse us the lock).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        IsPrivateFolder(QFile::encodeName(QDir::cleanPath(runtime))))
        return QDir::cleanPath(runtime);
    return FallbackFolder();
}

QString InstanceLock::FilePath() const
{
    const QString folder = LockFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + LockFileName(mUserName, mLogin);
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
