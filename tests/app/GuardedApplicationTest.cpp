#include "app/GuardedApplication.h"

#include "settings/UserSettings.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Pellavo::Testing::LogCapture;

// A save that the settings file refuses throws from inside a timer handler; the event loop
// must go on, with the failure logged and shown once.
TEST(GuardedApplicationTest, AFailingSaveInAHandlerIsLoggedAndReported)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A folder where Settings.ini should be: reading gives defaults, every write is refused.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Settings.ini")));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "app_tests";
    char* argv[] = {name, nullptr};
    std::optional<QString> shown;
    Pellavo::App::GuardedApplication app(argc, argv,
                                         [&](const QString& message) { shown = message; });

    LogCapture log;
    Pellavo::Settings::UserSettings settings;
    settings.SetFolder(home.path());
    settings.Load();

    bool ranAfter = false;
    QTimer::singleShot(0, &app, [&] { settings.Save(); });
    QTimer::singleShot(0, &app, [&] {
        ranAfter = true;
        app.quit();
    });
    EXPECT_EQ(app.exec(), 0);
    const std::string written = log.Text();

    const QString expected = QStringLiteral("Unable to write to ") + settings.FilePath();
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(written.find(", ERR, WinMain() # " + expected.toStdString() + "\n"),
              std::string::npos)
        << written;
}

} // namespace
