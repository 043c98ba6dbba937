#include "model/LinkGroupModel.h"

#include "model/ConflictCopy.h"
#include "model/LinkItemModel.h"
#include "model/ListMerge.h"
#include "model/PlainName.h"
#include "model/StoredList.h"
#include "model/SyncEngineFiles.h"
#include "platform/system/Trash.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include <dirent.h>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;
using Corvex::Common::RegularFile;
using Corvex::Common::WriteRoot;
namespace Logging = Corvex::Common::Logging;

namespace {

const QString kLink = QStringLiteral("Link");
const QString kToolTip = QStringLiteral("LinkIsShowingToolTip");
const QString kCount = QStringLiteral("Count");
const QString kLnkSuffix = QStringLiteral(".lnk");
// Shortcut files are small; a larger source is no shortcut a drop made.
constexpr qint64 kMaxShortcutCopy = 4 * 1024 * 1024;

const QString kConfigName = QStringLiteral("config.txt");

QString ConfigPath(const QString& folder)
{
    return folder + QLatin1Char('/') + kConfigName;
}

/** The order the file system of the original platform lists a folder in: by name, without
    regard to case (each character compared in upper case), then by exact name. */
QStringList SortedLikeAListing(const QSet<QString>& names)
{
    struct Entry
    {
        QString upper;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        Entry entry{name, name};
        for (QChar& c : entry.upper)
            c = c.toUpper();
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int order = a.upper.compare(b.upper, Qt::CaseSensitive);
        return order != 0 ? order < 0 : a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(entries.size()));
    for (Entry& entry : entries)
        sorted.append(std::move(entry.name));
    return sorted;
}

/** The INI format trims values and ends entries at a line break, so such names could not be
    read back as written. */
bool IsStorableName(const QString& name)
{
    if (name != name.trimmed())
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

/** A name that survives the list file: control characters become "_", outer blanks go. */
QString StorableName(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return result.trimmed();
}

} // namespace

/** Which names in a group folder are shortcut files: a regular file, or a link to one. One
    listing of the folder answers for the regular files and for what is surely none (a
    folder, a pipe, a device); a link, a name the listing does not tell the kind of, or one it
    does not hold, gets a status call. A start with many groups made one status call per
    shortcut before. */
class LinkGroupModel::FolderFiles final
{
public:
    explicit FolderFiles(const QString& folder) : mFolder(folder)
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(
            opendir(QFile::encodeName(folder).constData()), &closedir);
        if (!entries)
            return;
        while (const dirent* entry = readdir(entries.get())) {
            // What QFile::decodeName gives on Linux, where the encoding of file names is
            // UTF-8, without setting up a decoder per name (most of a listing's cost).
            const QString name = QString::fromUtf8(entry->d_name);
            if (entry->d_type == DT_REG)
                mFiles.insert(name);
            else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                mUnsure.insert(name);
            else
                mNoFiles.insert(name);
        }
    }

    bool IsFile(const QString& name) const
    {
        if (mFiles.contains(name))
            return true;
        if (mNoFiles.contains(name))
            return false;
        return QFileInfo(mFolder + QLatin1Char('/') + name).isFile();
    }

    /** The names of the files whose name ends in suffix, without regard to case, unordered. */
    QStringList FilesEndingWith(const QString& suffix) const
    {
        QStringList names;
        for (const QSet<QString>* set : {&mFiles, &mUnsure}) {
            for (const QString& name : *set) {
                if (name.endsWith(suffix, Qt::CaseInsensitive) && IsFile(name))
                    names.append(name);
            }
        }
        return names;
    }

    /** Every name of a regular file or a link, unordered. */
    QStringList FileNames() const
    {
        QStringList names(mFiles.begin(), mFiles.end());
        for (const QString& name : mUnsure) {
            if (IsFile(name))
                names.append(name);
        }
        return names;
    }

private:
    QString mFolder;
    QSet<QString> mFiles;
    QSet<QString> mUnsure;
    QSet<QString> mNoFiles;
};

LinkGroupModel::LinkGroupModel(IDesktopShell* shell) : mShell(shell) {}

void LinkGroupModel::SetShell(IDesktopShell* shell)
{
    mShell = shell;
    for (const auto& item : mItems)
        item->SetShell(shell);
}

LinkGroupModel::~LinkGroupModel() = default;

void LinkGroupModel::Load(const QString& folder)
{
    Load(folder, WriteRoot());
}

void LinkGroupModel::Load(const QString& folder, WriteRoot root)
{
    mFolder = folder;
    mWriteRoot = std::move(root);
    mSettings.FilePath = mFolder + QStringLiteral("/settings.txt");
    mSettings.Root = mWriteRoot;
    if (mWriteRoot.IsConfined()) {
        IniDocument::RemoveStaleSaves(
            mFolder,
            {QFileInfo(ConfigPath(mFolder)).fileName(), QFileInfo(mSettings.FilePath).fileName()},
            mWriteRoot);
    }
    mSettings.Load();
    LoadLinks();
}

void LinkGroupModel::LoadLinks()
{
    mItems.clear();
    mOrder.clear();
    mHiddenTips.clear();
    mMissingSince.clear();
    mShortcutFiles.clear();
    const QString configPath = ConfigPath(mFolder);
    // One listing of the folder serves the conflict copies, the list and the shortcut files.
    const FolderFiles files(mFolder);
    ResolveConflictCopies(files);
    // Taken before the read: a write that comes between shows as a change the next time.
    const Platform::FileStamp stamp = Platform::FileStamp::Of(configPath);
    StoredLinks listed;
    bool countDamaged = false;
    const bool told = ReadList(configPath, listed, countDamaged);
    for (qsizetype i = 0; i < listed.names.size(); ++i) {
        const QString& name = listed.names[i];
        // A hand-edited list must not name a file outside the group folder: RemoveLink
        // would delete it.
        if (!IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("LinkGroupModel::LoadLinks", "skipped entry ", i, " of ",
                                configPath, ": not a file name in the folder");
            continue;
        }
        if (mOrder.contains(name))
            continue;
        mOrder.append(name);
        mHiddenTips.insert(name, listed.tips[i]);
    }
    Remember(listed, stamp);
    // With no list at all every file is unlisted: they come in the order of a listing.
    const bool adopted = Rebuild(ShortcutFiles(files), false, mOrder.isEmpty());
    const bool damaged = told && countDamaged && !listed.names.isEmpty();
    if (damaged) {
        Logging::LogInf("LinkGroupModel::LoadLinks", "unreadable count in ", configPath,
                        ": kept the ", listed.names.size(), " numbered entries");
    }
    // One write for the whole list: a run stopped before it leaves the files unlisted, and
    // the next start picks them up again.
    if (adopted || damaged)
        SaveConfig();
}

bool LinkGroupModel::ReadList(const QString& configPath, StoredLinks& list, bool& countDamaged)
{
    list = {};
    countDamaged = false;
    const IniDocument config = IniDocument::Load(configPath);
    // No count and no first entry: a list deleted, cut short or not yet whole, which tells
    // nothing of what is listed.
    if (!config.ValueExists(kLink, kCount) && !config.ValueExists(kLink, QStringLiteral("0")))
        return false;
    for (const int i : StoredList::Positions(config, kLink, countDamaged)) {
        const QString key = QString::number(i);
        list.names.append(config.ReadString(kLink, key, QString()));
        list.tips.append(config.ReadBool(kToolTip, key, true));
    }
    return true;
}

QSet<QString> LinkGroupModel::ShortcutFiles(const FolderFiles& files) const
{
    QSet<QString> names;
    for (const QString& name : files.FilesEndingWith(kLnkSuffix)) {
        // A name the list file could not hold as it stands is left out.
        if (IsStorableName(name) && !SyncEngineFile::IsEngineFile(name))
            names.insert(name);
    }
    return names;
}

void LinkGroupModel::ResolveConflictCopies(const FolderFiles& files)
{
    for (const QString& name : files.FileNames()) {
        const SyncEngineFile file = SyncEngineFile::Of(name);
        if (file.kind != SyncEngineFile::Kind::ConflictCopy)
            continue;
        if (file.original == kConfigName) {
            ListFileConflict{mFolder, kConfigName, name, kLink, kToolTip}.Resolve(mWriteRoot);
        } else if (name.endsWith(kLnkSuffix, Qt::CaseInsensitive) &&
                   !mLoggedConflictCopies.contains(name)) {
            mLoggedConflictCopies.insert(name);
            Logging::LogInf("LinkGroupModel::LoadLinks", "Conflict copy ", name,
                            " kept out of the panel");
        }
    }
}

qint64 LinkGroupModel::Now() const
{
    return mNow ? mNow() : QDateTime::currentMSecsSinceEpoch();
}

bool LinkGroupModel::Rebuild(const QSet<QString>& files, bool keepItems, bool nameOrder)
{
    const qint64 now = Now();
    std::unordered_map<QString, std::unique_ptr<LinkItemModel>> kept;
    for (auto& item : mItems) {
        const QString name = QFileInfo(item->mPath).fileName();
        mHiddenTips.insert(name, item->mIsShowingToolTip);
        kept.emplace(name, std::move(item));
    }
    mItems.clear();
    QStringList order;
    QSet<QString> inOrder;
    for (const QString& name : std::as_const(mOrder)) {
        if (inOrder.contains(name))
            continue;
        std::unique_ptr<LinkItemModel> item = TakeNamed(kept, name);
        const bool present = files.contains(name);
        // A save keeps an item whose file it never saw (one just inserted); one whose file
        // was here and went leaves as at a reload.
        if (!present && !(keepItems && item && !mShortcutFiles.contains(name))) {
            // A file that was here and went was deleted; one that never came may still come.
            if (mShortcutFiles.contains(name))
                continue;
            const qint64 since = mMissingSince.value(name, now);
            if (now - since > kPendingMilliseconds) {
                Logging::LogInf("LinkGroupModel::Rebuild", "dropped ", name, " from the list of ",
                                mFolder, ": its file has not come for ",
                                kPendingMilliseconds / 86400000, " days");
                continue;
            }
            mMissingSince.insert(name, since);
            order.append(name);
            inOrder.insert(name);
            continue;
        }
        mMissingSince.remove(name);
        if (!item)
            item = NewItem(mFolder + QLatin1Char('/') + name);
        item->mIsShowingToolTip = mHiddenTips.value(name, true);
        order.append(name);
        inOrder.insert(name);
        mItems.push_back(std::move(item));
    }
    // Files that no list names: after the listed ones, oldest first (a listing's order when
    // there is no list at all), so that both machines show them alike until the list names
    // them.
    QSet<QString> unlisted = files - inOrder;
    QStringList appended = SortedLikeAListing(unlisted);
    if (!nameOrder)
        appended = StoredList::OldestFirst(mFolder, appended);
    for (const QString& name : std::as_const(appended)) {
        std::unique_ptr<LinkItemModel> item = TakeNamed(kept, name);
        if (!item)
            item = NewItem(mFolder + QLatin1Char('/') + name);
        item->mIsShowingToolTip = mHiddenTips.value(name, true);
        order.append(name);
        mItems.push_back(std::move(item));
    }
    // Items a save keeps though their file is not (yet) here.
    if (keepItems) {
        for (auto& [name, item] : kept) {
            if (mShortcutFiles.contains(name))
                continue;
            order.append(name);
            mItems.push_back(std::move(item));
        }
    }
    mOrder = std::move(order);
    QSet<QString> shown;
    for (const auto& item : mItems)
        shown.insert(QFileInfo(item->mPath).fileName());
    QHash<QString, bool> hiddenTips;
    for (const QString& name : std::as_const(mOrder)) {
        if (!shown.contains(name))
            hiddenTips.insert(name, mHiddenTips.value(name, true));
    }
    mHiddenTips = std::move(hiddenTips);
    // An item kept without its file counts as seen: the next look finds it gone.
    mShortcutFiles = files;
    if (keepItems)
        mShortcutFiles.unite(shown);
    return !appended.isEmpty();
}

void LinkGroupModel::OrderFromItems()
{
    QStringList shown;
    shown.reserve(Count());
    QSet<QString> itemNames;
    for (const auto& item : mItems) {
        const QString name = QFileInfo(item->mPath).fileName();
        shown.append(name);
        itemNames.insert(name);
    }
    mOrder = PlaceAfterPredecessors(shown, mOrder, [&](const QString& name) {
        return !itemNames.contains(name) && mHiddenTips.contains(name);
    });
}

LinkGroupModel::StoredLinks LinkGroupModel::CurrentLinks() const
{
    StoredLinks links;
    links.names.reserve(Count());
    links.tips.reserve(Count());
    for (const auto& item : mItems) {
        links.names.append(item->mPath.mid(item->mPath.lastIndexOf(QLatin1Char('/')) + 1));
        links.tips.append(item->mIsShowingToolTip);
    }
    return links;
}

LinkGroupModel::StoredLinks LinkGroupModel::ListedLinks() const
{
    QHash<QString, bool> tips = mHiddenTips;
    for (const auto& item : mItems)
        tips.insert(QFileInfo(item->mPath).fileName(), item->mIsShowingToolTip);
    StoredLinks links;
    for (const QString& name : mOrder) {
        links.names.append(name);
        links.tips.append(tips.value(name, true));
    }
    return links;
}

void LinkGroupModel::Remember(StoredLinks links, const Platform::FileStamp& stamp)
{
    mStored = std::move(links);
    mConfigStamp = stamp;
}

bool LinkGroupModel::TakeInStoredList(const QSet<QString>& files, const Platform::FileStamp& stamp)
{
    StoredLinks theirs;
    bool countDamaged = false;
    if (!ReadList(ConfigPath(mFolder), theirs, countDamaged)) {
        // What it tells is nothing: the next save writes the list whole again.
        mConfigStamp = stamp;
        return false;
    }
    QHash<QString, bool> theirTips;
    for (qsizetype i = 0; i < theirs.names.size(); ++i)
        theirTips.insert(theirs.names[i], theirs.tips[i]);
    QHash<QString, bool> baseTips;
    for (qsizetype i = 0; i < mStored.names.size(); ++i)
        baseTips.insert(mStored.names[i], mStored.tips[i]);

    OrderFromItems();
    const StoredLinks ours = ListedLinks();
    QStringList merged = MergeLists(mStored.names, ours.names, theirs.names);
    // An entry without its file here that the arriving list leaves out was dropped there; kept
    // here, the two machines would hand it back and forth for ever. Only its place is lost:
    // a file that still comes is taken in as an unlisted one.
    merged.removeIf([&](const QString& name) {
        return !files.contains(name) && !theirTips.contains(name);
    });
    // A list never takes a shortcut whose file is here: it stays where it was.
    merged = PlaceAfterPredecessors(merged, ours.names,
                                    [&](const QString& name) { return files.contains(name); });
    QHash<QString, bool> tips;
    for (qsizetype i = 0; i < ours.names.size(); ++i)
        tips.insert(ours.names[i], ours.tips[i]);
    for (const QString& name : std::as_const(merged)) {
        // A flag they changed is theirs; otherwise ours stands.
        const auto their = theirTips.constFind(name);
        const auto base = baseTips.constFind(name);
        if (their != theirTips.cend() &&
            (!tips.contains(name) || base == baseTips.cend() || *base != *their))
            tips.insert(name, *their);
    }
    for (const auto& item : mItems) {
        const QString name = QFileInfo(item->mPath).fileName();
        item->mIsShowingToolTip = tips.value(name, item->mIsShowingToolTip);
    }
    mHiddenTips.clear();
    for (const QString& name : std::as_const(merged))
        mHiddenTips.insert(name, tips.value(name, true));
    mOrder = merged;
    // The base of the next merge: their list as it stands.
    Remember(std::move(theirs), stamp);
    return true;
}

bool LinkGroupModel::ReloadIfChanged()
{
    const FolderFiles files(mFolder);
    ResolveConflictCopies(files);
    bool changed = false;
    if (Platform::FileStamp::Of(mSettings.FilePath) != mSettings.Stamp) {
        const LinkGroupSettings before = mSettings;
        mSettings.Load();
        changed = !mSettings.SameValues(before);
    }
    const Platform::FileStamp stamp = Platform::FileStamp::Of(ConfigPath(mFolder));
    const QSet<QString> shortcuts = ShortcutFiles(files);
    if (stamp == mConfigStamp && shortcuts == mShortcutFiles)
        return changed;

    const StoredLinks before = CurrentLinks();
    if (stamp != mConfigStamp)
        TakeInStoredList(shortcuts, stamp);
    else
        OrderFromItems();
    // Shortcuts whose file went are gone; files that came are shown and listed at once, and
    // so is one whose file is here though the list dropped it.
    const bool adopted = Rebuild(shortcuts, false);
    const StoredLinks listed = ListedLinks();
    if (adopted || listed.names != mStored.names || listed.tips != mStored.tips)
        SaveConfig();
    const StoredLinks after = CurrentLinks();
    return changed || after.names != before.names || after.tips != before.tips;
}

bool LinkGroupModel::SaveConfig()
{
    // One document, one atomic write: a crash leaves the old list or the new one. A list
    // another writer puts in place while ours is written is merged, and ours written again.
    const QString configPath = ConfigPath(mFolder);
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Platform::FileStamp stamp = Platform::FileStamp::Of(configPath);
        if (stamp != mConfigStamp && stamp.Exists()) {
            const StoredLinks before = CurrentLinks();
            const FolderFiles files(mFolder);
            const QSet<QString> shortcuts = ShortcutFiles(files);
            TakeInStoredList(shortcuts, stamp);
            Rebuild(shortcuts, true);
            const StoredLinks after = CurrentLinks();
            if ((after.names != before.names || after.tips != before.tips) && mOnTakenIn)
                mOnTakenIn();
        } else {
            OrderFromItems();
        }
        IniDocument config = IniDocument::Load(configPath);
        StoredLinks links = ListedLinks();
        QStringList tips;
        tips.reserve(links.tips.size());
        for (const bool tip : links.tips)
            tips.append(tip ? QStringLiteral("1") : QStringLiteral("0"));
        StoredList::Write(config, kLink, links.names, true);
        StoredList::Write(config, kToolTip, tips, false);
        RegularFile::ReplaceGuard guard;
        guard.mayRename = [&] {
            if (mBeforeReplace)
                mBeforeReplace();
            return Platform::FileStamp::Of(configPath) == stamp;
        };
        RegularFile::Status status = RegularFile::Status::Failed;
        // A refusal or failure is logged by the save, naming the file.
        if (config.Save(configPath, mWriteRoot, guard, status)) {
            Remember(std::move(links), Platform::FileStamp::FromStatus(guard.written));
            return true;
        }
        if (status != RegularFile::Status::Overtaken)
            return false;
    }
    Logging::LogErr("LinkGroupModel::SaveConfig", "gave up writing ", configPath,
                    ": another writer replaced it every time");
    return false;
}

LinkItemModel* LinkGroupModel::ItemOfPath(const QString& path) const
{
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [&path](const auto& item) { return item->mPath == path; });
    return found == mItems.end() ? nullptr : found->get();
}

LinkItemModel* LinkGroupModel::AddLink(const QString& path)
{
    mItems.push_back(NewItem(path));
    return mItems.back().get();
}

LinkItemModel* LinkGroupModel::AddLinkAndSave(const QString& path)
{
    LinkItemModel* item = AddLink(path);
    SaveConfig();
    return item;
}

LinkItemModel* LinkGroupModel::InsertLink(const QString& path, int position)
{
    // A negative position, taken as unsigned, lies beyond the end as well.
    auto at = static_cast<std::size_t>(static_cast<unsigned int>(position));
    at = std::min(at, mItems.size());
    auto inserted = mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(at), NewItem(path));
    LinkItemModel* item = inserted->get();
    SaveConfig();
    return item;
}

LinkItemModel* LinkGroupModel::AddLinkFile(const QString& source, int position)
{
    QString name = StorableName(QFileInfo(source).fileName());
    if (!name.endsWith(kLnkSuffix, Qt::CaseInsensitive))
        name += kLnkSuffix;
    const QString base = name.left(name.size() - kLnkSuffix.size());

    QString destination = mFolder + QLatin1Char('/') + name;
    for (int k = 0; QFileInfo::exists(destination) || QFileInfo(destination).isSymLink(); ++k) {
        name = base + QStringLiteral(" copy") + QString::number(k) + kLnkSuffix;
        destination = mFolder + QLatin1Char('/') + name;
    }
    // The copy is a new file, never written through a link nor over a name taken since the
    // free-name search; the source is read only when it is a regular file.
    QByteArray bytes;
    const RegularFile::Status read = RegularFile::Read(source, kMaxShortcutCopy + 1, bytes);
    RegularFile::Status written = read;
    if (read == RegularFile::Status::Opened && bytes.size() > kMaxShortcutCopy)
        written = RegularFile::Status::Failed;
    else if (read == RegularFile::Status::Opened)
        written = RegularFile::WriteNew(destination, bytes, mWriteRoot);
    if (written != RegularFile::Status::Opened) {
        Logging::LogErr("LinkGroupModel::AddLinkFile", "could not copy ", source, " to ",
                        destination, ": ", RegularFile::Describe(written));
        return nullptr;
    }
    mShortcutFiles.insert(name);
    return InsertLink(destination, position);
}

void LinkGroupModel::MoveLink(int from, int to)
{
    const auto count = static_cast<unsigned int>(Count());
    if (from < 0 || static_cast<unsigned int>(from) >= count)
        return;
    auto target = static_cast<unsigned int>(to);
    if (target > count)
        target = count;
    const auto source = static_cast<unsigned int>(from);
    if (target == source || target == source + 1)
        return;
    if (target > source)
        --target;
    std::unique_ptr<LinkItemModel> item = std::move(mItems[source]);
    mItems.erase(mItems.begin() + from);
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(target), std::move(item));
    SaveConfig();
}

std::optional<Platform::TrashedItem> LinkGroupModel::RemoveLink(int index, LinkRemoval removal)
{
    if (index < 0 || index >= Count())
        return std::nullopt;
    const auto at = mItems.begin() + index;
    const QString path = (*at)->mPath;
    std::optional<Platform::TrashedItem> trashed;
    // Only a file directly in the group folder is ever deleted; the shortcut's target is not,
    // nor a file in a group folder that is a link out of the write root.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) !=
        QDir::cleanPath(QFileInfo(mFolder).absoluteFilePath()))
        Logging::LogErr("LinkGroupModel::RemoveLink", "kept ", path, ": not in ", mFolder);
    else if (const WriteRoot::Verdict verdict = mWriteRoot.CheckFolder(mFolder);
             verdict != WriteRoot::Verdict::Admitted)
        Logging::LogErr("LinkGroupModel::RemoveLink", "kept ", path, ": ",
                        WriteRoot::Describe(verdict));
    else if (removal == LinkRemoval::ForGood) {
        // unlink(2): a link in the file's place goes itself, its target stays.
        if (!QFile::remove(path))
            Logging::LogErr("LinkGroupModel::RemoveLink", "could not remove ", path);
    } else if (Platform::TrashedItem where;
               Platform::MoveToTrashOrRemove(path, &where) == Platform::DiscardResult::Trashed) {
        trashed = std::move(where);
    }
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        mShortcutFiles.remove(name);
    mItems.erase(at);
    mOrder.removeAll(name);
    mHiddenTips.remove(name);
    SaveConfig();
    return trashed;
}

int LinkGroupModel::IndexOf(const LinkItemModel* item) const
{
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [item](const auto& owned) { return owned.get() == item; });
    return found == mItems.end() ? -1 : static_cast<int>(found - mItems.begin());
}

std::unique_ptr<LinkItemModel> LinkGroupModel::NewItem(const QString& path) const
{
    auto item = std::make_unique<LinkItemModel>(mShell);
    item->SetPath(path);
    return item;
}

} // namespace Pellavo::Model
