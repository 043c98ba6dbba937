#include "model/PellavoModel.h"

#include "model/ConflictCopy.h"
#include "model/LinkGroupModel.h"
#include "model/ListMerge.h"
#include "model/PlainName.h"
#include "model/StoredList.h"
#include "model/SyncEngineFiles.h"
#include "platform/system/EnsureFolder.h"
#include "platform/system/Trash.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;
namespace Logging = Corvex::Common::Logging;

namespace {

const QString kGroup = QStringLiteral("Group");

struct Preset
{
    int x;
    int y;
    int column;
    bool isLarge;
    bool isTitleVisible;
    int backgroundIndex;
};

constexpr std::array<Preset, 6> kPresets{{
    {40, 48, 0, true, false, 5},
    {440, 424, 1, false, false, 4},
    {440, 216, 0, true, true, 1},
    {40, 224, 0, true, false, 6},
    {440, 48, 0, true, false, 0},
    {40, 408, 0, true, false, 3},
}};

} // namespace

PellavoModel::PellavoModel(IDesktopShell* shell) : mShell(shell) {}

PellavoModel::~PellavoModel() = default;

void PellavoModel::Open(const QString& root)
{
    Open(root, Corvex::Common::WriteRoot(root));
}

void PellavoModel::Open(const QString& root, Corvex::Common::WriteRoot writeRoot)
{
    mRoot = root;
    while (mRoot.size() > 1 && mRoot.endsWith(QLatin1Char('/')))
        mRoot.chop(1);
    mWriteRoot = std::move(writeRoot);
    CreateDefaultGroupsIfNew();
}

QString PellavoModel::GroupsFilePath() const
{
    return mRoot + QStringLiteral("/groups.txt");
}

void PellavoModel::LoadGroups()
{
    mGroups.clear();
    mOrder.clear();
    mMissingSince.clear();
    mGroupFolders.clear();
    const QString listPath = GroupsFilePath();
    IniDocument::RemoveStaleSaves(listPath, mWriteRoot);
    ResolveConflictCopies();
    // Taken before the read: a write that comes between shows as a change the next time.
    const Platform::FileStamp stamp = Platform::FileStamp::Of(listPath);
    QStringList listed;
    bool countDamaged = false;
    const bool told = ReadList(listed, countDamaged);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QString& name = listed[i];
        // Only folders directly below the root belong to the list: DeleteGroup removes what
        // an entry names.
        if (!IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("PellavoModel::LoadGroups", "skipped entry ", i, " of ", listPath,
                                ": not a folder name below the data root");
            continue;
        }
        if (!mOrder.contains(name))
            mOrder.append(name);
    }
    Remember(listed, stamp);
    std::vector<std::unique_ptr<LinkGroupModel>> removed;
    // A list that tells nothing lists every folder again, as it was before it was damaged.
    const bool adopted =
        Rebuild(GroupFolders(!told && QFileInfo(listPath).isFile()), false, !told, removed);
    const bool damaged = told && countDamaged && !listed.isEmpty();
    if (damaged)
        Logging::LogInf("PellavoModel::LoadGroups", "unreadable count in ", listPath, ": kept the ",
                        listed.size(), " numbered entries");
    if (!told && QFileInfo(listPath).isFile())
        Logging::LogErr("PellavoModel::LoadGroups", "empty list ", listPath, ": listed the ",
                        static_cast<int>(mGroups.size()), " group folders found below ", mRoot,
                        " again");
    if (adopted || damaged)
        SaveGroups();
}

bool PellavoModel::ReadList(QStringList& names, bool& countDamaged) const
{
    names.clear();
    countDamaged = false;
    const IniDocument list = IniDocument::Load(GroupsFilePath());
    if (!list.ValueExists(kGroup, QStringLiteral("Count")) &&
        !list.ValueExists(kGroup, QStringLiteral("0")))
        return false;
    for (const int i : StoredList::Positions(list, kGroup, countDamaged))
        names.append(list.ReadString(kGroup, QString::number(i), QString()));
    return true;
}

qint64 PellavoModel::Now() const
{
    return mNow ? mNow() : QDateTime::currentMSecsSinceEpoch();
}

bool PellavoModel::Rebuild(const QSet<QString>& folders, bool keepGroups, bool nameOrder,
                           std::vector<std::unique_ptr<LinkGroupModel>>& removed)
{
    const qint64 now = Now();
    std::unordered_map<QString, std::unique_ptr<LinkGroupModel>> kept;
    for (auto& group : mGroups) {
        const QString name = QFileInfo(group->mFolder).fileName();
        // A group listed twice (by a hand) is one group; the second object goes.
        if (kept.count(name) != 0)
            removed.push_back(std::move(group));
        else
            kept.emplace(name, std::move(group));
    }
    mGroups.clear();
    QStringList order;
    QSet<QString> inOrder;
    for (const QString& name : std::as_const(mOrder)) {
        if (inOrder.contains(name) || !IsPlainName(name))
            continue;
        std::unique_ptr<LinkGroupModel> group = TakeNamed(kept, name);
        const bool present = folders.contains(name);
        // A save keeps a group whose folder it never saw; one whose folder was here and went
        // leaves as at a reload, handed out alive.
        if (!present && !(keepGroups && group && !mGroupFolders.contains(name))) {
            if (group)
                removed.push_back(std::move(group));
            // A folder that was here and went was deleted; one that never came may still.
            if (mGroupFolders.contains(name))
                continue;
            const qint64 since = mMissingSince.value(name, now);
            if (now - since > LinkGroupModel::kPendingMilliseconds) {
                Logging::LogInf("PellavoModel::Rebuild", "dropped ", name, " from ",
                                GroupsFilePath(), ": its folder has not come for ",
                                LinkGroupModel::kPendingMilliseconds / 86400000, " days");
                continue;
            }
            mMissingSince.insert(name, since);
            order.append(name);
            inOrder.insert(name);
            continue;
        }
        mMissingSince.remove(name);
        if (!group) {
            group = std::make_unique<LinkGroupModel>(mShell);
            group->Load(mRoot + QLatin1Char('/') + name, mWriteRoot);
        }
        order.append(name);
        inOrder.insert(name);
        mGroups.push_back(std::move(group));
    }
    // Folders no list names: after the listed ones, oldest first (in name order, which is
    // the order of creation for the names CreateGroup gives, when there is no list at all).
    QStringList appended(folders.begin(), folders.end());
    appended.removeIf([&](const QString& name) { return inOrder.contains(name); });
    std::sort(appended.begin(), appended.end());
    if (!nameOrder)
        appended = StoredList::OldestFirst(mRoot, appended);
    for (const QString& name : std::as_const(appended)) {
        std::unique_ptr<LinkGroupModel> group = TakeNamed(kept, name);
        if (!group) {
            group = std::make_unique<LinkGroupModel>(mShell);
            group->Load(mRoot + QLatin1Char('/') + name, mWriteRoot);
        }
        order.append(name);
        mGroups.push_back(std::move(group));
    }
    for (auto& [name, group] : kept) {
        if (keepGroups && !mGroupFolders.contains(name)) {
            order.append(name);
            mGroups.push_back(std::move(group));
        } else {
            removed.push_back(std::move(group));
        }
    }
    mOrder = std::move(order);
    // A group kept without its folder counts as seen: the next look finds it gone.
    mGroupFolders = folders;
    if (keepGroups) {
        for (const QString& name : CurrentNames())
            mGroupFolders.insert(name);
    }
    return !appended.isEmpty();
}

void PellavoModel::OrderFromGroups()
{
    const QStringList shown = CurrentNames();
    const QSet<QString> shownSet(shown.begin(), shown.end());
    mOrder = PlaceAfterPredecessors(shown, mOrder, [&](const QString& name) {
        return !shownSet.contains(name) && mMissingSince.contains(name);
    });
}

bool PellavoModel::AdoptGroups(PellavoModel& loaded)
{
    if (loaded.mRoot != mRoot || loaded.mWriteRoot.Folder() != mWriteRoot.Folder() ||
        (loaded.mShell != nullptr && loaded.mShell != mShell))
        return false;
    mGroups = std::move(loaded.mGroups);
    loaded.mGroups.clear();
    mStoredNames = std::move(loaded.mStoredNames);
    mListStamp = loaded.mListStamp;
    mGroupFolders = std::move(loaded.mGroupFolders);
    mOrder = std::move(loaded.mOrder);
    mMissingSince = std::move(loaded.mMissingSince);
    for (const auto& group : mGroups)
        group->SetShell(mShell);
    return true;
}

bool PellavoModel::SaveGroups()
{
    const QString listPath = GroupsFilePath();
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Platform::FileStamp stamp = Platform::FileStamp::Of(listPath);
        if (stamp != mListStamp && stamp.Exists()) {
            const QStringList before = CurrentNames();
            TakeInStoredList(stamp);
            GroupListChange change;
            Rebuild(GroupFolders(), true, false, change.removed);
            change.changed = CurrentNames() != before || !change.removed.empty();
            if (change.changed && mOnTakenIn)
                mOnTakenIn(change);
        } else {
            OrderFromGroups();
        }
        IniDocument list = IniDocument::Load(listPath);
        QStringList names = mOrder;
        StoredList::Write(list, kGroup, names, true);
        Corvex::Common::RegularFile::ReplaceGuard guard;
        guard.mayRename = [&] { return Platform::FileStamp::Of(listPath) == stamp; };
        auto status = Corvex::Common::RegularFile::Status::Failed;
        // A refusal or failure is logged by the save, naming the file.
        if (list.Save(listPath, mWriteRoot, guard, status)) {
            Remember(std::move(names), Platform::FileStamp::FromStatus(guard.written));
            return true;
        }
        if (status != Corvex::Common::RegularFile::Status::Overtaken)
            return false;
    }
    Logging::LogErr("PellavoModel::SaveGroups", "gave up writing ", listPath,
                    ": another writer replaced it every time");
    return false;
}

QStringList PellavoModel::CurrentNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(mGroups.size()));
    for (const auto& group : mGroups)
        names.append(QFileInfo(group->mFolder).fileName());
    return names;
}

void PellavoModel::Remember(QStringList names, const Platform::FileStamp& stamp)
{
    mStoredNames = std::move(names);
    mListStamp = stamp;
}

QSet<QString> PellavoModel::GroupFolders(bool anyFolder) const
{
    const QStringList names = QDir(mRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QSet<QString> listed(mOrder.begin(), mOrder.end());
    QSet<QString> folders;
    for (const QString& name : names) {
        if (!IsPlainName(name) || name.startsWith(QLatin1Char('.')) ||
            SyncEngineFile::IsEngineFile(name))
            continue;
        // A listed folder is a group as it stands; another one when it holds what only a
        // group holds (a folder that a sync engine or a hand left empty is none).
        const QString folder = mRoot + QLatin1Char('/') + name;
        if (anyFolder || listed.contains(name) ||
            QFileInfo(folder + QStringLiteral("/settings.txt")).isFile() ||
            !QDir(folder).entryList({QStringLiteral("*.lnk")}, QDir::Files).isEmpty())
            folders.insert(name);
    }
    return folders;
}

void PellavoModel::ResolveConflictCopies()
{
    const QString listName = QFileInfo(GroupsFilePath()).fileName();
    const QStringList names = QDir(mRoot).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const SyncEngineFile file = SyncEngineFile::Of(name);
        if (file.kind == SyncEngineFile::Kind::ConflictCopy && file.original == listName)
            ListFileConflict{mRoot, listName, name, kGroup, {}}.Resolve(mWriteRoot);
    }
}

void PellavoModel::TakeInStoredList(const Platform::FileStamp& stamp)
{
    QStringList theirs;
    bool countDamaged = false;
    if (!ReadList(theirs, countDamaged)) {
        // What it tells is nothing: the next save writes the list whole again.
        mListStamp = stamp;
        return;
    }
    OrderFromGroups();
    QStringList merged = MergeLists(mStoredNames, mOrder, theirs);
    // A list never takes a group whose folder is here: it stays where it was.
    const QStringList shown = CurrentNames();
    const QSet<QString> shownSet(shown.begin(), shown.end());
    merged = PlaceAfterPredecessors(merged, mOrder, [&](const QString& name) {
        return shownSet.contains(name) && QFileInfo(mRoot + QLatin1Char('/') + name).isDir();
    });
    mOrder = merged;
    Remember(std::move(theirs), stamp);
}

GroupListChange PellavoModel::ReloadGroupsIfChanged()
{
    ResolveConflictCopies();
    const Platform::FileStamp stamp = Platform::FileStamp::Of(GroupsFilePath());
    if (stamp == mListStamp && GroupFolders() == mGroupFolders)
        return {};
    const QStringList before = CurrentNames();
    if (stamp != mListStamp)
        TakeInStoredList(stamp);
    else
        OrderFromGroups();
    GroupListChange change;
    // Folders that came are listed at once, and so is one the list dropped though it is here.
    if (Rebuild(GroupFolders(), false, false, change.removed) || mOrder != mStoredNames)
        SaveGroups();
    change.changed = CurrentNames() != before || !change.removed.empty();
    return change;
}

LinkGroupModel* PellavoModel::GroupOfFolderName(const QString& name) const
{
    for (const auto& group : mGroups) {
        if (QFileInfo(group->mFolder).fileName() == name)
            return group.get();
    }
    return nullptr;
}

LinkGroupModel* PellavoModel::CreateGroup()
{
    QString name =
        QDateTime::fromMSecsSinceEpoch(Now()).toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    while (QFileInfo::exists(mRoot + QLatin1Char('/') + name) ||
           QFileInfo(mRoot + QLatin1Char('/') + name).isSymLink())
        name += QLatin1Char('0');
    return AddGroup(name);
}

LinkGroupModel* PellavoModel::AddGroup(const QString& name)
{
    if (!IsPlainName(name))
        return nullptr;
    const QString folder = mRoot + QLatin1Char('/') + name;
    if (!Platform::EnsureFolder(folder, mWriteRoot))
        Logging::LogErr("PellavoModel::AddGroup", "could not create ", folder);
    else
        mGroupFolders.insert(name);
    auto group = std::make_unique<LinkGroupModel>(mShell);
    group->Load(folder, mWriteRoot);
    // settings.txt makes the folder a group on every machine the folder is synced to.
    if (!QFileInfo::exists(group->mSettings.FilePath))
        group->mSettings.Save();
    mGroups.push_back(std::move(group));
    LinkGroupModel* added = mGroups.back().get();
    SaveGroups();
    return added;
}

std::optional<Platform::TrashedItem> PellavoModel::DeleteGroup(LinkGroupModel* group)
{
    const auto found = std::find_if(mGroups.begin(), mGroups.end(),
                                    [group](const auto& owned) { return owned.get() == group; });
    if (found == mGroups.end())
        return std::nullopt;
    const QString folder = (*found)->mFolder;
    mGroups.erase(found);
    const QFileInfo info(folder);
    const QString name = info.fileName();
    mOrder.removeAll(name);
    if (!IsPlainName(name) || QDir::cleanPath(info.absolutePath()) !=
                                  QDir::cleanPath(QFileInfo(mRoot).absoluteFilePath())) {
        Logging::LogErr("PellavoModel::DeleteGroup", "kept ", folder, ": not below ", mRoot);
        SaveGroups();
        return std::nullopt;
    }
    // One unconfirmed click must not lose the user's shortcuts: the folder goes to the Trash.
    // A symbolic link in its place is unlinked itself; its target stays untouched.
    Platform::TrashedItem trashed;
    const Platform::DiscardResult result = Platform::MoveToTrashOrRemove(folder, &trashed);
    if (result == Platform::DiscardResult::Kept)
        Logging::LogErr("PellavoModel::DeleteGroup", "could not delete ", folder);
    // Saved once the folder is gone: a list from the other machine still naming the group,
    // merged in by this save, would otherwise bring the group back from its folder.
    SaveGroups();
    if (result != Platform::DiscardResult::Kept)
        mGroupFolders.remove(name);
    if (result != Platform::DiscardResult::Trashed)
        return std::nullopt;
    return trashed;
}

LinkGroupModel* PellavoModel::InsertGroup(const QString& name, int position)
{
    if (!IsPlainName(name))
        return nullptr;
    const QString folder = mRoot + QLatin1Char('/') + name;
    if (!QFileInfo(folder).isDir()) {
        Logging::LogErr("PellavoModel::InsertGroup", "no folder ", folder);
        return nullptr;
    }
    mGroupFolders.insert(name);
    auto group = std::make_unique<LinkGroupModel>(mShell);
    group->Load(folder, mWriteRoot);
    // A negative position, taken as unsigned, lies beyond the end as well.
    const std::size_t at =
        std::min(static_cast<std::size_t>(static_cast<unsigned int>(position)), mGroups.size());
    LinkGroupModel* inserted =
        mGroups.insert(mGroups.begin() + static_cast<std::ptrdiff_t>(at), std::move(group))->get();
    SaveGroups();
    return inserted;
}

int PellavoModel::IndexOf(const LinkGroupModel* group) const
{
    const auto found = std::find_if(mGroups.begin(), mGroups.end(),
                                    [group](const auto& owned) { return owned.get() == group; });
    return found == mGroups.end() ? -1 : static_cast<int>(found - mGroups.begin());
}

void PellavoModel::BringToFront(LinkGroupModel* group)
{
    if (!mGroups.empty() && mGroups.back().get() == group)
        return;
    const auto found = std::find_if(mGroups.begin(), mGroups.end(),
                                    [group](const auto& owned) { return owned.get() == group; });
    if (found == mGroups.end())
        return;
    std::rotate(found, found + 1, mGroups.end());
    SaveGroups();
}

bool PellavoModel::CreateDefaultGroupsIfNew()
{
    const QFileInfo list(GroupsFilePath());
    if (list.exists() || list.isSymLink() || !GroupFolders().isEmpty())
        return false;
    for (const Preset& preset : kPresets) {
        LinkGroupModel* group = CreateGroup();
        if (group == nullptr)
            continue;
        LinkGroupSettings& settings = group->mSettings;
        settings.X = preset.x;
        settings.Y = preset.y;
        settings.Column = preset.column;
        settings.IsLarge = preset.isLarge;
        settings.IsTitleVisible = preset.isTitleVisible;
        settings.BackgroundIndex = preset.backgroundIndex;
        settings.Save();
    }
    return true;
}

} // namespace Pellavo::Model
