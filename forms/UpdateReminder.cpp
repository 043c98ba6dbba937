#include "forms/UpdateReminder.h"

#include "forms/ProgramVersion.h"
#include "platform/shell/IDesktopActions.h"
#include "settings/ICultureManager.h"
#include "settings/IUserSettings.h"
#include "toolkit/logging/Log.h"

#include <cstdlib>

namespace Pellavo::Forms {

bool IsUpdateCheckDue(int today, int firstRunDate)
{
    // In 64 bits: a first-run day read from a hand-edited file can be anything.
    const long long days = std::llabs(static_cast<long long>(today) - firstRunDate);
    return days % 30 == 29;
}

QUrl UpdateCheckUrl(const QString& host, const QString& version)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(QStringLiteral("/Pellavo/CheckUpdate.php"));
    url.setQuery(QStringLiteral("v=") + version);
    return url;
}

UpdateReminder::UpdateReminder(Settings::IUserSettings& userSettings, Settings::ICultureManager& cultureManager,
                               Platform::IDesktopActions& actions, ShowMessage showMessage)
    : mUserSettings(userSettings), mCultureManager(cultureManager), mActions(actions),
      mShowMessage(std::move(showMessage))
{}

bool UpdateReminder::Run(int today)
{
    if (!IsUpdateCheckDue(today, mUserSettings.GetFirstRunDate()))
        return false;
    if (mShowMessage)
        mShowMessage(mCultureManager.GetText(QStringLiteral("App_DoYouWantToCheckUpdate")));
    const QUrl url = UpdateCheckUrl(mUserSettings.GetUpdateWebHost(), ProgramVersionText());
    Corvex::Common::Logging::LogInf("TEdgeForm::TryCheckUpdate", "Opening ", url.toString());
    // Whether a browser came up is not reported, as nothing could be done about it.
    mActions.OpenUrl(url);
    return true;
}

} // namespace Pellavo::Forms
