/*
 * Each operation loads the file at mPath into an IniDocument, reads or changes that copy, and for
 * a change saves it back to mPath under mRoot. Nothing is kept between calls, so every read sees
 * the file as it stands now and every change starts from a fresh load.
 */
#include "toolkit/ini/IniFile.h"

namespace Corvex::Common {

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return IniDocument::Load(mPath).ReadString(section, key, def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    return IniDocument::Load(mPath).ReadInteger(section, key, def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return IniDocument::Load(mPath).ReadBool(section, key, def);
}

bool IniFile::SectionExists(const QString& section) const
{
    return IniDocument::Load(mPath).SectionExists(section);
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return IniDocument::Load(mPath).ValueExists(section, key);
}

QStringList IniFile::ReadSections() const
{
    return IniDocument::Load(mPath).ReadSections();
}

QStringList IniFile::ReadSection(const QString& section) const
{
    return IniDocument::Load(mPath).ReadSection(section);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    IniDocument document = IniDocument::Load(mPath);
    // The && short-circuits: Save runs only when the document accepted the change, and false from
    // either step means the file on disk was not replaced.
    return document.WriteString(section, key, value) && document.Save(mPath, mRoot);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    IniDocument document = IniDocument::Load(mPath);
    return document.WriteInteger(section, key, value) && document.Save(mPath, mRoot);
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    IniDocument document = IniDocument::Load(mPath);
    return document.WriteBool(section, key, value) && document.Save(mPath, mRoot);
}

bool IniFile::EraseSection(const QString& section)
{
    IniDocument document = IniDocument::Load(mPath);
    // A file that could not be read whole may hold the section; it cannot be erased.
    if (!document.IsWritable())
        return false;
    // Nothing to erase: the file is left alone (and a missing file is not created).
    if (!document.SectionExists(section))
        return true;
    // Reached only for a fully read file that holds the section, so the save below rewrites it
    // without that section.
    document.EraseSection(section);
    return document.Save(mPath, mRoot);
}

} // namespace Corvex::Common
