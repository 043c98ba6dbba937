#pragma once

// The folder the program may write in. Stored data names the files that are written, and a
// symbolic link among them would carry a write anywhere; so every write asks its root first.

#include <QString>

namespace Corvex::Common {

class WriteRoot final
{
public:
    enum class Verdict
    {
        Admitted,
        NotRegular, // a link, folder, pipe, device or socket stands at the file's name
        Outside,    // the file's folder, links resolved, lies outside the root
    };

    /** Unconfined: a file is only checked to be missing or a regular file that is no link
        (for callers that keep no data folder, such as the command-line tools). */
    WriteRoot() = default;
    /** Confined to folder and below it. The folder need not exist yet; it is resolved (every
        link followed) at each check, so a Documents folder that is a link still works. */
    explicit WriteRoot(const QString& folder);

    bool IsConfined() const { return !mFolder.isEmpty(); }
    /** The folder as given, made absolute; empty when unconfined. */
    const QString& Folder() const { return mFolder; }

    /** Whether a file may be written (created, replaced or appended to) at path: nothing or a
        regular file that is no link stands there, and the canonical path of its folder is
        the root or below it. */
    Verdict Check(const QString& path) const;
    bool Admits(const QString& path) const { return Check(path) == Verdict::Admitted; }

    /** Whether a folder may be created at path, or files written into it: its canonical path
        is the root or below it, and whatever stands there already is a folder. */
    Verdict CheckFolder(const QString& path) const;
    bool AdmitsFolder(const QString& path) const { return CheckFolder(path) == Verdict::Admitted; }

    /** A short reason for the log. */
    static const char* Describe(Verdict verdict);

    /** The path with every link of its existing part resolved and the missing rest appended
        as it stands; empty when a link leads nowhere or ".." follows a missing folder. */
    static QString Resolve(const QString& path);

private:
    bool Contains(const QString& resolved) const;

    QString mFolder;
};

} // namespace Corvex::Common
