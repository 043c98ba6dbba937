#pragma once

// The numbered lists that groups.txt and config.txt hold: a section with "Count" and the keys
// "0" to Count-1.

#include <QList>
#include <QString>
#include <QStringList>

namespace Corvex::Common {
class IniDocument;
}

namespace Pellavo::Model {

class StoredList final
{
public:
    /** The positions from 0 to count-1, in order, that may hold an entry of the section. A
        count far above the entries the section holds (a damaged "Count=2000000000") gives
        only the positions of the keys present, so that loading does not spin through
        billions of missing keys. The result is the same either way. */
    static QList<int> Positions(const Corvex::Common::IniDocument& document, const QString& section,
                                int count);

    /** The positions to load from the section's "Count". A count that is there but is no
        whole number of at least 0 ("Count=three") still leaves the user's order in the
        numbered keys: the positions 0, 1, 2, ... up to the first one missing, and
        countDamaged is set so that the caller writes the list back with a valid count. A
        missing count gives no position. */
    static QList<int> Positions(const Corvex::Common::IniDocument& document, const QString& section,
                                bool& countDamaged);

    /** Replaces the section with the list of values: "Count" first when counted, then the
        keys "0" to n-1, all in one write into the document. */
    static void Write(Corvex::Common::IniDocument& document, const QString& section,
                      const QStringList& values, bool counted);

    /** Names of the folder's entries that no list holds, in the order they came: oldest
        creation stamp first, names of the same age in the order given. */
    static QStringList OldestFirst(const QString& folder, const QStringList& names);
};

} // namespace Pellavo::Model
