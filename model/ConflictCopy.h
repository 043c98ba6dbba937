#pragma once

// A sync engine's conflict copy of one of our list files (config.txt, groups.txt): the other
// machine's version, which lost. Its entries are taken back into the file and the copy goes
// to the Trash.

#include "toolkit/common/WriteRoot.h"

#include <QString>
#include <QStringList>

namespace Pellavo::Model {

struct ListFileConflict
{
    /** The folder holding both files. */
    QString folder;
    /** The list file that kept its name (the winner) and its conflict copy. */
    QString listName;
    QString copyName;
    /** The counted section of names, and the section of one flag per position (may be
        empty). */
    QString section;
    QString flagSection;
    /** What this machine last read or wrote of the list, when it read it: the two versions
        are then merged three-way (MergeLists), so that an entry one side removed stays
        removed; without it every entry of either is kept. */
    const QStringList* base = nullptr;

    /** Writes into the list file the merge of both (the winner's order; the winner's flag
        where it has the entry), then moves the copy to the Trash and logs it. False, with
        both files left as they were, when the list file could not be written. */
    bool Merge(const Corvex::Common::WriteRoot& root) const;
};

} // namespace Pellavo::Model
