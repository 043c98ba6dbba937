#pragma once

// A home folder of the test program's own: whatever the code under test moves to the Trash
// lands in a temporary folder, never in the Trash of the user running the tests.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace Pellavo::Testing {

class PrivateHome final
{
public:
    /** Points HOME and XDG_DATA_HOME into a new temporary folder until destroyed. Both on the
        temporary folder's file system, so trashed files from temporary folders go to its Trash. */
    PrivateHome() : mSavedHome(qgetenv("HOME")), mSavedDataHome(qgetenv("XDG_DATA_HOME"))
    {
        QDir(mDir.path()).mkpath(QStringLiteral("home/.local/share"));
        qputenv("HOME", QDir(mDir.path()).filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    }

    ~PrivateHome()
    {
        Restore("HOME", mSavedHome);
        Restore("XDG_DATA_HOME", mSavedDataHome);
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString DataHome() const
    {
        return QDir(mDir.path()).filePath(QStringLiteral("home/.local/share"));
    }

    /** The home Trash: files/ holds what was trashed, info/ a .trashinfo for each. */
    static QString TrashFolder()
    {
        return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir mDir;
    QByteArray mSavedHome;
    QByteArray mSavedDataHome;
};

} // namespace Pellavo::Testing
