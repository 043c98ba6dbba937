#pragma once

// Whole-file reads and writes for tests that check the exact bytes a component stored.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Pellavo::Testing {

/** The file's bytes; empty when it cannot be read. */
QByteArray ReadAll(const QString& path);

/** Replaces the file's content; a failure fails the calling test. */
void WriteAll(const QString& path, const QByteArray& bytes);

/** Writes the file as sync engines and editors do: a new file renamed into place, so that a
    reader sees another file (a rewrite in place within one tick of the file system's clock,
    at the same size, could not be told from the file that was read). */
void ReplaceAll(const QString& path, const QByteArray& bytes);

/** Every entry below folder, links not followed, by relative path: a file's bytes, "dir",
    "link -> target" or "special". Two snapshots compare a folder byte for byte. */
QMap<QString, QByteArray> Snapshot(const QString& folder);

} // namespace Pellavo::Testing
