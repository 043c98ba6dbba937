#include "model/ListMerge.h"

#include <QSet>

namespace Pellavo::Model {

namespace {

/** Whether the entries that list and base share stand in another order in list. */
bool Reordered(const QStringList& list, const QStringList& base)
{
    const QSet<QString> inList(list.begin(), list.end());
    const QSet<QString> inBase(base.begin(), base.end());
    QStringList shared;
    for (const QString& entry : list) {
        if (inBase.contains(entry))
            shared.append(entry);
    }
    qsizetype next = 0;
    for (const QString& entry : base) {
        if (!inList.contains(entry))
            continue;
        if (next >= shared.size() || shared[next] != entry)
            return true;
        ++next;
    }
    return false;
}

/** The merge with the order of lead: its entries, less those the other side removed, and
    the other side's additions placed after their predecessors. */
QStringList MergeInOrderOf(const QStringList& base, const QStringList& lead,
                           const QStringList& other)
{
    const QSet<QString> inBase(base.begin(), base.end());
    const QSet<QString> inOther(other.begin(), other.end());
    QStringList merged;
    QSet<QString> inMerged;
    for (const QString& entry : lead) {
        // Listed before and gone from the other side: removed there.
        if (inBase.contains(entry) && !inOther.contains(entry))
            continue;
        if (!inMerged.contains(entry)) {
            merged.append(entry);
            inMerged.insert(entry);
        }
    }
    // The last entry of the other side that the result holds, looked up only when an addition
    // follows it: most merges add little to a long list.
    const QString* anchor = nullptr;
    bool anchorLost = false;
    for (const QString& entry : other) {
        if (inMerged.contains(entry)) {
            anchor = &entry;
            anchorLost = false;
            continue;
        }
        // Listed before and gone from the lead: removed there; what follows it has no place.
        if (inBase.contains(entry)) {
            anchorLost = true;
            continue;
        }
        const qsizetype at = anchorLost          ? merged.size()
                             : anchor == nullptr ? 0
                                                 : merged.indexOf(*anchor) + 1;
        merged.insert(at, entry);
        inMerged.insert(entry);
        anchor = &entry;
        anchorLost = false;
    }
    return merged;
}

} // namespace

QStringList MergeLists(const QStringList& base, const QStringList& ours, const QStringList& theirs)
{
    // Our order wins, unless only they changed it.
    if (!Reordered(ours, base) && Reordered(theirs, base))
        return MergeInOrderOf(base, theirs, ours);
    return MergeInOrderOf(base, ours, theirs);
}

QStringList PlaceAfterPredecessors(const QStringList& lead, const QStringList& previous,
                                   const std::function<bool(const QString&)>& keep)
{
    QStringList placed = WithoutRepeats(lead);
    QSet<QString> inPlaced(placed.begin(), placed.end());
    qsizetype at = 0;
    for (const QString& entry : previous) {
        if (inPlaced.contains(entry)) {
            at = placed.indexOf(entry) + 1;
            continue;
        }
        if (!keep(entry))
            continue;
        placed.insert(at++, entry);
        inPlaced.insert(entry);
    }
    return placed;
}

QStringList WithoutRepeats(const QStringList& list)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString& entry : list) {
        if (!seen.contains(entry)) {
            unique.append(entry);
            seen.insert(entry);
        }
    }
    return unique;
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
