/*
 * Reads promotional entries from text resources and builds their links. LoadAdItemList registers
 * the compiled-in resources and parses each resource the culture manager names for the prefix.
 * ParseAdItems turns each three lines into text, tooltip and URL. ComposeAdUrl rebuilds an entry's
 * link as an http URL on the given host, with the version added to its query.
 */
#include "forms/AdItems.h"

#include "forms/ProgramVersion.h"
#include "platform/system/TextResource.h"
#include "settings/ICultureManager.h"
#include "settings/IUserSettings.h"
#include "toolkit/logging/Log.h"

#include <QUrl>

#include <optional>

// Outside every namespace: the resource initialiser is declared where it is named.
static void EnsureAdResources()
{
    // The entries are compiled into this static library; naming their initialiser keeps the
    // linker from dropping them.
    static const bool registered = [] {
        Q_INIT_RESOURCE(linkad);
        return true;
    }();
    (void)registered;
}

namespace Pellavo::Forms {

namespace {

constexpr qsizetype kLinesPerEntry = 3;

QString ValueOf(const QString& line)
{
    // The value is what follows the first '=', so "Text=a=b" gives "a=b", and a line with no '='
    // gives an empty value.
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.mid(equals + 1);
}

} // namespace

std::vector<AdItem> ParseAdItems(const QStringList& lines, const QString& resourceName)
{
    std::vector<AdItem> items;
    // This rounds down to whole entries: 7 lines give whole = 6, so two entries are read and one
    // line is logged and left out.
    const qsizetype whole = lines.size() - lines.size() % kLinesPerEntry;
    for (qsizetype i = 0; i < whole; i += kLinesPerEntry)
        items.push_back({ValueOf(lines[i]), ValueOf(lines[i + 1]), ValueOf(lines[i + 2])});
    if (whole != lines.size())
        Corvex::Common::Logging::LogErr("TEdgeForm::LoadAdItems", "Resource ", resourceName,
                                        ": an incomplete entry in its last ",
                                        static_cast<int>(lines.size() - whole),
                                        " line(s) is left out");
    // The bounds are inclusive, so a count of 5 draws from 0 through 4.
    return items;
}

std::vector<AdItem> LoadAdItemList(Settings::ICultureManager& cultureManager, const QString& prefix)
{
    EnsureAdResources();
    std::vector<AdItem> items;
    for (const QString& name : cultureManager.GetResourceNames(prefix)) {
        const std::optional<QStringList> lines = Platform::LoadTextResource(name);
        // Each resource that loads replaces the list rather than adding to it, so the last one
        // that loads wins. One that fails to load is skipped.
        if (lines)
            items = ParseAdItems(*lines, name);
    }
    return items;
}

QString ComposeAdUrl(const AdItem& item, const QString& host, const QString& version)
{
    QString link = item.Url;
    link.replace(QStringLiteral("{App}"), QStringLiteral("Pellavo"), Qt::CaseInsensitive);
    // For example, "{App}/go?x=1" becomes "Pellavo/go?x=1". This gives path "/Pellavo/go" and
    // query "x=1&v=" followed by the version.
    const qsizetype question = link.indexOf(u'?');
    QString path = question < 0 ? link : link.left(question);
    QString query = question < 0 ? QString() : link.mid(question + 1);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    if (!query.isEmpty())
        query += u'&';
    query += QStringLiteral("v=") + version;

    // Built from its parts, so that nothing in the link can change the scheme or the host.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(path);
    url.setQuery(query);
    return url.toString();
}

QString ComposeAdUrl(const AdItem& item, Settings::IUserSettings& userSettings)
{
    // The host comes from the user settings and the version from the running program.
    return ComposeAdUrl(item, userSettings.GetAdWebHost(), ProgramVersionText());
}

} // namespace Pellavo::Forms
