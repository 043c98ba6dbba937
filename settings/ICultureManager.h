#pragma once

// Every user-visible text, looked up by key in the texts of the user's culture.

#include <QString>
#include <QStringList>

namespace Pellavo::Settings {

class ICultureManager
{
public:
    virtual ~ICultureManager() = default;

    /** The resources to load for prefix, in loading order: prefix, prefix_language,
        prefix_language_country. */
    virtual QStringList GetResourceNames(const QString& prefix) = 0;
    /** ISO 639 language, lower case ("zh"). */
    virtual QString GetLanguageName() = 0;
    /** ISO 3166 country, upper case ("CN"). */
    virtual QString GetCountryName() = 0;
    /** Language + "_" + country ("zh_CN"). */
    virtual QString GetCultureName() = 0;
    /** The text stored for key (case-sensitive); empty for a key nobody stored. */
    virtual QString GetText(const QString& key) = 0;
    virtual QString GetText(const wchar_t* key) = 0;
};

} // namespace Pellavo::Settings
