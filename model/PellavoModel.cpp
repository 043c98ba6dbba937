#include "model/PellavoModel.h"

#include "model/ConflictCopy.h"
#include "model/LinkGroupModel.h"
#include "model/ListMerge.h"
#include "model/PlainName.h"
#include "model/StoredList.h"
#include "model/SyncEngineFiles.h"
#include "platform/system/EnsureFolder.h"
#include "platform/system/Trash.h"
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
    const QString listPath = GroupsFilePath();
    IniDocument::RemoveStaleSaves(listPath, mWriteRoot);
    ResolveConflictCopies();
    mGroupFolders = GroupFolders();
    // Taken before the read: a write that comes between shows as a change the next time.
    const Platform::FileStamp stamp = Platform::FileStamp::Of(listPath);
    const IniDocument list = IniDocument::Load(listPath);
    bool countDamaged = false;
    const QList<int> positions = StoredList::Positions(list, kGroup, countDamaged);
    const QFileInfo listInfo(listPath);
    if (positions.isEmpty() && listInfo.isFile() && listInfo.size() == 0) {
        Remember({}, stamp);
        ListGroupFoldersAgain();
        return;
    }
    for (const int i : positions) {
        const QString name = list.ReadString(kGroup, QString::number(i), QString());
        // Only folders directly below the root belong to the list: DeleteGroup removes what
        // an entry names.
        if (!IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("PellavoModel::LoadGroups", "skipped entry ", i, " of ", listPath,
                                ": not a folder name below the data root");
            continue;
        }
        const QString folder = mRoot + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir() || SyncEngineFile::IsEngineFile(name))
            continue;
        auto group = std::make_unique<LinkGroupModel>(mShell);
        group->Load(folder, mWriteRoot);
        mGroups.push_back(std::move(group));
    }
    Remember(CurrentNames(), stamp);
    if (countDamaged && !positions.isEmpty()) {
        Logging::LogInf("PellavoModel::LoadGroups", "unreadable count in ", listPath, ": kept the ",
                        positions.size(), " numbered entries");
        SaveGroups();
    }
}

void PellavoModel::ListGroupFoldersAgain()
{
    // Name order is creation order for the names CreateGroup gives; hidden folders (a sync
    // tool's own, say) were never groups.
    const QStringList names = QDir(mRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!IsPlainName(name))
            continue;
        auto group = std::make_unique<LinkGroupModel>(mShell);
        group->Load(mRoot + QLatin1Char('/') + name, mWriteRoot);
        mGroups.push_back(std::move(group));
    }
    Logging::LogErr("PellavoModel::LoadGroups", "empty list ", GroupsFilePath(), ": listed the ",
                    static_cast<int>(mGroups.size()), " group folders found below ", mRoot,
                    " again");
    if (!mGroups.empty())
        SaveGroups();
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
    for (const auto& group : mGroups)
        group->SetShell(mShell);
    return true;
}

bool PellavoModel::SaveGroups()
{
    const QString listPath = GroupsFilePath();
    const Platform::FileStamp stamp = Platform::FileStamp::Of(listPath);
    if (stamp != mListStamp && stamp.Exists()) {
        GroupListChange change = TakeInStoredList(stamp);
        if (change.changed && mOnTakenIn)
            mOnTakenIn(change);
    }
    IniDocument list = IniDocument::Load(listPath);
    QStringList names = CurrentNames();
    StoredList::Write(list, kGroup, names, true);
    // A refusal or failure is logged by the save, naming the file.
    if (!list.Save(listPath, mWriteRoot))
        return false;
    Remember(std::move(names), Platform::FileStamp::Of(listPath));
    return true;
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

QSet<QString> PellavoModel::GroupFolders() const
{
    const QStringList names = QDir(mRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QSet<QString> folders;
    for (const QString& name : names) {
        if (IsPlainName(name) && !SyncEngineFile::IsEngineFile(name))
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
            ListFileConflict{mRoot, listName, name, kGroup, {}}.Merge(mWriteRoot);
    }
}

GroupListChange PellavoModel::TakeInStoredList(const Platform::FileStamp& stamp)
{
    const IniDocument list = IniDocument::Load(GroupsFilePath());
    bool countDamaged = false;
    QStringList theirs;
    for (const int i : StoredList::Positions(list, kGroup, countDamaged))
        theirs.append(list.ReadString(kGroup, QString::number(i), QString()));

    const QStringList before = CurrentNames();
    const QStringList merged = MergeLists(mStoredNames, before, theirs);
    std::unordered_map<QString, std::unique_ptr<LinkGroupModel>> kept;
    for (auto& group : mGroups)
        kept.emplace(QFileInfo(group->mFolder).fileName(), std::move(group));
    mGroups.clear();
    for (const QString& name : merged) {
        const QString folder = mRoot + QLatin1Char('/') + name;
        std::unique_ptr<LinkGroupModel> group = TakeNamed(kept, name);
        // A group whose folder went (deleted on another machine) leaves the list.
        if (!IsPlainName(name) || !QFileInfo(folder).isDir() ||
            SyncEngineFile::IsEngineFile(name)) {
            if (group)
                kept.emplace(name, std::move(group));
            continue;
        }
        if (!group) {
            group = std::make_unique<LinkGroupModel>(mShell);
            group->Load(folder, mWriteRoot);
        }
        mGroups.push_back(std::move(group));
    }
    GroupListChange change;
    for (auto& [name, group] : kept)
        change.removed.push_back(std::move(group));
    const QStringList after = CurrentNames();
    change.changed = after != before;
    // The base of the next merge: their list as far as it is shown.
    const QSet<QString> shown(after.begin(), after.end());
    QStringList base;
    for (const QString& name : theirs) {
        if (shown.contains(name))
            base.append(name);
    }
    Remember(std::move(base), stamp);
    return change;
}

GroupListChange PellavoModel::ReloadGroupsIfChanged()
{
    ResolveConflictCopies();
    const Platform::FileStamp stamp = Platform::FileStamp::Of(GroupsFilePath());
    QSet<QString> folders = GroupFolders();
    if (stamp == mListStamp && folders == mGroupFolders)
        return {};
    mGroupFolders = std::move(folders);
    return TakeInStoredList(stamp);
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
    QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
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
    SaveGroups();

    const QFileInfo info(folder);
    const QString name = info.fileName();
    if (!IsPlainName(name) || QDir::cleanPath(info.absolutePath()) !=
                                  QDir::cleanPath(QFileInfo(mRoot).absoluteFilePath())) {
        Logging::LogErr("PellavoModel::DeleteGroup", "kept ", folder, ": not below ", mRoot);
        return std::nullopt;
    }
    // One unconfirmed click must not lose the user's shortcuts: the folder goes to the Trash.
    // A symbolic link in its place is unlinked itself; its target stays untouched.
    Platform::TrashedItem trashed;
    const Platform::DiscardResult result = Platform::MoveToTrashOrRemove(folder, &trashed);
    if (result == Platform::DiscardResult::Kept)
        Logging::LogErr("PellavoModel::DeleteGroup", "could not delete ", folder);
    else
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
    if (list.exists() || list.isSymLink())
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
