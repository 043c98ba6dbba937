#pragma once

// Windows shortcut files (.lnk), read and written in their published binary layout: header,
// LinkTargetIDList, LinkInfo, StringData and ExtraData. Reading checks every offset and size
// against the bytes; damaged or hostile input gives no result, never a read past the end.
// Windows paths map onto this machine as Wine maps them: Z:\ is /.

#include <QByteArray>
#include <QString>

#include <optional>

namespace Pellavo::Platform {

/** What a shortcut holds, in this machine's terms where a path is concerned. */
struct ShellLink
{
    /** The target as a local path (`/home/u/a.txt`); empty when it maps nowhere. */
    QString localPath;
    /** The target as stored, in Windows form (`Z:\home\u\a.txt`), if the file gave one. */
    QString windowsPath;
    /** A target that is no local file (`trash:///`, `https://...`), opened by its handler.
        Stored as the single URI item (class 0x61) of the IDList, without LinkInfo: the form
        the shell gives such items, which other readers load as a target without a path. */
    QString uri;

    QString name; // description
    QString relativePath;
    QString workingDirectory; // as stored
    QString arguments;
    QString iconLocation; // as stored
    int iconIndex = 0;
    int showCommand = 1; // SW_SHOWNORMAL

    /** The raw LinkTargetIDList items (without the IDListSize field, with the 2-byte end). */
    QByteArray idList;

    /** Which structures the file held (for `pellavo-shortcut info`). */
    bool hasIdList = false;
    bool hasLinkInfo = false;
    bool hasEnvironmentBlock = false;
    bool hasKnownFolderBlock = false;
    bool isUnicode = false;
};

/** Parses the bytes of a shortcut file; nothing when they are no valid shortcut. */
std::optional<ShellLink> ParseShellLink(const QByteArray& bytes);

/** Reads and parses a file (at most a few MB are read); nothing when unreadable or invalid. */
std::optional<ShellLink> ReadShellLinkFile(const QString& path);

/** The bytes of a valid shortcut to link.localPath (or link.uri), with IDList, LinkInfo,
    relative path and StringData, readable by Windows, Wine and lnkinfo. */
QByteArray BuildShellLink(const ShellLink& link);

/** Writes BuildShellLink's bytes atomically (RegularFile::Replace: a failed write leaves the
    old file as it was, a link at the name is not written through); false, logged, when the
    file could not be written. A local target without a relativePath gets the one from the
    shortcut's folder. */
bool WriteShellLinkFile(const QString& path, const ShellLink& link);

/** Windows path to local path as Wine maps them (Z:\ is /); empty when it maps nowhere. */
QString WindowsPathToLocal(const QString& windowsPath);

/** Local absolute path to its Windows form (`/home/u/a.txt` -> `Z:\home\u\a.txt`). */
QString LocalPathToWindows(const QString& localPath);

} // namespace Pellavo::Platform
