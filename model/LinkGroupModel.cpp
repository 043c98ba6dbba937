#include "model/LinkGroupModel.h"

#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/StoredList.h"
#include "platform/system/Trash.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;
namespace Logging = Corvex::Common::Logging;

namespace {

const QString kLink = QStringLiteral("Link");
const QString kToolTip = QStringLiteral("LinkIsShowingToolTip");
const QString kCount = QStringLiteral("Count");
const QString kLnkSuffix = QStringLiteral(".lnk");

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

} // namespace

LinkGroupModel::LinkGroupModel(IDesktopShell* shell) : mShell(shell) {}

LinkGroupModel::~LinkGroupModel() = default;

void LinkGroupModel::Load(const QString& folder)
{
    mFolder = folder;
    mSettings.FilePath = mFolder + QStringLiteral("/settings.txt");
    mSettings.Load();
    LoadLinks();
}

void LinkGroupModel::LoadLinks()
{
    mItems.clear();
    const QString configPath = ConfigPath(mFolder);
    const IniDocument config = IniDocument::Load(configPath);
    const int count = config.ReadInteger(kLink, kCount, 0);
    for (const int i : StoredList::Positions(config, kLink, count)) {
        const QString key = QString::number(i);
        const QString name = config.ReadString(kLink, key, QString());
        const bool tip = config.ReadBool(kToolTip, key, true);
        // A hand-edited list must not name a file outside the group folder: RemoveLink
        // would delete it.
        if (!PellavoModel::IsPlainName(name)) {
            if (!name.isEmpty())
                Logging::LogInf("LinkGroupModel::LoadLinks", "skipped entry ", i, " of ",
                                configPath, ": not a file name in the folder");
            continue;
        }
        const QString path = mFolder + QLatin1Char('/') + name;
        // One status call per entry: a regular file (or a link to one) is a shortcut file;
        // a folder, a device or a pipe is none.
        if (!QFileInfo(path).isFile())
            continue;
        AddLink(path)->mIsShowingToolTip = tip;
    }
    if (count != 0)
        return;

    const QDir folder(mFolder);
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("*.lnk")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        // As for listed entries: a pipe, a device or a dangling link is no shortcut file.
        if (!file.isFile() || !IsStorableName(file.fileName()))
            continue;
        AddLinkAndSave(mFolder + QLatin1Char('/') + file.fileName());
    }
}

bool LinkGroupModel::SaveConfig() const
{
    // One document, one atomic write: a crash leaves the old list or the new one.
    const QString configPath = ConfigPath(mFolder);
    IniDocument config = IniDocument::Load(configPath);
    config.EraseSection(kLink);
    config.WriteInteger(kLink, kCount, Count());
    for (int i = 0; i < Count(); ++i)
        config.WriteString(kLink, QString::number(i), QFileInfo(Item(i)->mPath).fileName());
    config.EraseSection(kToolTip);
    for (int i = 0; i < Count(); ++i)
        config.WriteBool(kToolTip, QString::number(i), Item(i)->mIsShowingToolTip);
    const bool saved = config.Save(configPath);
    if (!saved)
        Logging::LogErr("LinkGroupModel::SaveConfig", "could not write ", configPath);
    return saved;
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
    // QFile::copy refuses an existing destination, as the free-name search expects.
    if (!QFile::copy(source, destination))
        Logging::LogErr("LinkGroupModel::AddLinkFile", "could not copy ", source, " to ",
                        destination);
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

void LinkGroupModel::RemoveLink(int index)
{
    if (index < 0 || index >= Count())
        return;
    const auto at = mItems.begin() + index;
    const QString path = (*at)->mPath;
    // Only a file directly in the group folder is ever deleted; the shortcut's target is not.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) ==
        QDir::cleanPath(QFileInfo(mFolder).absoluteFilePath()))
        Platform::MoveToTrashOrRemove(path);
    else
        Logging::LogErr("LinkGroupModel::RemoveLink", "kept ", path, ": not in ", mFolder);
    mItems.erase(at);
    SaveConfig();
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
