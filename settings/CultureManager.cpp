#include "settings/CultureManager.h"

#include "platform/system/TextResource.h"
#include "platform/system/UserLocale.h"

// The culture texts are compiled into this static library; registering them by hand keeps
// the linker from dropping them, since nothing else refers to their object file.
static void RegisterCultureResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(culture);
        return true;
    }();
    (void)registered;
}

namespace Pellavo::Settings {

QStringList CultureManager::GetResourceNames(const QString& prefix)
{
    return {prefix, prefix + QLatin1Char('_') + GetLanguageName(),
            prefix + QLatin1Char('_') + GetCultureName()};
}

QString CultureManager::GetCultureName()
{
    return mLanguageName + QLatin1Char('_') + mCountryName;
}

QString CultureManager::GetText(const QString& key)
{
    return mTexts[key];
}

QString CultureManager::GetText(const wchar_t* key)
{
    return GetText(key ? QString::fromWCharArray(key) : QString());
}

void CultureManager::Initialize()
{
    const Pellavo::Platform::UserLocale locale = Pellavo::Platform::ReadUserLocale();
    SetCulture(locale.language, locale.country);
}

void CultureManager::SetCulture(const QString& language, const QString& country)
{
    mLanguageName = language;
    mCountryName = country;
}

void CultureManager::SetText(const QString& key, const QString& text)
{
    mTexts[key] = text;
}

void LoadCultureTexts(CultureManager& manager, const QString& prefix)
{
    RegisterCultureResources();
    for (const QString& name : manager.GetResourceNames(prefix)) {
        const std::optional<QStringList> lines = Pellavo::Platform::LoadTextResource(name);
        if (!lines)
            continue;
        for (const QString& line : *lines) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals <= 0) {
                // No key: only the empty key is touched, which nobody asks for.
                manager.SetText(QString(), QString());
                continue;
            }
            manager.SetText(line.left(equals), line.mid(equals + 1));
        }
    }
}

} // namespace Pellavo::Settings
