#pragma once

#include "settings/ICultureManager.h"

#include <map>

namespace Pellavo::Settings {

class CultureManager final : public ICultureManager
{
public:
    QStringList GetResourceNames(const QString& prefix) override;
    QString GetLanguageName() override { return mLanguageName; }
    QString GetCountryName() override { return mCountryName; }
    QString GetCultureName() override;
    /** A missing key is stored with an empty text, as lookups of the table always did. */
    QString GetText(const QString& key) override;
    QString GetText(const wchar_t* key) override;

    /** Reads the user's language and country from the locale of the environment. */
    void Initialize();
    /** Sets the language and country directly (for a culture other than the user's). */
    void SetCulture(const QString& language, const QString& country);
    /** Stores text under key, replacing an earlier one. */
    void SetText(const QString& key, const QString& text);

private:
    QString mLanguageName;
    QString mCountryName;
    std::map<QString, QString> mTexts;
};

/** Fills the table from the built-in resources named by GetResourceNames(prefix), each
    "key=text" line in order; a resource that does not exist is skipped. The program uses
    the prefix "CultureText". */
void LoadCultureTexts(CultureManager& manager, const QString& prefix);

} // namespace Pellavo::Settings
