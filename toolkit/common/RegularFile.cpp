#include "toolkit/common/RegularFile.h"

#include "toolkit/common/WriteRoot.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvex::Common {

namespace {

using Status = RegularFile::Status;

int OpenNonBlocking(const QByteArray& path, int flags, Status& status, off_t* size = nullptr)
{
    // A status call first keeps devices from being opened at all; the check after the open
    // settles what was really opened, should the name have changed in between.
    struct stat before
    {
    };
    if (::stat(path.constData(), &before) != 0) {
        status = errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Failed;
        return -1;
    }
    if (!S_ISREG(before.st_mode)) {
        status = Status::NotRegular;
        return -1;
    }
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        status = errno == ENOENT ? Status::Missing : Status::Failed;
        return -1;
    }
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        status = Status::NotRegular;
        return -1;
    }
    // O_NONBLOCK has no effect on the reads and writes of a regular file.
    status = Status::Opened;
    if (size != nullptr)
        *size = opened.st_size;
    return fd;
}

/** Opened when the root admits writing path; otherwise why not. */
Status Admission(const WriteRoot& root, const QString& path)
{
    switch (root.Check(path)) {
    case WriteRoot::Verdict::Admitted:
        return Status::Opened;
    case WriteRoot::Verdict::NotRegular:
        return Status::NotRegular;
    case WriteRoot::Verdict::Outside:
        break;
    }
    return Status::Refused;
}

/** Writes every byte, syncs and closes the descriptor (closed in any case); false when any of
    it failed. Unbuffered, so that a full disk shows at the write that meets it, and checked
    to the end: a buffered file reports that only when it is flushed. */
bool WriteSyncClose(int fd, const QByteArray& bytes, struct stat* status = nullptr)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    bool complete = written == bytes.size() && ::fsync(fd) == 0;
    if (complete && status != nullptr)
        complete = ::fstat(fd, status) == 0;
    // A network file system may report a failed write only here.
    const bool closed = ::close(fd) == 0;
    return complete && closed;
}

/** Creates a new file named native + "." + six letters or digits, the pattern that
    IniDocument::RemoveStaleSaves clears after a crash; -1 when none could be made. */
int CreateSibling(const QByteArray& native, mode_t mode, QByteArray& sibling)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = native + '.';
        for (int i = 0; i < 6; ++i)
            sibling += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd =
            ::open(sibling.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

Status RegularFile::Read(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    Status status = Status::Failed;
    off_t size = 0;
    const int fd = OpenNonBlocking(QFile::encodeName(path), O_RDONLY, status, &size);
    if (fd < 0)
        return status;
    // Read straight into the answer, sized by what the file system reports and one byte
    // more, so that a file which grew since is read on (up to the limit) and the usual one
    // takes a single read and the one that finds its end. Many small files are read at a
    // start (lists, shortcuts, desktop entries): a buffered file would add a status call, a
    // seek and a copy to each.
    const qint64 limit = std::max<qint64>(0, maxBytes);
    bytes.resize(std::min<qint64>(limit, std::max<qint64>(0, size) + 1));
    qint64 got = 0;
    while (got < limit) {
        if (got == bytes.size())
            bytes.resize(std::min<qint64>(limit, std::max<qint64>(4096, 2 * got)));
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return Status::Failed;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    return Status::Opened;
}

int RegularFile::OpenForAppending(const QString& path, const WriteRoot& root, Status& status)
{
    status = Admission(root, path);
    if (status != Status::Opened)
        return -1;
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW: a link put in place after the check is not followed either.
    int fd =
        ::open(native.constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        status = Status::Opened;
        return fd;
    }
    if (errno != EEXIST) {
        status = Status::Failed;
        return -1;
    }
    fd = ::open(native.constData(),
                O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = errno == ELOOP || errno == ENXIO ? Status::NotRegular : Status::Failed;
        return -1;
    }
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        status = Status::NotRegular;
        return -1;
    }
    status = Status::Opened;
    return fd;
}

Status RegularFile::WriteNew(const QString& path, const QByteArray& bytes, const WriteRoot& root)
{
    if (const Status admission = Admission(root, path); admission != Status::Opened)
        return admission;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::Failed;
    if (!WriteSyncClose(fd, bytes)) {
        ::unlink(native.constData());
        return Status::NotWritten;
    }
    return Status::Opened;
}

Status RegularFile::Replace(const QString& path, const QByteArray& bytes, const WriteRoot& root)
{
    ReplaceGuard unguarded;
    return Replace(path, bytes, root, unguarded);
}

Status RegularFile::Replace(const QString& path, const QByteArray& bytes, const WriteRoot& root,
                            ReplaceGuard& guard)
{
    if (const Status admission = Admission(root, path); admission != Status::Opened)
        return admission;
    const QByteArray native = QFile::encodeName(path);
    struct stat existing
    {
    };
    const bool exists = ::lstat(native.constData(), &existing) == 0;
    if (exists && ::access(native.constData(), W_OK) != 0)
        return Status::Failed;
    // Private while it is written when it takes an existing file's place, then that file's
    // permissions; a new file gets the usual ones.
    QByteArray sibling;
    const int fd = CreateSibling(native, exists ? 0600 : 0666, sibling);
    if (fd < 0)
        return Status::Failed;
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    if (!WriteSyncClose(fd, bytes, &guard.written)) {
        ::unlink(sibling.constData());
        return Status::NotWritten;
    }
    // The check comes after the slow sync, so that what it looks at is as fresh as can be.
    if (guard.mayRename && !guard.mayRename()) {
        ::unlink(sibling.constData());
        return Status::Overtaken;
    }
    if (::rename(sibling.constData(), native.constData()) != 0) {
        ::unlink(sibling.constData());
        return Status::Failed;
    }
    return Status::Opened;
}

const char* RegularFile::Describe(Status status)
{
    switch (status) {
    case Status::Opened:
        return "opened";
    case Status::Missing:
        return "missing";
    case Status::NotRegular:
        return "not a regular file (a link, folder, pipe or device stands there)";
    case Status::Refused:
        return "outside the application folder once links are resolved";
    case Status::Failed:
        return "could not be opened";
    case Status::NotWritten:
        return "could not be written whole (a full disk or an input/output error)";
    case Status::Overtaken:
        return "changed by another writer while it was written";
    }
    return "could not be opened";
}

} // namespace Corvex::Common
