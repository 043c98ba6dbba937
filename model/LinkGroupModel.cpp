#include "model/LinkGroupModel.h"

#include "model/LinkItemModel.h"
#include "model/PlainName.h"
#include "model/StoredList.h"
#include "platform/system/Trash.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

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

QString ConfigPath(const QString& folder)
{
    return folder + QStringLiteral("/config.txt");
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

/** Which names in a group folder are shortcut files: a regular file, or a link to one. One
    listing of the folder answers for the regular files and for what is surely none (a
    folder, a pipe, a device); a link, a name the listing does not tell the kind of, or one it
    does not hold, gets a status call. A start with many groups made one status call per
    shortcut before. */
class FolderFiles final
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

private:
    QString mFolder;
    QSet<QString> mFiles;
    QSet<QString> mUnsure;
    QSet<QString> mNoFiles;
};

} // namespace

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
    const QString configPath = ConfigPath(mFolder);
    const IniDocument config = IniDocument::Load(configPath);
    bool countDamaged = false;
    const QList<int> positions = StoredList::Positions(config, kLink, countDamaged);
    // Listed only for a list to check: a folder without one is listed once, by the adoption.
    const std::optional<FolderFiles> files =
        positions.isEmpty() ? std::nullopt : std::make_optional<FolderFiles>(mFolder);
    for (const int i : positions) {
        const QString key = QString::number(i);
        const QString name = config.ReadString(kLink, key, QString());
        const bool tip = config.ReadBool(kToolTip, key, true);
        // A hand-edited list must not name a file outside the group folder: RemoveLink
        // would delete it.
        if (!IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("LinkGroupModel::LoadLinks", "skipped entry ", i, " of ",
                                configPath, ": not a file name in the folder");
            continue;
        }
        // A regular file (or a link to one) is a shortcut file; a folder, a device or a pipe
        // is none.
        if (!files->IsFile(name))
            continue;
        AddLink(mFolder + QLatin1Char('/') + name)->mIsShowingToolTip = tip;
    }
    if (countDamaged && !positions.isEmpty()) {
        Logging::LogInf("LinkGroupModel::LoadLinks", "unreadable count in ", configPath,
                        ": kept the ", positions.size(), " numbered entries");
        SaveConfig();
        return;
    }
    if (config.ReadInteger(kLink, kCount, 0) != 0 && !countDamaged)
        return;
    AdoptFolderFiles();
}

void LinkGroupModel::AdoptFolderFiles()
{
    const QStringList files = FolderFiles(mFolder).FilesEndingWith(kLnkSuffix);
    // The order the file system of the original platform lists a folder in: by name, without
    // regard to case (each character compared in upper case), then by exact name.
    struct Entry
    {
        QString upper;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) {
        // A name the list file could not hold as it stands is left out.
        if (!IsStorableName(file))
            continue;
        Entry entry{file, file};
        for (QChar& c : entry.upper)
            c = c.toUpper();
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int order = a.upper.compare(b.upper, Qt::CaseSensitive);
        return order != 0 ? order < 0 : a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    for (const Entry& entry : entries)
        AddLink(mFolder + QLatin1Char('/') + entry.name);
    // One write for the whole list: a run stopped before it leaves no list, so the next start
    // picks up every file again.
    if (!mItems.empty())
        SaveConfig();
}

bool LinkGroupModel::SaveConfig() const
{
    // One document, one atomic write: a crash leaves the old list or the new one.
    const QString configPath = ConfigPath(mFolder);
    IniDocument config = IniDocument::Load(configPath);
    QStringList names;
    QStringList tips;
    names.reserve(Count());
    tips.reserve(Count());
    for (const auto& item : mItems) {
        names.append(item->mPath.mid(item->mPath.lastIndexOf(QLatin1Char('/')) + 1));
        tips.append(item->mIsShowingToolTip ? QStringLiteral("1") : QStringLiteral("0"));
    }
    StoredList::Write(config, kLink, names, true);
    StoredList::Write(config, kToolTip, tips, false);
    // A refusal or failure is logged by the save, naming the file.
    return config.Save(configPath, mWriteRoot);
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
    if (written != RegularFile::Status::Opened)
        Logging::LogErr("LinkGroupModel::AddLinkFile", "could not copy ", source, " to ",
                        destination, ": ", RegularFile::Describe(written));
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
    mItems.erase(at);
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
