// The private home keeps a test's files out of the user's folders whatever the user's own
// environment says, and gives the environment back as it found it.

#include "tests/support/PrivateHome.h"
#include "platform/system/AppFolders.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Pellavo::Testing::PrivateHome;
using Pellavo::Testing::SavedEnvironment;

// A user whose config home names a Documents folder of its own: the program's folders still
// lie in the private home, not in the user's Documents.
TEST(PrivateHomeTest, TheProgramsFoldersLieInsideItWhateverTheUserConfigured)
{
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    ASSERT_TRUE(QDir().mkpath(user.filePath("config")));
    Pellavo::Testing::WriteAll(user.filePath("config/user-dirs.dirs"),
                               "XDG_DOCUMENTS_DIR=\"" + user.filePath("Documents").toUtf8() +
                                   "\"\n");
    const SavedEnvironment saved{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    qputenv("HOME", user.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", user.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", user.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", user.filePath("cache").toUtf8());

    const PrivateHome home;
    ASSERT_TRUE(home.IsValid());
    EXPECT_EQ(Pellavo::Platform::ApplicationFolder().toStdString(), home.AppFolder().toStdString());
    for (const auto location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(path.startsWith(home.Path() + '/')) << path.toStdString();
    }
    EXPECT_EQ(PrivateHome::TrashFolder().toStdString(), (home.DataHome() + "/Trash").toStdString());
}

TEST(PrivateHomeTest, GivesEachVariableBackSetEmptyOrUnset)
{
    const struct
    {
        const char* name;
        std::optional<QByteArray> before;
    } cases[] = {
        {"HOME", QByteArray("/nonexistent/home")},
        {"XDG_CONFIG_HOME", QByteArray()},
        {"XDG_DATA_HOME", std::nullopt},
        {"XDG_CACHE_HOME", std::nullopt},
    };
    const SavedEnvironment saved{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    for (const auto& c : cases) {
        if (c.before)
            qputenv(c.name, *c.before);
        else
            qunsetenv(c.name);
    }
    {
        const PrivateHome home;
        EXPECT_EQ(qgetenv("HOME"), QFile::encodeName(home.Path()));
    }
    for (const auto& c : cases) {
        EXPECT_EQ(qEnvironmentVariableIsSet(c.name), c.before.has_value()) << c.name;
        EXPECT_EQ(qgetenv(c.name), c.before.value_or(QByteArray())) << c.name;
    }
}

} // namespace
