#pragma once

// The single-instance lock: an flock()ed file named `Pellavo` + user name. It lives in
// $XDG_RUNTIME_DIR, which is private to the user and exists per login; without one, in a
// private folder of the temp folder. The lock is released by the kernel when the process ends.

#include <QString>

namespace Pellavo::Platform {

class InstanceLock final
{
public:
    enum class Result
    {
        Acquired,    // this process holds the lock now
        HeldByOther, // another process of this user holds it
        Unavailable, // no lock file could be opened
    };

    /** A lock for userName; nothing happens before TryAcquire. */
    explicit InstanceLock(QString userName);
    /** Closing the file releases the lock. */
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /** Opens (creating if needed) the lock file and tries to lock it without waiting. */
    Result TryAcquire();

    /** The lock file's full path; empty when no private folder is available. */
    QString FilePath() const;

    /** "Pellavo" + user name, with anything that could leave the folder replaced. */
    static QString LockFileName(const QString& userName);

    /** $XDG_RUNTIME_DIR when it is an absolute folder; else the private fallback folder in
        the temp folder, created 0700 when missing and refused when it is a link, not ours,
        or open to others. Empty when neither is usable. */
    static QString LockFolder();

private:
    QString mUserName;
    int mFd = -1;
};

} // namespace Pellavo::Platform
