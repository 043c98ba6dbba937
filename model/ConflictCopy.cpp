#include "model/ConflictCopy.h"

#include "model/ListMerge.h"
#include "model/StoredList.h"
#include "platform/system/Trash.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QFileInfo>
#include <QHash>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;
namespace Logging = Corvex::Common::Logging;

namespace {

struct ReadList
{
    QStringList names;
    QHash<QString, QString> flags;
};

ReadList Read(const IniDocument& document, const QString& section, const QString& flagSection)
{
    ReadList list;
    bool countDamaged = false;
    for (const int i : StoredList::Positions(document, section, countDamaged)) {
        const QString key = QString::number(i);
        const QString name = document.ReadString(section, key, QString());
        if (name.isEmpty())
            continue;
        list.names.append(name);
        if (!flagSection.isEmpty() && document.ValueExists(flagSection, key))
            list.flags.insert(name, document.ReadString(flagSection, key, QString()));
    }
    return list;
}

} // namespace

bool ListFileConflict::Merge(const Corvex::Common::WriteRoot& root) const
{
    const QString listPath = folder + QLatin1Char('/') + listName;
    const QString copyPath = folder + QLatin1Char('/') + copyName;
    IniDocument list = IniDocument::Load(listPath);
    const ReadList winner = Read(list, section, flagSection);
    const ReadList other = Read(IniDocument::Load(copyPath), section, flagSection);
    QStringList names = base != nullptr ? MergeLists(*base, winner.names, other.names)
                                        : UniteLists(winner.names, other.names);
    // An entry one side alone names, whose file is not here, was dropped by the other: kept,
    // the machines would hand it back and forth. A file that still comes is taken in unlisted.
    names.removeIf([&](const QString& name) {
        return !(winner.names.contains(name) && other.names.contains(name)) &&
               !QFileInfo::exists(folder + QLatin1Char('/') + name);
    });
    StoredList::Write(list, section, names, true);
    if (!flagSection.isEmpty()) {
        QStringList flags;
        for (const QString& name : names)
            flags.append(winner.flags.value(name, other.flags.value(name, QStringLiteral("1"))));
        StoredList::Write(list, flagSection, flags, false);
    }
    if (!list.Save(listPath, root))
        return false;
    Logging::LogInf("ListFileConflict::Merge", "Merged conflict copy ", copyName, " into ",
                    listName);
    if (Platform::MoveToTrashOrRemove(copyPath) == Platform::DiscardResult::Kept)
        Logging::LogErr("ListFileConflict::Merge", "could not move ", copyPath, " to the Trash");
    return true;
}

} // namespace Pellavo::Model
