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

bool ListFileConflict::Resolve(const Corvex::Common::WriteRoot& root) const
{
    const QString listPath = folder + QLatin1Char('/') + listName;
    const QString copyPath = folder + QLatin1Char('/') + copyName;
    IniDocument list = IniDocument::Load(listPath);
    const ReadList winner = Read(list, section, flagSection);
    const ReadList other = Read(IniDocument::Load(copyPath), section, flagSection);
    const auto here = [&](const QString& name) {
        return QFileInfo::exists(folder + QLatin1Char('/') + name);
    };
    QStringList names = PlaceAfterPredecessors(winner.names, other.names, here);
    // Named by the winner alone and not here: the other side deleted it. Kept, the machines
    // would hand it back and forth; a file that still comes is taken in unlisted.
    names.removeIf([&](const QString& name) { return !other.names.contains(name) && !here(name); });
    QStringList flags;
    for (const QString& name : names) {
        const ReadList& from = winner.names.contains(name) ? winner : other;
        flags.append(from.flags.value(name, QStringLiteral("1")));
    }
    QStringList winnerFlags;
    for (const QString& name : winner.names)
        winnerFlags.append(winner.flags.value(name, QStringLiteral("1")));

    const bool changes = names != winner.names || (!flagSection.isEmpty() && flags != winnerFlags);
    if (changes) {
        StoredList::Write(list, section, names, true);
        if (!flagSection.isEmpty())
            StoredList::Write(list, flagSection, flags, false);
        if (!list.Save(listPath, root))
            return false;
        Logging::LogInf("ListFileConflict::Resolve", "Merged conflict copy ", copyName, " into ",
                        listName);
    } else {
        Logging::LogInf("ListFileConflict::Resolve", "Conflict copy ", copyName,
                        " names nothing new for ", listName);
    }
    if (Platform::MoveToTrashOrRemove(copyPath) == Platform::DiscardResult::Kept)
        Logging::LogErr("ListFileConflict::Resolve", "could not move ", copyPath, " to the Trash");
    return true;
}

} // namespace Pellavo::Model
