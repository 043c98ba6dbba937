#include "model/SyncedList.h"

#include "model/ConflictCopy.h"
#include "model/ListMerge.h"
#include "model/PlainName.h"
#include "model/StoredList.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <utility>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;
using Corvex::Common::RegularFile;
namespace Logging = Corvex::Common::Logging;

SyncedList::SyncedList(Owner& owner, Rule rule) : mOwner(owner), mRule(std::move(rule)) {}

void SyncedList::SetFile(const QString& folder, const QString& fileName,
                         Corvex::Common::WriteRoot root)
{
    mFolder = folder;
    mFileName = fileName;
    mWriteRoot = std::move(root);
}

QString SyncedList::Path() const
{
    return mFolder + QLatin1Char('/') + mFileName;
}

SyncedList::Read SyncedList::Load()
{
    mOrder.clear();
    mFlags.clear();
    mMissingSince.clear();
    mSeen.clear();
    const QString path = Path();
    // Taken before the read: a write that comes between shows as a change the next time.
    const Platform::FileStamp stamp = Platform::FileStamp::Of(path);
    Entries listed;
    const Read read = ReadFile(listed);
    for (qsizetype i = 0; i < listed.names.size(); ++i) {
        const QString& name = listed.names[i];
        // A hand-edited list must not name anything outside the folder: the owner deletes
        // what an entry names.
        if (!IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("SyncedList::Load", "skipped entry ", i, " of ", path, ": not a ",
                                mRule.plainNameKind);
            continue;
        }
        if (mOrder.contains(name))
            continue;
        mOrder.append(name);
        mFlags.insert(name, listed.flags[i]);
    }
    Remember(std::move(listed), stamp);
    return read;
}

void SyncedList::AdoptState(SyncedList& loaded)
{
    mStored = std::move(loaded.mStored);
    mStamp = loaded.mStamp;
    mSeen = std::move(loaded.mSeen);
    mOrder = std::move(loaded.mOrder);
    mFlags = std::move(loaded.mFlags);
    mMissingSince = std::move(loaded.mMissingSince);
}

SyncedList::Read SyncedList::ReadFile(Entries& list) const
{
    list = {};
    Read read;
    const IniDocument document = IniDocument::Load(Path());
    // No count and no first entry: a list deleted, cut short or not yet whole, which tells
    // nothing of what is listed.
    if (!document.ValueExists(mRule.section, QStringLiteral("Count")) &&
        !document.ValueExists(mRule.section, QStringLiteral("0")))
        return read;
    read.told = true;
    for (const int i : StoredList::Positions(document, mRule.section, read.countDamaged)) {
        const QString key = QString::number(i);
        list.names.append(document.ReadString(mRule.section, key, QString()));
        list.flags.append(mRule.flagSection.isEmpty() ||
                          document.ReadBool(mRule.flagSection, key, true));
    }
    read.entries = list.names.size();
    return read;
}

SyncedList::Entries SyncedList::Listed(const Entries& shown) const
{
    QHash<QString, bool> flags = mFlags;
    for (qsizetype i = 0; i < shown.names.size(); ++i)
        flags.insert(shown.names[i], shown.flags[i]);
    Entries listed;
    listed.names.reserve(mOrder.size());
    listed.flags.reserve(mOrder.size());
    for (const QString& name : mOrder) {
        listed.names.append(name);
        listed.flags.append(flags.value(name, true));
    }
    return listed;
}

void SyncedList::Remember(Entries entries, const Platform::FileStamp& stamp)
{
    mStored = std::move(entries);
    mStamp = stamp;
}

void SyncedList::Remove(const QString& name)
{
    mOrder.removeAll(name);
    mFlags.remove(name);
}

void SyncedList::OrderFromShown(const QStringList& shown)
{
    const QSet<QString> shownSet(shown.begin(), shown.end());
    mOrder = PlaceAfterPredecessors(shown, mOrder, [&](const QString& name) {
        return !shownSet.contains(name) && mMissingSince.contains(name);
    });
}

bool SyncedList::TakeIn(const Platform::FileStamp& stamp, const Entries& shown,
                        const std::function<bool(const QString&)>& here)
{
    Entries theirs;
    if (!ReadFile(theirs).told) {
        // What it tells is nothing: the next save writes the list whole again.
        mStamp = stamp;
        return false;
    }
    QHash<QString, bool> theirFlags;
    for (qsizetype i = 0; i < theirs.names.size(); ++i)
        theirFlags.insert(theirs.names[i], theirs.flags[i]);
    QHash<QString, bool> baseFlags;
    for (qsizetype i = 0; i < mStored.names.size(); ++i)
        baseFlags.insert(mStored.names[i], mStored.flags[i]);

    OrderFromShown(shown.names);
    const Entries ours = Listed(shown);
    QStringList merged = MergeLists(mStored.names, ours.names, theirs.names);
    // An entry without its member here that the arriving list leaves out was dropped there;
    // kept here, the two machines would hand it back and forth for ever. Only its place is
    // lost: a member that still comes is taken in as an unlisted one.
    if (mRule.forgetsWhatTheyDropped)
        merged.removeIf(
            [&](const QString& name) { return !here(name) && !theirFlags.contains(name); });
    // A list never takes a member that is here: it stays where it was.
    merged = PlaceAfterPredecessors(merged, ours.names, here);
    QHash<QString, bool> flags;
    for (qsizetype i = 0; i < ours.names.size(); ++i)
        flags.insert(ours.names[i], ours.flags[i]);
    for (const QString& name : std::as_const(merged)) {
        // A flag they changed is theirs; otherwise ours stands.
        const auto their = theirFlags.constFind(name);
        const auto base = baseFlags.constFind(name);
        if (their != theirFlags.cend() &&
            (!flags.contains(name) || base == baseFlags.cend() || *base != *their))
            flags.insert(name, *their);
    }
    mFlags.clear();
    for (const QString& name : std::as_const(merged))
        mFlags.insert(name, flags.value(name, true));
    mOrder = std::move(merged);
    // The base of the next merge: their list as it stands.
    Remember(std::move(theirs), stamp);
    return true;
}

SyncedList::Layout SyncedList::Arrange(const QSet<QString>& members, const Entries& shown,
                                       bool keepShown, bool nameOrder, qint64 now)
{
    QSet<QString> unplaced;
    for (qsizetype i = 0; i < shown.names.size(); ++i) {
        mFlags.insert(shown.names[i], shown.flags[i]);
        unplaced.insert(shown.names[i]);
    }
    Layout layout;
    QStringList order;
    QSet<QString> inOrder;
    const auto show = [&](const QString& name) {
        layout.shown.names.append(name);
        order.append(name);
        inOrder.insert(name);
    };
    for (const QString& name : std::as_const(mOrder)) {
        if (inOrder.contains(name) || (mRule.listable && !mRule.listable(name)))
            continue;
        const bool wasShown = unplaced.remove(name);
        // A save keeps a member it never saw (one just added); one that was here and went
        // leaves as at a reload.
        if (!members.contains(name) && !(keepShown && wasShown && !mSeen.contains(name))) {
            // A member that was here and went was deleted; one that never came may still.
            if (mSeen.contains(name))
                continue;
            const qint64 since = mMissingSince.value(name, now);
            if (now - since > kPendingMilliseconds) {
                Logging::LogInf("SyncedList::Arrange", "dropped ", name, " from ", Path(), ": its ",
                                mRule.memberKind, " has not come for ",
                                kPendingMilliseconds / 86400000, " days");
                continue;
            }
            mMissingSince.insert(name, since);
            order.append(name);
            inOrder.insert(name);
            continue;
        }
        mMissingSince.remove(name);
        show(name);
    }
    // Members no list names: after the listed ones, oldest first (in name order when there
    // is no list at all), so that both machines show them alike until the list names them.
    QStringList appended = mRule.nameOrder(members - inOrder);
    if (!nameOrder)
        appended = StoredList::OldestFirst(mFolder, appended);
    for (const QString& name : std::as_const(appended))
        show(name);
    // Members a save keeps though they are not (yet) here.
    if (keepShown) {
        for (const QString& name : shown.names) {
            if (unplaced.remove(name) && !mSeen.contains(name))
                show(name);
        }
    }
    mOrder = std::move(order);
    const QSet<QString> shownSet(layout.shown.names.begin(), layout.shown.names.end());
    QHash<QString, bool> hidden;
    for (const QString& name : std::as_const(mOrder)) {
        if (!shownSet.contains(name))
            hidden.insert(name, mFlags.value(name, true));
    }
    for (const QString& name : std::as_const(layout.shown.names))
        layout.shown.flags.append(mFlags.value(name, true));
    mFlags = std::move(hidden);
    // A member kept without being here counts as seen: the next look finds it gone.
    mSeen = members;
    if (keepShown)
        mSeen.unite(shownSet);
    layout.appended = !appended.isEmpty();
    return layout;
}

bool SyncedList::Save(const std::function<void()>& beforeReplace)
{
    // One document, one atomic write: a crash leaves the old list or the new one. A list
    // another writer puts in place while ours is written is merged, and ours written again.
    const QString path = Path();
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Platform::FileStamp stamp = Platform::FileStamp::Of(path);
        const bool theirs = stamp != mStamp && stamp.Exists();
        if (theirs)
            mOwner.TakeInBeforeSave(stamp);
        const Entries shown = mOwner.Shown();
        if (!theirs)
            OrderFromShown(shown.names);
        IniDocument document = IniDocument::Load(path);
        Entries listed = Listed(shown);
        StoredList::Write(document, mRule.section, listed.names, true);
        if (!mRule.flagSection.isEmpty()) {
            QStringList flags;
            flags.reserve(listed.flags.size());
            for (const bool flag : std::as_const(listed.flags))
                flags.append(flag ? QStringLiteral("1") : QStringLiteral("0"));
            StoredList::Write(document, mRule.flagSection, flags, false);
        }
        RegularFile::ReplaceGuard guard;
        guard.mayRename = [&] {
            if (beforeReplace)
                beforeReplace();
            return Platform::FileStamp::Of(path) == stamp;
        };
        RegularFile::Status status = RegularFile::Status::Failed;
        // A refusal or failure is logged by the save, naming the file.
        if (document.Save(path, mWriteRoot, guard, status)) {
            Remember(std::move(listed), Platform::FileStamp::FromStatus(guard.written));
            return true;
        }
        if (status != RegularFile::Status::Overtaken)
            return false;
    }
    Logging::LogErr("SyncedList::Save", "gave up writing ", path,
                    ": another writer replaced it every time");
    return false;
}

void SyncedList::TakeInConflictCopy(const QString& copyName) const
{
    ListFileConflict{mFolder, mFileName, copyName, mRule.section, mRule.flagSection}.Resolve(
        mWriteRoot);
}

} // namespace Pellavo::Model
