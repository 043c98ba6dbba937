#include "model/LinkGroupModel.h"

#include "model/LinkItemModel.h"
#include "model/ListMerge.h"
#include "model/SyncEngineFiles.h"
#include "platform/system/Trash.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

LinkGroupModel::LinkGroupModel(IDesktopShell* shell)
    : mShell(shell), mList(*this, {.section = kLink,
                                   .flagSection = kToolTip,
                                   .memberKind = QStringLiteral("file"),
                                   .plainNameKind = QStringLiteral("file name in the folder"),
                                   .listable = {},
                                   .nameOrder = &SortedLikeAListing,
                                   .forgetsWhatTheyDropped = true})
{}

void LinkGroupModel::SetShell(IDesktopShell* shell)
{
    mShell = shell;
    for (const auto& item : mItems)
        item->SetShell(shell);
}

LinkGroupModel::~LinkGroupModel() = default;

bool LinkGroupModel::MoveTo(int x, int y)
{
    mSettings.X = x;
    mSettings.Y = y;
    return SaveSettings(SettingsChange::Place);
}

bool LinkGroupModel::SetColumns(int columns)
{
    mSettings.Column = columns;
    return SaveSettings(SettingsChange::Columns);
}

bool LinkGroupModel::SetIconStyle(bool isLarge, bool isTitleVisible)
{
    mSettings.IsLarge = isLarge;
    mSettings.IsTitleVisible = isTitleVisible;
    return SaveSettings(SettingsChange::IconStyle);
}

bool LinkGroupModel::SetBackground(int index)
{
    if (index < 0 || index >= LinkGroupSettings::kBackgroundCount)
        return false;
    mSettings.BackgroundIndex = index;
    return SaveSettings(SettingsChange::Background);
}

bool LinkGroupModel::SetTitle(const QString& title)
{
    mSettings.Title = LinkGroupSettings::CleanTitle(title);
    return SaveSettings(SettingsChange::Title);
}

QString LinkGroupModel::LogName() const
{
    const QString folder = QFileInfo(mFolder).fileName();
    return Title().isEmpty() ? folder : folder + QStringLiteral(" \"") + Title() + u'"';
}

bool LinkGroupModel::SaveSettings(SettingsChange change)
{
    const bool saved = mSettings.Save();
    if (!saved)
        Logging::LogErr("LinkGroupModel::SaveSettings", "could not write ", mSettings.FilePath);
    if (mOnSettingsChanged)
        mOnSettingsChanged(change);
    return saved;
}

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
    mList.SetFile(mFolder, kConfigName, mWriteRoot);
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
    // One listing of the folder serves the conflict copies, the list and the shortcut files.
    const FolderFiles files(mFolder);
    ResolveConflictCopies(files);
    const SyncedList::Read read = mList.Load();
    // With no list at all every file is unlisted: they come in the order of a listing.
    const bool adopted = Rebuild(ShortcutFiles(files), false, mList.Order().isEmpty());
    const bool damaged = read.told && read.countDamaged && read.entries > 0;
    if (damaged) {
        Logging::LogInf("LinkGroupModel::LoadLinks", "unreadable count in ", mList.Path(),
                        ": kept the ", read.entries, " numbered entries");
    }
    // One write for the whole list: a run stopped before it leaves the files unlisted, and
    // the next start picks them up again.
    if (adopted || damaged)
        SaveConfig();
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
            mList.TakeInConflictCopy(name);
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
    const SyncedList::Layout layout = mList.Arrange(files, Shown(), keepItems, nameOrder, Now());
    std::unordered_map<QString, std::unique_ptr<LinkItemModel>> kept;
    for (auto& item : mItems)
        kept.emplace(QFileInfo(item->mPath).fileName(), std::move(item));
    mItems.clear();
    for (qsizetype i = 0; i < layout.shown.names.size(); ++i) {
        const QString& name = layout.shown.names[i];
        std::unique_ptr<LinkItemModel> item = TakeNamed(kept, name);
        if (!item)
            item = NewItem(mFolder + QLatin1Char('/') + name);
        item->mIsShowingToolTip = layout.shown.flags[i];
        mItems.push_back(std::move(item));
    }
    return layout.appended;
}

SyncedList::Entries LinkGroupModel::Shown() const
{
    SyncedList::Entries shown;
    shown.names.reserve(Count());
    shown.flags.reserve(Count());
    for (const auto& item : mItems) {
        shown.names.append(item->mPath.mid(item->mPath.lastIndexOf(QLatin1Char('/')) + 1));
        shown.flags.append(item->mIsShowingToolTip);
    }
    return shown;
}

void LinkGroupModel::TakeInStoredList(const QSet<QString>& files, const Platform::FileStamp& stamp)
{
    if (!mList.TakeIn(stamp, Shown(), [&](const QString& name) { return files.contains(name); }))
        return;
    for (const auto& item : mItems) {
        const QString name = QFileInfo(item->mPath).fileName();
        item->mIsShowingToolTip = mList.FlagOf(name, item->mIsShowingToolTip);
    }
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
    if (!mList.ChangedOnDisk(stamp) && shortcuts == mList.Seen())
        return changed;

    const SyncedList::Entries before = Shown();
    if (mList.ChangedOnDisk(stamp))
        TakeInStoredList(shortcuts, stamp);
    else
        mList.OrderFromShown(before.names);
    // Shortcuts whose file went are gone; files that came are shown and listed at once, and
    // so is one whose file is here though the list dropped it.
    const bool adopted = Rebuild(shortcuts, false);
    if (adopted || mList.DiffersFromFile(Shown()))
        SaveConfig();
    return changed || Shown() != before;
}

bool LinkGroupModel::SaveConfig()
{
    return mList.Save(mBeforeReplace);
}

void LinkGroupModel::TakeInBeforeSave(const Platform::FileStamp& stamp)
{
    const SyncedList::Entries before = Shown();
    const FolderFiles files(mFolder);
    const QSet<QString> shortcuts = ShortcutFiles(files);
    TakeInStoredList(shortcuts, stamp);
    Rebuild(shortcuts, true);
    if (Shown() != before && mOnTakenIn)
        mOnTakenIn();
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

    // A name the list holds or an item shows is taken though its file is not here: the file
    // the other machine still sends, or took away without a reload yet.
    const auto taken = [this](const QString& name, const QString& path) {
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
               mList.Order().contains(name) || ItemOfPath(path) != nullptr;
    };
    QString destination = mFolder + QLatin1Char('/') + name;
    for (int k = 0; taken(name, destination); ++k) {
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
    mList.MarkSeen(name);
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
        mList.MarkGone(name);
    mItems.erase(at);
    mList.Remove(name);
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
