#pragma once

// The reminder to look for a newer version: on the 29th, 59th, ... day from the first run it
// tells the user and opens the update page.

#include <QString>
#include <QUrl>

#include <functional>

namespace Pellavo::Settings {
class ICultureManager;
class IUserSettings;
} // namespace Pellavo::Settings

namespace Pellavo::Platform {
class IDesktopActions;
}

namespace Pellavo::Forms {

/** Whether the reminder is due today: the days between today and the first run, counted
    either way, are 29 modulo 30. The first run itself never is. */
bool IsUpdateCheckDue(int today, int firstRunDate);

/** "http://" + host + "/Pellavo/CheckUpdate.php?v=" + version. */
QUrl UpdateCheckUrl(const QString& host, const QString& version);

class UpdateReminder final
{
public:
    /** Shows the reminder text and returns when the user has dismissed it. */
    using ShowMessage = std::function<void(const QString& text)>;

    /** None is owned; actions opens the update page. */
    UpdateReminder(Settings::IUserSettings& userSettings, Settings::ICultureManager& cultureManager,
                   Platform::IDesktopActions& actions, ShowMessage showMessage);

    /** When due on day today: shows "App_DoYouWantToCheckUpdate", then opens the update page
        with the program's version. True when it did. */
    bool Run(int today);

private:
    Settings::IUserSettings& mUserSettings;
    Settings::ICultureManager& mCultureManager;
    Platform::IDesktopActions& mActions;
    ShowMessage mShowMessage;
};

} // namespace Pellavo::Forms
