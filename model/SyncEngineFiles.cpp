#include "model/SyncEngineFiles.h"

#include <QRegularExpression>

namespace Pellavo::Model {

SyncEngineFile SyncEngineFile::Of(const QString& name)
{
    // Syncthing: "<base>.sync-conflict-<yyyyMMdd>-<hhmmss>-<short device id><ext>".
    static const QRegularExpression syncthingConflict(
        QStringLiteral(R"(^(.+)\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7}(\.[^.]*)?$)"));
    // Nextcloud and ownCloud: "<base> (conflicted copy [<user> ]<yyyy-MM-dd> <hhmmss>)<ext>".
    static const QRegularExpression nextcloudConflict(
        QStringLiteral(R"(^(.+) \(conflicted copy (?:.* )?\d{4}-\d{2}-\d{2} \d{6}\)(\.[^.]*)?$)"));
    // Syncthing writes a download under ".syncthing.<name>.tmp" (or "~syncthing~<name>.tmp"
    // where dot files are awkward) and renames it into place when it is whole.
    static const QRegularExpression syncthingTemporary(
        QStringLiteral(R"(^(\.syncthing\.|~syncthing~).+\.tmp$)"));

    for (const QRegularExpression* conflict : {&syncthingConflict, &nextcloudConflict}) {
        const QRegularExpressionMatch match = conflict->match(name);
        if (match.hasMatch())
            return {Kind::ConflictCopy, match.captured(1) + match.captured(2)};
    }
    if (syncthingTemporary.match(name).hasMatch())
        return {Kind::Temporary, {}};
    if (name == QLatin1String(".stfolder") || name == QLatin1String(".stversions") ||
        name == QLatin1String(".stignore"))
        return {Kind::EngineOwn, {}};
    return {};
}

} // namespace Pellavo::Model
