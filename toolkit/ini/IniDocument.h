#pragma once

// The parsed lines of one INI file. Sections and keys match without regard to case, values are
// trimmed, integers fall back to the caller's default, booleans are written 1/0 and read as
// "any number but 0". Edits keep every other line byte for byte as it was read.

#include "toolkit/common/RegularFile.h"
#include "toolkit/common/WriteRoot.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace Corvex::Common {

class IniDocument final
{
public:
    /** Files above this size are treated as damaged: read as empty and never overwritten. */
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    /** Reads the file; a missing, unreadable or damaged file gives an empty document
        (damage is logged once with the file's name). CR LF, LF and a UTF-8 BOM are accepted. */
    static IniDocument Load(const QString& path);
    /** Parses text already in memory (used by the fuzz target and tests). */
    static IniDocument Parse(const QByteArray& bytes);

    /** Writes the document as UTF-8 with LF line ends through RegularFile::Replace: a failed
        write (a full disk) leaves the old file as it was. False when refused, when the
        folder does not exist or when not every byte reached the disk.
        The root must admit the file (the default one only refuses a link or other
        non-regular file at the name); a refusal or failure is logged once at ERR. */
    bool Save(const QString& path, const WriteRoot& root = WriteRoot()) const;
    /** The same through the guarded RegularFile::Replace: status tells an Overtaken save
        (logged at INF only) from a failure. */
    bool Save(const QString& path, const WriteRoot& root, RegularFile::ReplaceGuard& guard,
              RegularFile::Status& status) const;

    /** Removes what an interrupted save left beside path: regular files named path + "."
        + six letters or digits, the pattern of the sibling file a save writes, that the
        root admits. Answers how many were removed. */
    static int RemoveStaleSaves(const QString& path, const WriteRoot& root);
    /** The same for several files of one folder, which is listed once. */
    static int RemoveStaleSaves(const QString& folderPath, const QStringList& fileNames,
                                const WriteRoot& root);
    QByteArray Serialize() const;

    /** False when the loaded file exists but could not be read whole (unreadable, or larger
        than kMaxFileSize): saving would destroy what it holds, so Save refuses. */
    bool IsWritable() const { return mWritable; }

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
        appends a new section at the end of the document. Refused (false, nothing changed)
        for an empty section or key, a line break or NUL in any of them, a key holding "="
        or starting with "[": such a line would read back as something else. */
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    /** Removes the section's header and all its entries (every section of that name). */
    void EraseSection(const QString& section);
    /** EraseSection, then the section anew at the end of the document with the entries in
        order, as WriteString after WriteString would leave it, but built in one pass: a list
        of thousands of keys is not looked up and inserted into the document key by key.
        Entries that WriteString refuses are left out, and false is answered then (also for a
        refused section name, which changes nothing). */
    bool WriteSection(const QString& section,
                      const std::vector<std::pair<QString, QString>>& entries);

    /** Whether text is an integer as ReadInteger accepts it; fills value when it is. */
    static bool ParseInteger(const QString& text, int& value);

private:
    enum class Kind : unsigned char
    {
        Other,
        Header,
        Entry,
    };

    struct Line
    {
        QByteArray raw; // the line as read or last written, without its line end
        QString name;   // header: the section name; entry: the key; both trimmed
        QString value;  // entry: the trimmed value
        Kind kind = Kind::Other;
    };

    template <typename TextView> static void Classify(TextView text, Line& line);

    struct Section
    {
        std::vector<Line> lines;  // lines[0] is the header, except in the leading part
        QHash<QString, int> keys; // case-folded key -> its first entry in lines
    };

    /** Whether WriteString takes the key and value (trimmed key given). */
    static bool IsWritableEntry(const QString& keyName, const QString& value);
    /** The entry line WriteString adds for the key and value. */
    static Line EntryLine(const QString& keyName, const QString& value);

    const Section* FindSection(const QString& section) const;
    const Line* FindEntry(const QString& section, const QString& key) const;
    void AddLine(Line line);
    void RebuildSectionIndex();

    // mSections[0] holds the lines before the first header; it is never looked up.
    std::vector<Section> mSections;
    QHash<QString, int> mSectionIndex; // case-folded name -> first section of that name
    bool mWritable = true;
    bool mDamaged = false; // NUL bytes or invalid UTF-8 seen by Parse; Load logs it
};

} // namespace Corvex::Common
