#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

namespace Pellavo::Testing {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void ReplaceAll(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    WriteAll(part, bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()),
              0)
        << path.toStdString();
}

QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray content;
        if (info.isSymLink())
            content = "link -> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            content = "dir";
        else if (info.isFile())
            content = ReadAll(path);
        else
            content = "special";
        entries.insert(root.relativeFilePath(path), content);
    }
    return entries;
}

} // namespace Pellavo::Testing
