#pragma once

// The single-instance lock: an flock()ed file named `Pellavo` + user name + the login's display,
// so that each login of a user (each X display) runs its own launcher. It lives in
// $XDG_RUNTIME_DIR when that folder is private to the user; otherwise in a private folder of the
// temp folder. The lock is released by the kernel when the process ends.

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

    /** A lock for userName in the login named by login (see LoginKey; empty: one lock for
        all of the user's logins); nothing happens before TryAcquire. */
    InstanceLock(QString userName, QString login);
    /** Closing the file releases the lock. */
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /** Opens (creating if needed) the lock file and tries to lock it without waiting. */
    Result TryAcquire();

    /** The lock file's full path; empty when no private folder is available. */
    QString FilePath() const;

    /** "Pellavo" + user name, then "-" + login when there is one, with anything that could
        leave the folder replaced. */
    static QString LockFileName(const QString& userName, const QString& login);

    /** The login this process runs in: its X display ("display-0" for ":0", ":0.1",
        "unix:0" and "localhost:0" alike; "display-host-0" for "host:0"), else
        "session-" + $XDG_SESSION_ID; empty when neither is set. */
    static QString LoginKey();
    /** LoginKey's form of a $DISPLAY value; empty for an empty one. */
    static QString DisplayKey(const QString& display);

    /** $XDG_RUNTIME_DIR when it is an absolute folder of ours that nobody else may write
        to; else the private fallback folder in the temp folder, created 0700 when missing
        and refused when it is a link, not ours, or open to others. Empty when neither is
        usable. */
    static QString LockFolder();

private:
    QString mUserName;
    QString mLogin;
    int mFd = -1;
};

} // namespace Pellavo::Platform
