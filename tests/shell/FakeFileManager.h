/*
 * The D-Bus slots run on whichever thread the object lives in, while tests read from their own
 * thread. So every append and every drain of mCalls goes through mMutex. TakeCalls hands back
 * everything recorded so far and leaves the list empty, so each call to it sees only the calls
 * made since the previous one.
 */
#pragma once

// A file manager on the session bus, living in the test process: it answers
// org.freedesktop.FileManager1 calls and records their arguments.

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <vector>

namespace Pellavo::Platform::Testing {

class FakeFileManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    struct Call
    {
        QString method;
        QStringList uris;
        QString startupId;
    };

    // std::exchange swaps in an empty vector under the lock, so no call can be recorded between
    // the read and the reset.
    std::vector<Call> TakeCalls()
    {
        QMutexLocker lock(&mMutex);
        return std::exchange(mCalls, {});
    }

public slots:
    void ShowFolders(const QStringList& uris, const QString& startupId)
    {
        Record(QStringLiteral("ShowFolders"), uris, startupId);
    }
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Record(QStringLiteral("ShowItems"), uris, startupId);
    }
    void ShowItemProperties(const QStringList& uris, const QString& startupId)
    {
        Record(QStringLiteral("ShowItemProperties"), uris, startupId);
    }

private:
    // Shared by all three slots, so the calls keep their arrival order under one lock.
    void Record(const QString& method, const QStringList& uris, const QString& startupId)
    {
        QMutexLocker lock(&mMutex);
        mCalls.push_back(Call{method, uris, startupId});
    }

    QMutex mMutex;
    std::vector<Call> mCalls;
};

} // namespace Pellavo::Platform::Testing
