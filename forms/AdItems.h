#pragma once

// The promotional entries: read from the built-in resources of the user's culture, and the
// web address each one opens.

#include "forms/AdItem.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Pellavo::Settings {
class ICultureManager;
class IUserSettings;
} // namespace Pellavo::Settings

namespace Pellavo::Forms {

/** The entries of the last of the resources GetResourceNames(prefix) names that exists: a
    more specific resource replaces the whole list. The program uses the prefix "LinkAd". */
std::vector<AdItem> LoadAdItemList(Settings::ICultureManager& cultureManager,
                                   const QString& prefix = QStringLiteral("LinkAd"));

/** Entries from the lines of one resource, three lines each (caption, hint, link). Only a
    line's place counts: the key before its first "=" is dropped, a line without "=" gives an
    empty value. An incomplete last group is left out, with a log line naming the resource. */
std::vector<AdItem> ParseAdItems(const QStringList& lines, const QString& resourceName);

/** "http://" + host + the entry's link with every "{App}", in any case, replaced by
    "Pellavo", and "v=" + version added to its query. */
QString ComposeAdUrl(const AdItem& item, const QString& host, const QString& version);

/** The same with the promotional host of the settings and the program's own version. */
QString ComposeAdUrl(const AdItem& item, Settings::IUserSettings& userSettings);

} // namespace Pellavo::Forms
