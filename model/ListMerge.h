#pragma once

// Merging two versions of a stored list (the shortcuts of config.txt, the groups of
// groups.txt) that another machine may have changed at the same time as this one.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

namespace Pellavo::Model {

/** The three-way merge of a list. base is what was last read or written, ours what memory
    holds now, theirs what the file holds now. An entry added on either side is kept, one
    removed on either side is gone. The order is ours, or theirs where only they changed it;
    an entry added on the other side goes right after the entry before it there (at the
    front when it leads, at the end when that entry is gone). An entry added on both sides
    appears once. */
QStringList MergeLists(const QStringList& base, const QStringList& ours, const QStringList& theirs);

/** lead in its order, with each entry of previous that lead lacks and that keep accepts
    placed right after the entry before it in previous (at the front when it led there). How
    entries a list holds without showing them keep their place when the shown ones move, and
    how a shortcut whose file is here keeps its place when a list drops it. */
QStringList PlaceAfterPredecessors(const QStringList& lead, const QStringList& previous,
                                   const std::function<bool(const QString&)>& keep);

/** The list without repeated entries, each at its first place. */
QStringList WithoutRepeats(const QStringList& list);

/** Every entry of either list, once: the winner's in its order, then the other's that the
    winner lacks, in their order. How a sync engine's conflict copy is taken back in. */
QStringList UniteLists(const QStringList& winner, const QStringList& other);

/** The object kept under name while a list is rebuilt in merged order, taken out of the map;
    null when there is none (an entry the other side added). */
template <typename T>
std::unique_ptr<T> TakeNamed(std::unordered_map<QString, std::unique_ptr<T>>& kept,
                             const QString& name)
{
    auto node = kept.extract(name);
    return node.empty() ? nullptr : std::move(node.mapped());
}

} // namespace Pellavo::Model
