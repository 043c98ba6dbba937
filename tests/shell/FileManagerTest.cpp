// Runs inside a private session bus (dbus-run-session). The fake file manager is a real peer
// on that bus: its own connection, served from its own thread, so the shell's blocking call
// travels over the bus like any other.

#include "platform/shell/FileManagerClient.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "tests/shell/FakeFileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace Pellavo::Platform {
namespace {

using Testing::FakeFileManager;

// Each test gets its own thread and its own fake. The fake is exported on a separately named
// connection only when Register is called, so a test that never registers sees no file manager on
// the bus.
class FileManagerTest : public testing::Test
{
protected:
    // Fails the whole suite at once when no session bus is reachable, since every test needs one.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "run this test inside dbus-run-session";
    }

    // The fake is created here and moved to mThread, so its slots run on that thread's event loop
    // while the test thread waits in the shell's call. The file name contains a space so the tests
    // can check percent-encoding.
    void SetUp() override
    {
        mThread.start();
        mFake = new FakeFileManager;
        mFake->moveToThread(&mThread);
        QFile file(mDir.filePath("a b.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        mFile = file.fileName();
    }

    // The service and connection are dropped first so no further call reaches the fake.
    // deleteLater is then queued on the fake's own thread before its loop is told to quit, and
    // wait() joins the thread before mThread is destroyed.
    void TearDown() override
    {
        Unregister();
        QDBusConnection::disconnectFromBus(kConnection);
        QMetaObject::invokeMethod(mFake, &QObject::deleteLater);
        mThread.quit();
        mThread.wait();
    }

    void Register()
    {
        // The connection has its own name, so the service is owned by a bus peer other than the
        // shell's sessionBus connection.
        QDBusConnection connection =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        ASSERT_TRUE(connection.isConnected());
        // ExportAllSlots publishes the three Show* slots at the path the client calls.
        ASSERT_TRUE(connection.registerObject(FileManagerClient::kPath, mFake,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(FileManagerClient::kService));
    }

    void Unregister()
    {
        // Constructing by name finds the connection Register made. If the test never registered,
        // the connection is not connected and there is nothing to undo.
        QDBusConnection connection(kConnection);
        if (connection.isConnected()) {
            connection.unregisterService(FileManagerClient::kService);
            connection.unregisterObject(FileManagerClient::kPath);
        }
    }

    // Register, Unregister and TearDown all look the connection up by this one name.
    static inline const QString kConnection = QStringLiteral("fake-file-manager");

    QTemporaryDir mDir;
    QString mFile;
    QThread mThread;
    FakeFileManager* mFake = nullptr;
    RecordingDesktopActions mActions;
    // mActions is declared before mShell, so it is built first and destroyed last, and the shell's
    // pointer to it stays valid.
    LinuxDesktopShell mShell{&mActions};
};

TEST_F(FileManagerTest, OpenFileLocationShowsTheItemSelected)
{
    Register();
    mShell.OpenFileLocation(mFile);
    const auto calls = mFake->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "ShowItems");
    // The URI is fully encoded, so the space in "a b.txt" travels as %20, as the next line checks.
    EXPECT_EQ(calls[0].uris, QStringList{QUrl::fromLocalFile(mFile).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(calls[0].uris[0].endsWith("/a%20b.txt"));
    EXPECT_EQ(calls[0].startupId, "");
    // An answered call must leave the fallback path unused.
    EXPECT_TRUE(mActions.OpenedUrls().empty()) << "no fallback when the file manager answered";
}

TEST_F(FileManagerTest, ShowPropertiesAsksForTheFileItself)
{
    Register();
    // True means the request went to the file manager.
    EXPECT_TRUE(mShell.ShowProperties(mFile));
    const auto calls = mFake->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "ShowItemProperties");
    EXPECT_EQ(calls[0].uris, QStringList{QUrl::fromLocalFile(mFile).toString(QUrl::FullyEncoded)});
}

TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened)
{
    // Register was not called, so no peer owns the service and the shell must fall back.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        FileManagerClient::kService));
    mShell.OpenFileLocation(mFile);
    ASSERT_EQ(mActions.OpenedUrls().size(), 1u);
    // The fallback opens the folder that contains the file, not the file itself.
    EXPECT_EQ(mActions.OpenedUrls()[0], QUrl::fromLocalFile(mDir.path()));
    EXPECT_FALSE(mShell.ShowProperties(mFile)) << "the caller shows its own properties";
    EXPECT_TRUE(mActions.Starts().empty());

    mActions.Clear();
    // An empty path has no containing folder, so the home folder is opened instead.
    mShell.OpenFileLocation(QString());
    ASSERT_EQ(mActions.OpenedUrls().size(), 1u) << "a shortcut without a local target";
    EXPECT_EQ(mActions.OpenedUrls()[0], QUrl::fromLocalFile(QDir::homePath()));
}

} // namespace
} // namespace Pellavo::Platform
