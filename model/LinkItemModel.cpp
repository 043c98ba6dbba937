#include "model/LinkItemModel.h"

#include "model/LinkMatcher.h"

#include "platform/lnk/ShellLink.h"
#include "platform/shell/IDesktopShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <optional>

namespace Pellavo::Model {

namespace {

std::optional<Platform::ShellLink> ReadLink(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return Platform::ReadShellLinkFile(path);
}

QString TargetOf(const Platform::ShellLink& link)
{
    return link.localPath.isEmpty() ? link.uri : link.localPath;
}

} // namespace

LinkItemModel::LinkItemModel(IDesktopShell* shell) : mShell(shell) {}

LinkItemModel::~LinkItemModel() = default;

void LinkItemModel::SetPath(const QString& path)
{
    mPath = path;
    mIsTargetKept = false;
}

QIcon LinkItemModel::GetLargeIcon()
{
    if (mLargeIcon.isNull())
        mLargeIcon = FetchIcon(kLargeIconSize);
    return mLargeIcon;
}

QIcon LinkItemModel::GetSmallIcon()
{
    if (mSmallIcon.isNull())
        mSmallIcon = FetchIcon(kSmallIconSize);
    return mSmallIcon;
}

QString LinkItemModel::GetTargetPath() const
{
    const auto link = ReadLink(mPath);
    return link ? link->localPath : QString();
}

QString LinkItemModel::GetTarget() const
{
    const auto link = ReadLink(mPath);
    return link ? TargetOf(*link) : QString();
}

bool LinkItemModel::TargetExists() const
{
    const QString target = GetTargetPath();
    return !target.isEmpty() && QFileInfo::exists(target);
}

void LinkItemModel::Launch()
{
    if (mShell == nullptr)
        return;
    const auto link = ReadLink(mPath);
    if (!link || TargetOf(*link).isEmpty())
        return;
    LaunchTarget target;
    target.localPath = link->localPath;
    target.uri = link->uri;
    // The stored arguments are one command line; it is split into an argument list here and
    // handed to the program directly, never to a shell.
    if (!link->arguments.trimmed().isEmpty())
        target.arguments = QProcess::splitCommand(link->arguments);
    if (!link->workingDirectory.isEmpty()) {
        target.workingDirectory = link->workingDirectory.startsWith(QLatin1Char('/'))
                                      ? link->workingDirectory
                                      : Platform::WindowsPathToLocal(link->workingDirectory);
    }
    mShell->Launch(target);
}

bool LinkItemModel::ShowProperties()
{
    if (mShell == nullptr || mPath.isEmpty())
        return false;
    return mShell->ShowProperties(mPath);
}

void LinkItemModel::OpenFileLocation()
{
    if (mShell == nullptr)
        return;
    mShell->OpenFileLocation(GetTargetPath());
}

void LinkItemModel::AskName(const QString& target)
{
    // Before any paint fetched it, the name is asked of the desktop without an icon.
    if (mName.isEmpty() && mShell != nullptr && !target.isEmpty())
        mName = DisplayNameFromShellName(mShell->TargetDisplayName(target));
}

void LinkItemModel::KeepTarget(const QString& target)
{
    mTarget = target;
    mIsTargetKept = true;
}

const QString& LinkItemModel::Target()
{
    if (!mIsTargetKept)
        KeepTarget(GetTarget());
    return mTarget;
}

const QString& LinkItemModel::DisplayName()
{
    if (mName.isEmpty())
        AskName(Target());
    return mName;
}

const QString& LinkItemModel::SearchText()
{
    if (!mIsSearchTargetRead) {
        mIsSearchTargetRead = true;
        const auto link = ReadLink(mPath);
        const QString target = link ? TargetOf(*link) : QString();
        KeepTarget(target);
        if (!target.isEmpty()) {
            QStringList fields;
            AskName(target);
            const QString fileName =
                link->localPath.isEmpty() ? QUrl(target).fileName() : QFileInfo(target).fileName();
            fields << fileName;
            if (mShell != nullptr)
                fields << mShell->TargetSearchTerms(target);
            mSearchTarget = LinkMatcher::Haystack(fields);
        }
        mSearchName = QString();
        mSearchText = QString();
    }
    if (mSearchText.isEmpty() || mSearchName != mName) {
        mSearchName = mName;
        mSearchText = LinkMatcher::Haystack({mName});
        if (!mSearchTarget.isEmpty())
            mSearchText += QLatin1Char('\n') + mSearchTarget;
    }
    return mSearchText;
}

QString LinkItemModel::DisplayNameFromShellName(const QString& shellName)
{
    QString name = shellName;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    if (point >= 0)
        name.truncate(point);
    return name;
}

QString LinkItemModel::ReadTargetForIcon()
{
    if (mShell == nullptr)
        return {};
    const auto link = ReadLink(mPath);
    if (!link)
        return {};
    const QString target = TargetOf(*link);
    KeepTarget(target);
    return target;
}

QIcon LinkItemModel::FetchIcon(int size)
{
    const QString target = ReadTargetForIcon();
    if (target.isEmpty())
        return {};
    const QIcon icon = mShell->TargetIcon(target, size);
    mName = DisplayNameFromShellName(mShell->TargetDisplayName(target));
    return icon;
}

QPixmap LinkItemModel::GetIconPixmap(int size, qreal ratio)
{
    const QString target = ReadTargetForIcon();
    if (target.isEmpty())
        return {};
    const QPixmap pixmap = mShell->TargetPixmap(target, size, ratio);
    mName = DisplayNameFromShellName(mShell->TargetDisplayName(target));
    return pixmap;
}

} // namespace Pellavo::Model
