#include "model/PellavoModel.h"

#include "model/LinkGroupModel.h"
#include "model/ListMerge.h"
#include "model/PlainName.h"
#include "model/SyncEngineFiles.h"
#include "platform/system/EnsureFolder.h"
#include "platform/system/Trash.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QStringList InNameOrder(const QSet<QString>& names)
{
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

PellavoModel::PellavoModel(IDesktopShell* shell)
    : mShell(shell),
      mList(*this, {.section = kGroup,
                    .flagSection = {},
                    .memberKind = QStringLiteral("folder"),
                    .plainNameKind = QStringLiteral("folder name below the data root"),
                    .listable = &IsPlainName,
                    .nameOrder = &InNameOrder,
                    .forgetsWhatTheyDropped = false})
{}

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
    mList.SetFile(mRoot, QStringLiteral("groups.txt"), mWriteRoot);
    CreateDefaultGroupsIfNew();
}

QString PellavoModel::GroupsFilePath() const
{
    return mRoot + QStringLiteral("/groups.txt");
}

void PellavoModel::LoadGroups()
{
    mGroups.clear();
    const QString listPath = GroupsFilePath();
    IniDocument::RemoveStaleSaves(listPath, mWriteRoot);
    ResolveConflictCopies();
    const SyncedList::Read read = mList.Load();
    std::vector<std::unique_ptr<LinkGroupModel>> removed;
    // A list that tells nothing lists every folder again, as it was before it was damaged.
    const bool emptied = !read.told && QFileInfo(listPath).isFile();
    const bool adopted = Rebuild(GroupFolders(emptied), false, !read.told, removed);
    const bool damaged = read.told && read.countDamaged && read.entries > 0;
    if (damaged)
        Logging::LogInf("PellavoModel::LoadGroups", "unreadable count in ", listPath, ": kept the ",
                        read.entries, " numbered entries");
    if (emptied)
        Logging::LogErr("PellavoModel::LoadGroups", "empty list ", listPath, ": listed the ",
                        static_cast<int>(mGroups.size()), " group folders found below ", mRoot,
                        " again");
    if (adopted || damaged)
        SaveGroups();
}

qint64 PellavoModel::Now() const
{
    return mNow ? mNow() : QDateTime::currentMSecsSinceEpoch();
}

bool PellavoModel::Rebuild(const QSet<QString>& folders, bool keepGroups, bool nameOrder,
                           std::vector<std::unique_ptr<LinkGroupModel>>& removed)
{
    const SyncedList::Entries shown = Shown();
    const SyncedList::Layout layout = mList.Arrange(folders, shown, keepGroups, nameOrder, Now());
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
    for (const QString& name : layout.shown.names) {
        std::unique_ptr<LinkGroupModel> group = TakeNamed(kept, name);
        if (!group) {
            group = std::make_unique<LinkGroupModel>(mShell);
            group->Load(mRoot + QLatin1Char('/') + name, mWriteRoot);
        }
        mGroups.push_back(std::move(group));
    }
    // The groups whose folder went, in their old order.
    for (const QString& name : shown.names) {
        if (std::unique_ptr<LinkGroupModel> group = TakeNamed(kept, name))
            removed.push_back(std::move(group));
    }
    return layout.appended;
}

SyncedList::Entries PellavoModel::Shown() const
{
    SyncedList::Entries shown;
    shown.names = CurrentNames();
    shown.flags.fill(true, shown.names.size());
    return shown;
}

bool PellavoModel::AdoptGroups(PellavoModel& loaded)
{
    if (loaded.mRoot != mRoot || loaded.mWriteRoot.Folder() != mWriteRoot.Folder() ||
        (loaded.mShell != nullptr && loaded.mShell != mShell))
        return false;
    mGroups = std::move(loaded.mGroups);
    loaded.mGroups.clear();
    mList.AdoptState(loaded.mList);
    for (const auto& group : mGroups)
        group->SetShell(mShell);
    return true;
}

bool PellavoModel::SaveGroups()
{
    return mList.Save();
}

void PellavoModel::TakeInBeforeSave(const Platform::FileStamp& stamp)
{
    const QStringList before = CurrentNames();
    TakeInStoredList(stamp);
    GroupListChange change;
    Rebuild(GroupFolders(), true, false, change.removed);
    change.changed = CurrentNames() != before || !change.removed.empty();
    if (change.changed && mOnTakenIn)
        mOnTakenIn(change);
}

QStringList PellavoModel::CurrentNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(mGroups.size()));
    for (const auto& group : mGroups)
        names.append(QFileInfo(group->mFolder).fileName());
    return names;
}

QSet<QString> PellavoModel::GroupFolders(bool anyFolder) const
{
    const QStringList names = QDir(mRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QSet<QString> listed(mList.Order().begin(), mList.Order().end());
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
    const QStringList names = QDir(mRoot).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const SyncEngineFile file = SyncEngineFile::Of(name);
        if (file.kind == SyncEngineFile::Kind::ConflictCopy && file.original == mList.FileName())
            mList.TakeInConflictCopy(name);
    }
}

void PellavoModel::TakeInStoredList(const Platform::FileStamp& stamp)
{
    // A list never takes a group whose folder is here: it stays where it was.
    const QStringList shown = CurrentNames();
    const QSet<QString> shownSet(shown.begin(), shown.end());
    mList.TakeIn(stamp, Shown(), [&](const QString& name) {
        return shownSet.contains(name) && QFileInfo(mRoot + QLatin1Char('/') + name).isDir();
    });
}

GroupListChange PellavoModel::ReloadGroupsIfChanged()
{
    ResolveConflictCopies();
    const Platform::FileStamp stamp = Platform::FileStamp::Of(GroupsFilePath());
    if (!mList.ChangedOnDisk(stamp) && GroupFolders() == mList.Seen())
        return {};
    const QStringList before = CurrentNames();
    if (mList.ChangedOnDisk(stamp))
        TakeInStoredList(stamp);
    else
        mList.OrderFromShown(before);
    GroupListChange change;
    // Folders that came are listed at once, and so is one the list dropped though it is here.
    if (Rebuild(GroupFolders(), false, false, change.removed) || mList.DiffersFromFile(Shown()))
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
        mList.MarkSeen(name);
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
    mList.Remove(name);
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
        mList.MarkGone(name);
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
    mList.MarkSeen(name);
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
