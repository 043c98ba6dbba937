#pragma once

// INI files as every stored file of the program uses them: sections and keys match without
// regard to case, values are trimmed, integers fall back to the caller's default, booleans
// are written 1/0 and read as "any number but 0". A file is never half-written: every save
// writes a sibling file, flushes it and renames it over the old one.

#include <QString>
#include <QStringList>

#include <vector>

namespace Corvex::Common {

/** The parsed lines of one INI file; edits keep every other line as it was. */
class IniDocument final
{
public:
    /** Reads the file; a missing, unreadable or damaged file gives an empty document
        (damage is logged once with the file's name). CR LF, LF and a UTF-8 BOM are accepted. */
    static IniDocument Load(const QString& path);
    /** Parses text already in memory (used by the fuzz target and tests). */
    static IniDocument Parse(const QByteArray& bytes);

    /** Writes the document as UTF-8 with LF line ends, atomically; false when refused. */
    bool Save(const QString& path) const;
    QByteArray Serialize() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    /** Section names in file order. */
    QStringList ReadSections() const;
    /** Key names of a section in file order. */
    QStringList ReadSection(const QString& section) const;

    /** Replaces the value in place, or appends the key at the end of its section, or
        appends a new section at the end of the document. */
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    /** Removes the section's header and all its entries (every section of that name). */
    void EraseSection(const QString& section);

private:
    struct Line
    {
        QString text;     // the line as read, without its line end
        QString section;  // for a header: the section name; empty otherwise
        QString key;      // for an entry: the key; empty otherwise
        bool isHeader = false;
        bool isEntry = false;
    };

    std::vector<Line> mLines;
};

/** One INI file on disk. Each operation reads, changes and replaces the file at once;
    nothing is cached. For several changes in one write, use IniDocument directly. */
class IniFile final
{
public:
    explicit IniFile(QString path) : mPath(std::move(path)) {}

    const QString& FileName() const { return mPath; }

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
};

} // namespace Corvex::Common
