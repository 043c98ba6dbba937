#pragma once

// A home folder of the test program's own: what the code under test, or a program the test
// starts, keeps in the home (the Documents folder and the data in it, settings, the Trash)
// lands in a temporary folder, never in the home of the user running the tests.

#include "tests/support/SavedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace Pellavo::Testing {

class PrivateHome final
{
public:
    /** Points HOME and the XDG config, data and cache homes into a new temporary folder until
        destroyed; programs started meanwhile inherit them. The config home holds no
        user-dirs.dirs, so Documents is HOME/Documents. The data home is made now, on the
        temporary folder's file system, so trashed files from temporary folders go to its
        Trash. */
    PrivateHome()
    {
        QDir(mDir.path()).mkpath(QStringLiteral("home/.local/share"));
        qputenv("HOME", QFile::encodeName(Path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FilePath(QStringLiteral(".config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(FilePath(QStringLiteral(".cache"))));
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    bool IsValid() const { return mDir.isValid(); }

    /** The home folder itself. */
    QString Path() const { return QDir(mDir.path()).filePath(QStringLiteral("home")); }

    QString FilePath(const QString& relative) const { return QDir(Path()).filePath(relative); }

    QString DataHome() const { return FilePath(QStringLiteral(".local/share")); }

    /** Where the program keeps its settings, data and log in this home. */
    QString AppFolder() const { return FilePath(QStringLiteral("Documents/Pellavo")); }

    /** The home Trash: files/ holds what was trashed, info/ a .trashinfo for each. */
    static QString TrashFolder()
    {
        return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    }

private:
    QTemporaryDir mDir;
    // Destroyed first: the variables point back at the user's folders before this one goes.
    SavedEnvironment mSaved{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
};

} // namespace Pellavo::Testing
