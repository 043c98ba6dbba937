#pragma once

// A list file that names the members of a folder in order (groups.txt: the groups, config.txt:
// a group's shortcuts), kept in step with another writer that replaces it (a sync engine).
//
// The owner holds the members (one object per name) and tells which names are members now;
// the list holds the order, the names it lists whose member has not come (yet), the stamp of
// what was last read or written and the list read then, the base of a three-way merge. A save
// that finds another writer's list in place takes it in first and writes the merge.

#include "platform/shell/FileStamp.h"
#include "toolkit/common/WriteRoot.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace Pellavo::Model {

class SyncedList final
{
public:
    /** How long a listed name whose member is missing stays in the list. */
    static constexpr qint64 kPendingMilliseconds = 7LL * 24 * 60 * 60 * 1000;

    /** Names in order, with one flag each (all set where the file keeps no flags). */
    struct Entries
    {
        QStringList names;
        QList<bool> flags;
        bool operator==(const Entries&) const = default;
    };

    /** What differs between the lists that use this one. */
    struct Rule
    {
        /** The counted section of names, and the section of one flag per position (empty
            where the file keeps none). */
        QString section;
        QString flagSection;
        /** What a member is, for the log: "folder", "file". */
        QString memberKind;
        /** What a listed name must be to be kept when the file is read. */
        QString plainNameKind;
        /** Whether a listed name may stand for a member at all when the list is laid out;
            every name when unset. */
        std::function<bool(const QString&)> listable;
        /** Members that no list names, in name order. */
        std::function<QStringList(const QSet<QString>&)> nameOrder;
        /** Whether an entry whose member is not here is forgotten when another writer's list
            leaves it out, rather than waiting for its member to come. */
        bool forgetsWhatTheyDropped = false;
    };

    /** The holder of the members. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The members shown now, in display order, with their flags. */
        virtual Entries Shown() const = 0;
        /** A save found another writer's list, whose stamp that is, in place of the one last
            read or written: take it in (TakeIn, then Arrange) before ours is written. */
        virtual void TakeInBeforeSave(const Platform::FileStamp& stamp) = 0;
    };

    /** What reading the file told. */
    struct Read
    {
        /** False when the list tells nothing: missing, empty, no count and no first entry. */
        bool told = false;
        /** The count was no whole number; the numbered entries were kept. */
        bool countDamaged = false;
        /** The entries read, the unusable ones with them. */
        qsizetype entries = 0;
    };

    /** Members shown after Arrange, in display order, with their flags. */
    struct Layout
    {
        Entries shown;
        /** Whether members no list named were appended. */
        bool appended = false;
    };

    SyncedList(Owner& owner, Rule rule);

    /** The list file folder/fileName; writes go only where root admits them. */
    void SetFile(const QString& folder, const QString& fileName, Corvex::Common::WriteRoot root);
    QString Path() const;
    const QString& FileName() const { return mFileName; }

    /** Forgets everything, then reads the file: its plain names, each once, become the order
        and what was read the base of the next merge. The stamp is taken before the read, so
        that a write in between shows as a change the next time. */
    Read Load();
    /** Takes over the state of a list loaded on the same file (by another owner). */
    void AdoptState(SyncedList& loaded);

    /** Merges the list on disk, whose stamp that is, into the order (three-way, with what
        was read as base); a name for which here holds keeps its place when the list drops
        it. A flag they changed is theirs, otherwise ours stands. Answers whether the list
        told anything; when it told nothing the next save writes it whole again. */
    bool TakeIn(const Platform::FileStamp& stamp, const Entries& shown,
                const std::function<bool(const QString&)>& here);
    /** The order anew from the members: listed names shown when members holds them (or,
        with keepShown, when a shown one's member was never seen), kept for a while when it
        never came, dropped when it was here and went; then the members no list names,
        oldest first (in name order with nameOrder). The owner shows Layout::shown. */
    Layout Arrange(const QSet<QString>& members, const Entries& shown, bool keepShown,
                   bool nameOrder, qint64 now);
    /** The order from what is shown, the names not shown kept after their predecessors. */
    void OrderFromShown(const QStringList& shown);

    /** Writes the list (the order, with the flags of what is shown) in one atomic write;
        false when refused. A list another writer put in place since the last read or write
        is handed to the owner first, also when it is renamed into place while ours is
        written; beforeReplace is called right before ours is renamed into place. */
    bool Save(const std::function<void()>& beforeReplace = {});

    /** Merges a sync engine's conflict copy of the file, named so, into it. */
    void TakeInConflictCopy(const QString& copyName) const;

    /** The names the file holds or will hold at the next save, shown or not, in order. */
    const QStringList& Order() const { return mOrder; }
    /** The flag of a name as the list holds it, else fallback. */
    bool FlagOf(const QString& name, bool fallback) const { return mFlags.value(name, fallback); }
    /** Takes a shown name out of the order. */
    void Remove(const QString& name);
    /** Whether the file's stamp differs from the one last read or written. */
    bool ChangedOnDisk(const Platform::FileStamp& stamp) const { return stamp != mStamp; }
    /** Whether a save would write something other than what was last read or written. */
    bool DiffersFromFile(const Entries& shown) const { return Listed(shown) != mStored; }

    /** The members as last seen; a member seen and then gone was deleted. */
    const QSet<QString>& Seen() const { return mSeen; }
    void MarkSeen(const QString& name) { mSeen.insert(name); }
    void MarkGone(const QString& name) { mSeen.remove(name); }

private:
    /** Reads the file; Read::told false when it tells nothing. */
    Read ReadFile(Entries& list) const;
    /** The order with its flags: what a save writes. */
    Entries Listed(const Entries& shown) const;
    void Remember(Entries entries, const Platform::FileStamp& stamp);

    Owner& mOwner;
    Rule mRule;
    QString mFolder;
    QString mFileName;
    Corvex::Common::WriteRoot mWriteRoot;
    // What was last read or written: the base of a merge, and the stamp that tells another
    // writer's change from ours.
    Entries mStored;
    Platform::FileStamp mStamp;
    QSet<QString> mSeen;
    // Every name the list holds, shown or not, in order; the flags of those not shown; when
    // each of those was first found missing.
    QStringList mOrder;
    QHash<QString, bool> mFlags;
    QHash<QString, qint64> mMissingSince;
};

} // namespace Pellavo::Model
