#include "model/ListMerge.h"

#include <QSet>

namespace Pellavo::Model {

QStringList MergeLists(const QStringList& base, const QStringList& ours,
                       const QStringList& theirs)
{
    const QSet<QString> inBase(base.begin(), base.end());
    const QSet<QString> inTheirs(theirs.begin(), theirs.end());
    QStringList merged;
    QSet<QString> inMerged;
    for (const QString& entry : ours) {
        // Listed before and gone from theirs: they removed it.
        if (inBase.contains(entry) && !inTheirs.contains(entry))
            continue;
        if (!inMerged.contains(entry)) {
            merged.append(entry);
            inMerged.insert(entry);
        }
    }
    // The last entry of theirs that the result holds, looked up only when an addition
    // follows it: most merges add little to a long list.
    const QString* anchor = nullptr;
    bool anchorLost = false;
    for (const QString& entry : theirs) {
        if (inMerged.contains(entry)) {
            anchor = &entry;
            anchorLost = false;
            continue;
        }
        // Listed before and gone from ours: we removed it; what follows it has no place.
        if (inBase.contains(entry)) {
            anchorLost = true;
            continue;
        }
        const qsizetype at = anchorLost           ? merged.size()
                             : anchor == nullptr ? 0
                                                 : merged.indexOf(*anchor) + 1;
        merged.insert(at, entry);
        inMerged.insert(entry);
        anchor = &entry;
        anchorLost = false;
    }
    return merged;
}

QStringList UniteLists(const QStringList& winner, const QStringList& other)
{
    QStringList united;
    QSet<QString> seen;
    for (const QStringList* list : {&winner, &other}) {
        for (const QString& entry : *list) {
            if (!seen.contains(entry)) {
                united.append(entry);
                seen.insert(entry);
            }
        }
    }
    return united;
}

} // namespace Pellavo::Model
