#include "model/SyncEngineFiles.h"

#include <QRegularExpression>

namespace Pellavo::Model {

SyncEngineFile SyncEngineFile::Of(const QString& name)
{
    // Every name below carries one of these marks: an ordinary name (nearly every name a load
    // meets) is told by a plain search, without the patterns.
    if (!name.contains(QLatin1String(".sync-conflict-")) &&
        !name.contains(QLatin1String("conflicted copy ")) &&
        !name.contains(QLatin1String("syncthing")) && !name.startsWith(QLatin1String(".st")) &&
        !name.startsWith(QLatin1String(".dropbox")))
        return {};
    // Syncthing: "<base>.sync-conflict-<yyyyMMdd>-<hhmmss>-<short device id><ext>".
    static const QRegularExpression syncthingConflict(
        QStringLiteral(R"(^(.+)\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7}(\.[^.]*)?$)"));
    // Nextcloud and ownCloud: "<base> (conflicted copy [<user> ]<yyyy-MM-dd> <hhmmss>)<ext>".
    static const QRegularExpression nextcloudConflict(
        QStringLiteral(R"(^(.+) \(conflicted copy (?:.* )?\d{4}-\d{2}-\d{2} \d{6}\)(\.[^.]*)?$)"));
    // Dropbox: "<base> (<name>'s conflicted copy <yyyy-MM-dd>[ (<n>)])<ext>", or without the
    // owner's name.
    static const QRegularExpression dropboxConflict(QStringLiteral(
        R"(^(.+) \((?:.+'s )?conflicted copy \d{4}-\d{2}-\d{2}(?: \(\d+\))?\)(\.[^.]*)?$)"));
    // Syncthing writes a download under ".syncthing.<name>.tmp" (or "~syncthing~<name>.tmp"
    // where dot files are awkward) and renames it into place when it is whole.
    static const QRegularExpression syncthingTemporary(
        QStringLiteral(R"(^(\.syncthing\.|~syncthing~).+\.tmp$)"));

    for (const QRegularExpression* conflict :
         {&syncthingConflict, &nextcloudConflict, &dropboxConflict}) {
        const QRegularExpressionMatch match = conflict->match(name);
        if (match.hasMatch())
            return {Kind::ConflictCopy, match.captured(1) + match.captured(2)};
    }
    if (syncthingTemporary.match(name).hasMatch())
        return {Kind::Temporary, {}};
    if (name == QLatin1String(".stfolder") || name == QLatin1String(".stversions") ||
        name == QLatin1String(".stignore") || name == QLatin1String(".dropbox") ||
        name == QLatin1String(".dropbox.cache"))
        return {Kind::EngineOwn, {}};
    return {};
}

} // namespace Pellavo::Model
