#pragma once

// A sync engine's conflict copy of one of our list files (config.txt, groups.txt): the other
// version of the list, which lost. Its entries are taken back into the file and the copy goes
// to the Trash.
//
// Both machines see the copy and both take it in. The result depends on the two files (and
// which entries' files are here) alone, never on what either machine read before, so both
// write the same list; and a copy that adds nothing leaves the list unwritten. A machine that
// writes a list while the engine is busy with it makes the engine set the file aside for a
// while, and two different results would be a new conflict.

#include "toolkit/common/WriteRoot.h"

#include <QString>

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

    /** The winner's entries in its order, each entry only the copy names placed after the one
        before it there, with the winner's flag where it has the entry; an entry one side
        alone names whose file is not here is left out (the other side deleted it). Written
        when that differs from the winner; then the copy goes to the Trash, and it is logged.
        False, with both files left as they were, when the list file could not be written. */
    bool Resolve(const Corvex::Common::WriteRoot& root) const;
};

} // namespace Pellavo::Model
