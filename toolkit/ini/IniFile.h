#pragma once

// INI files as every stored file of the program uses them: sections and keys match without
// regard to case, values are trimmed, integers fall back to the caller's default, booleans
// are written 1/0 and read as "any number but 0". A file is never half-written: every save
// writes a sibling file, flushes it and renames it over the old one.

#include "toolkit/ini/IniDocument.h"

#include <QString>
#include <QStringList>

namespace Corvex::Common {

/** One INI file on disk. Each operation reads, changes and replaces the file at once;
    nothing is cached. For several changes in one write, use IniDocument directly. */
class IniFile final
{
public:
    /** Writes go only where root admits them (see IniDocument::Save). */
    explicit IniFile(QString path, WriteRoot root = WriteRoot())
        : mPath(std::move(path)), mRoot(std::move(root))
    {}

    const QString& FileName() const { return mPath; }
    const WriteRoot& Root() const { return mRoot; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;

    /** Each returns false when the file could not be written (the folder must exist). */
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool EraseSection(const QString& section);

private:
    QString mPath;
    WriteRoot mRoot;
};

} // namespace Corvex::Common
