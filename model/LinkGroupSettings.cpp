/*
 * Reads and writes a group's display settings in an INI file at FilePath, with saves confined to
 * Root. Load fills every field from the file, using defaults for missing values, a random
 * background when no whole-number index is stored, and a cleaned title. Save writes every field
 * back over the existing document and then refreshes Stamp. A caller can compare Stamp with the
 * file's current stamp to notice writes by others, and use SameValues to tell whether a reload
 * changed anything.
 */
#include "model/LinkGroupSettings.h"

#include "toolkit/ini/IniFile.h"

#include <QRandomGenerator>

namespace Pellavo::Model {

using Corvex::Common::IniDocument;

namespace {

const QString kRect = QStringLiteral("Rect");
const QString kIconStyle = QStringLiteral("IconStyle");
const QString kBackground = QStringLiteral("Background");
const QString kTitle = QStringLiteral("Title");
const QString kTitleText = QStringLiteral("Text");

} // namespace

void LinkGroupSettings::Load()
{
    // Taken before the read: a write that comes between shows as a change the next time.
    Stamp = Platform::FileStamp::Of(FilePath);
    const IniDocument document = IniDocument::Load(FilePath);
    X = document.ReadInteger(kRect, QStringLiteral("X"), 0);
    Y = document.ReadInteger(kRect, QStringLiteral("Y"), 0);
    Column = document.ReadInteger(kRect, QStringLiteral("Column"), 0);
    IsLarge = document.ReadBool(kIconStyle, QStringLiteral("IsLarge"), true);
    IsTitleVisible = document.ReadBool(kIconStyle, QStringLiteral("IsTitleVisible"), false);

    // A value that is no whole number counts as missing; two defaults tell it apart from a
    // stored number.
    const QString index = QStringLiteral("Index");
    const int stored = document.ReadInteger(kBackground, index, 0);
    // A stored "Index=3" reads 3 with both defaults. A missing or non-numeric value reads 0 and
    // then 1, so the two differ and a random index from 0 to kBackgroundCount - 1 is picked.
    if (stored == document.ReadInteger(kBackground, index, 1))
        BackgroundIndex = stored;
    else
        BackgroundIndex = static_cast<int>(QRandomGenerator::global()->bounded(kBackgroundCount));
    Title = CleanTitle(document.ReadString(kTitle, kTitleText, QString()));
}

QString LinkGroupSettings::CleanTitle(const QString& title)
{
    QString cleaned = title;
    for (QChar& c : cleaned) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // Collapses runs of whitespace, including the former control characters, into single spaces
    // and trims the ends, so "a\n\tb " becomes "a b".
    cleaned = cleaned.simplified();
    if (cleaned.size() > kMaxTitleLength) {
        cleaned.truncate(kMaxTitleLength);
        // Never half of a surrogate pair.
        if (cleaned.back().isHighSurrogate())
            cleaned.chop(1);
        // The cut can leave a trailing blank, which trimmed removes.
        cleaned = cleaned.trimmed();
    }
    return cleaned;
}

bool LinkGroupSettings::SameValues(const LinkGroupSettings& other) const
{
    return X == other.X && Y == other.Y && Column == other.Column && IsLarge == other.IsLarge &&
           IsTitleVisible == other.IsTitleVisible && BackgroundIndex == other.BackgroundIndex &&
           Title == other.Title;
}

bool LinkGroupSettings::Save()
{
    // Loading the file first keeps any sections and keys that this code does not write.
    IniDocument document = IniDocument::Load(FilePath);
    document.WriteInteger(kRect, QStringLiteral("X"), X);
    document.WriteInteger(kRect, QStringLiteral("Y"), Y);
    document.WriteInteger(kRect, QStringLiteral("Column"), Column);
    document.WriteBool(kIconStyle, QStringLiteral("IsLarge"), IsLarge);
    document.WriteBool(kIconStyle, QStringLiteral("IsTitleVisible"), IsTitleVisible);
    document.WriteInteger(kBackground, QStringLiteral("Index"), BackgroundIndex);
    const QString title = CleanTitle(Title);
    // An empty title erases the section, and Load then reads the empty default.
    if (title.isEmpty())
        document.EraseSection(kTitle);
    else
        document.WriteString(kTitle, kTitleText, title);
    const bool saved = document.Save(FilePath, Root);
    // Stamp is updated only after a successful write, so the model's own save does not count as an
    // outside change.
    if (saved)
        Stamp = Platform::FileStamp::Of(FilePath);
    return saved;
}

} // namespace Pellavo::Model
